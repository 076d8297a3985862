// The text of a downloaded note, converted piece by piece.
#include "tag_types/note_text.h"

#include <string>
#include <type_traits>

#include "tag_types/host_form.h"
#include "tag_types/utf.h"

namespace {

constexpr char16_t kLineBreakMark = u'\x02';
constexpr std::size_t kPieceSize = 64 * 1024;
constexpr std::string_view kFileEnd = "\r\n";
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// A piece may end before an ASCII byte that neither is nor follows a U+0002:
// no UTF-8 sequence and no U+0002 pair is then cut in two.
bool MayEndBefore(std::string_view stored, std::size_t at) {
  auto byte = static_cast<unsigned char>(stored[at]);
  return byte < 0x80 && byte != kLineBreakMark && stored[at - 1] != kLineBreakMark;
}

std::size_t PieceEnd(std::string_view stored, std::size_t from) {
  if (stored.size() - from <= kPieceSize) return stored.size();
  for (std::size_t at = from + kPieceSize; at > from + kPieceSize / 2; --at) {
    if (MayEndBefore(stored, at)) return at;
  }
  for (std::size_t at = from + kPieceSize + 1; at < stored.size(); ++at) {
    if (MayEndBefore(stored, at)) return at;
  }
  return stored.size();
}

template <typename TTakePiece>
bool ForEachPiece(std::string_view stored, TTakePiece takePiece) {
  for (std::size_t from = 0; from < stored.size();) {
    std::size_t end = PieceEnd(stored, from);
    if (!takePiece(stored.substr(from, end - from))) return false;
    from = end;
  }
  return true;
}

// Each U+0002 pair becomes CR LF, left to right without overlap; a lone
// U+0002 stays.
std::u16string BodyOf(std::string_view piece) {
  std::u16string text = DecodeUtf8(piece), body;
  body.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == kLineBreakMark && at + 1 < text.size() && text[at + 1] == kLineBreakMark) {
      body += u"\r\n";
      ++at;
    } else {
      body += text[at];
    }
  }
  return body;
}

bool WriteAnsi(std::string_view stored, const TTextSink& write) {
  return ForEachPiece(stored, [&](std::string_view piece) { return write(THostForm<char>::FromUtf16(BodyOf(piece))); }) &&
         write(kFileEnd);
}

bool SurvivesTheCodePage(std::string_view stored) {
  return ForEachPiece(stored, [](std::string_view piece) {
    std::u16string body = BodyOf(piece);
    return platform::AnsiToWide(platform::WideToAnsi(body)) == body;
  });
}

bool WriteUtf8(std::string_view stored, const TTextSink& write) {
  return write(kUtf8ByteOrderMark) &&
         ForEachPiece(stored, [&](std::string_view piece) { return write(EncodeUtf8(BodyOf(piece))); }) &&
         write(kFileEnd);
}

}  // namespace

template <typename TChar>
bool WriteNoteText(std::string_view storedText, const TTextSink& write) {
  if constexpr (std::is_same_v<TChar, char16_t>) {
    if (!SurvivesTheCodePage(storedText)) return WriteUtf8(storedText, write);
  }
  return WriteAnsi(storedText, write);
}

template bool WriteNoteText<char>(std::string_view, const TTextSink&);
template bool WriteNoteText<char16_t>(std::string_view, const TTextSink&);
