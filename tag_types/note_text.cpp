// The text of a copied note, planned and then converted piece by piece.
#include "tag_types/note_text.h"

#include <string>

#include "tag_types/host_form.h"
#include "tag_types/line_breaks.h"
#include "tag_types/utf.h"

namespace {

constexpr std::string_view kFileEnd = "\r\n";

// --- Pieces that convert alone ---

// How much of `text` converts as it would within the whole text: all but a
// UTF-8 sequence that its end cuts short, and but a U+0002 whose pair
// partner may follow (pairs are taken left to right in a run of them).
std::size_t WholePartEnd(std::string_view text) {
  std::size_t end = UnfinishedSequenceStart(text);
  return end - HalfLineBreakAtEnd(text.substr(0, end));
}

// Hands on pieces that convert alone: the few bytes at a piece's end that
// belong with the next piece's first ones are carried over to it.
struct TWholePieces {
  const TTextSink& take;
  std::string carried;

  bool Take(std::string_view piece) {
    while (!carried.empty() && !piece.empty()) {
      carried += piece.front();
      piece.remove_prefix(1);
      std::size_t end = WholePartEnd(carried);
      if (end > 0 && !take(std::string_view(carried).substr(0, end))) return false;
      carried.erase(0, end);
    }
    if (piece.empty()) return true;
    std::size_t end = WholePartEnd(piece);
    carried.assign(piece.substr(end));
    return end == 0 || take(piece.substr(0, end));
  }

  // What is still carried at the end of the text stands alone.
  bool Finish() { return carried.empty() || take(carried); }
};

// --- Conversions of one piece ---

// Each U+0002 pair becomes CR LF, left to right without overlap; a lone
// U+0002 stays. A pair and a CR LF are of one length: the text changes in
// place.
template <typename TText>
TText WithLineBreaks(TText text) {
  using TUnit = typename TText::value_type;
  std::basic_string_view<TUnit> view(text);
  for (std::size_t at = LineBreakAt(view, 0); at < text.size(); at = LineBreakAt(view, at + kStoredLineBreakLength)) {
    text[at] = TUnit('\r');
    text[at + 1] = TUnit('\n');
  }
  return text;
}

// A piece whose stored bytes are already its ANSI text: ASCII in every code
// page, and well-formed UTF-8 where the ANSI code page is UTF-8 (Linux).
bool StoredIsAnsi(std::string_view piece) {
  return platform::AnsiCodePage() == platform::kUtf8CodePage ? IsWellFormedUtf8(piece) : IsAscii(piece);
}

std::string AnsiPiece(std::string_view piece) {
  if (StoredIsAnsi(piece)) return WithLineBreaks(std::string(piece));
  return THostForm<char>::FromUtf16(WithLineBreaks(DecodeUtf8(piece)));
}

std::string Utf8Piece(std::string_view piece) {
  if (IsWellFormedUtf8(piece)) return WithLineBreaks(std::string(piece));
  return EncodeUtf8(WithLineBreaks(DecodeUtf8(piece)));
}

// --- The first pass ---

// What the text takes in each form, and whether every character survives
// the ANSI code page. A line break pair and a CR LF take the same bytes in
// every form, so pieces are counted without turning their pairs.
struct TTextCount {
  std::uint64_t ansiBytes = 0;
  std::uint64_t utf8Bytes = 0;
  bool survivesAnsi = true;
};

std::uint64_t Utf8Bytes(std::string_view piece) {
  return IsWellFormedUtf8(piece) ? piece.size() : EncodeUtf8(DecodeUtf8(piece)).size();
}

// The forms that may be written are counted: UTF-8 alone, or both the ANSI
// form and UTF-8.
void CountPiece(std::string_view piece, TTextForms forms, TTextCount& count) {
  if (forms == TTextForms::Utf8Only) {
    count.utf8Bytes += Utf8Bytes(piece);
    return;
  }
  if (StoredIsAnsi(piece)) {
    count.ansiBytes += piece.size();
    count.utf8Bytes += Utf8Bytes(piece);
    return;
  }
  std::u16string body = DecodeUtf8(piece);
  std::string ansi = THostForm<char>::FromUtf16(body);
  count.ansiBytes += ansi.size();
  count.utf8Bytes += IsWellFormedUtf8(piece) ? piece.size() : EncodeUtf8(body).size();
  count.survivesAnsi = count.survivesAnsi && platform::AnsiToWide(ansi) == body;
}

// The one place where the form is chosen: UTF-8 when the code page would
// lose a character, whichever entry points asked (the ANSI ones name notes
// in the code page, but their copies lose nothing to it); a file that starts
// with a header is UTF-8 alone.
TTextPlan PlanFrom(const TTextCount& count, TTextForms forms) {
  if (forms == TTextForms::Utf8Only) return {TTextForm::Utf8, count.utf8Bytes + kFileEnd.size()};
  if (!count.survivesAnsi) {
    return {TTextForm::Utf8WithMark, kUtf8ByteOrderMark.size() + count.utf8Bytes + kFileEnd.size()};
  }
  return {TTextForm::Ansi, count.ansiBytes + kFileEnd.size()};
}

}  // namespace

bool ForEachWholePiece(const TStoredText& stored, const TTextSink& take) {
  TWholePieces pieces{take, {}};
  return stored([&](std::string_view piece) { return pieces.Take(piece); }) && pieces.Finish();
}

std::optional<TTextPlan> PlanNoteText(const TStoredText& stored, TTextForms forms) {
  TTextCount count;
  bool read = ForEachWholePiece(stored, [&](std::string_view piece) {
    CountPiece(piece, forms, count);
    return true;
  });
  if (!read) return std::nullopt;
  return PlanFrom(count, forms);
}

bool WriteNoteText(const TTextPlan& plan, const TStoredText& stored, const TTextSink& write) {
  bool utf8 = plan.form != TTextForm::Ansi;
  if (plan.form == TTextForm::Utf8WithMark && !write(kUtf8ByteOrderMark)) return false;
  return ForEachWholePiece(stored, [&](std::string_view piece) {
           return write(utf8 ? Utf8Piece(piece) : AnsiPiece(piece));
         }) &&
         write(kFileEnd);
}

// The text whole, as its pieces would make it: a text that is its own ANSI
// form, or a well-formed UTF-8 one, is copied and has its line breaks turned
// in place; any other goes through UTF-16 once, which serves the ANSI
// conversion, the check that every character survives it and the UTF-8 form
// alike.
TTextPlan MakeNoteText(std::string_view stored, TTextForms forms, std::string& file) {
  std::size_t start = file.size();
  bool utf8Only = forms == TTextForms::Utf8Only;
  TTextForm form = utf8Only ? TTextForm::Utf8 : TTextForm::Ansi;
  std::size_t textStart = start;
  if (utf8Only ? IsWellFormedUtf8(stored) : StoredIsAnsi(stored)) {
    file.append(stored);
  } else {
    std::u16string body = WithLineBreaks(DecodeUtf8(stored));
    std::string ansi = utf8Only ? std::string() : THostForm<char>::FromUtf16(body);
    if (!utf8Only && platform::AnsiToWide(ansi) == body) {
      file.append(ansi).append(kFileEnd);
      return {TTextForm::Ansi, file.size() - start};
    }
    if (!utf8Only) {
      form = TTextForm::Utf8WithMark;
      file.append(kUtf8ByteOrderMark);
      textStart = file.size();
    }
    if (IsWellFormedUtf8(stored)) file.append(stored);
    else file.append(EncodeUtf8(body));
  }
  std::string_view text = std::string_view(file).substr(textStart);
  for (std::size_t at = LineBreakAt(text, 0); at < text.size(); at = LineBreakAt(text, at + kStoredLineBreakLength)) {
    file[textStart + at] = '\r';
    file[textStart + at + 1] = '\n';
  }
  file.append(kFileEnd);
  return {form, file.size() - start};
}

TStoredText StoredTextIn(std::string_view text, std::size_t pieceSize) {
  return [text, pieceSize](const TTextSink& take) {
    for (std::size_t from = 0; from < text.size(); from += pieceSize) {
      if (!take(text.substr(from, pieceSize))) return false;
    }
    return true;
  };
}
