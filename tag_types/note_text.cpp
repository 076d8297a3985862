// The text of a downloaded note, converted piece by piece.
#include "tag_types/note_text.h"

#include <algorithm>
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
// U+0002 stays. A pair and a CR LF are of one length: the text changes in
// place.
template <typename TText>
TText WithLineBreaks(TText text) {
  using TUnit = typename TText::value_type;
  constexpr TUnit kMark = TUnit(kLineBreakMark);
  for (std::size_t at = text.find(kMark); at != TText::npos; at = text.find(kMark, at)) {
    if (at + 1 < text.size() && text[at + 1] == kMark) {
      text[at] = TUnit('\r');
      text[at + 1] = TUnit('\n');
      at += 2;
    } else {
      ++at;
    }
  }
  return text;
}

std::u16string BodyOf(std::string_view piece) { return WithLineBreaks(DecodeUtf8(piece)); }

// A piece whose stored bytes are already its ANSI text: ASCII in every code
// page, and well-formed UTF-8 where the ANSI code page is UTF-8 (Linux).
bool StoredIsAnsi(std::string_view piece) {
  return platform::AnsiCodePage() == platform::kUtf8CodePage ? IsWellFormedUtf8(piece) : IsAscii(piece);
}

std::string AnsiPiece(std::string_view piece) {
  if (StoredIsAnsi(piece)) return WithLineBreaks(std::string(piece));
  return THostForm<char>::FromUtf16(BodyOf(piece));
}

std::string Utf8Piece(std::string_view piece) {
  if (IsWellFormedUtf8(piece)) return WithLineBreaks(std::string(piece));
  return EncodeUtf8(BodyOf(piece));
}

bool WriteAnsi(std::string_view stored, const TTextSink& write) {
  return ForEachPiece(stored, [&](std::string_view piece) { return write(AnsiPiece(piece)); }) && write(kFileEnd);
}

bool WriteStored(std::string_view stored, const TTextSink& write) {
  return ForEachPiece(stored, [&](std::string_view piece) { return write(WithLineBreaks(std::string(piece))); }) &&
         write(kFileEnd);
}

bool WriteUtf8(std::string_view stored, const TTextSink& write) {
  return write(kUtf8ByteOrderMark) && ForEachPiece(stored, [&](std::string_view piece) { return write(Utf8Piece(piece)); }) &&
         write(kFileEnd);
}

// The Unicode entry points write ANSI text when every character survives
// the code page, UTF-8 otherwise. Stored bytes that are the ANSI text
// already are written as they are; a note of one piece (nearly every note)
// is converted once for both the test and the writing.
bool WriteAnsiOrUtf8(std::string_view stored, const TTextSink& write) {
  if (StoredIsAnsi(stored)) return WriteStored(stored, write);
  if (stored.size() <= kPieceSize) {
    std::u16string body = BodyOf(stored);
    std::string ansi = platform::WideToAnsi(body);
    if (platform::AnsiToWide(ansi) != body) return WriteUtf8(stored, write);
    return write(ansi) && write(kFileEnd);
  }
  bool survives = ForEachPiece(stored, [](std::string_view piece) {
    if (StoredIsAnsi(piece)) return true;
    std::u16string body = BodyOf(piece);
    return platform::AnsiToWide(platform::WideToAnsi(body)) == body;
  });
  return survives ? WriteAnsi(stored, write) : WriteUtf8(stored, write);
}

}  // namespace

template <typename TChar>
bool WriteNoteText(std::string_view storedText, const TTextSink& write) {
  if constexpr (std::is_same_v<TChar, char16_t>) return WriteAnsiOrUtf8(storedText, write);
  else return WriteAnsi(storedText, write);
}

template bool WriteNoteText<char>(std::string_view, const TTextSink&);
template bool WriteNoteText<char16_t>(std::string_view, const TTextSink&);
