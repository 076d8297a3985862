// The text of a note as a copied file holds it: the stored text with every
// U+0002 pair made a CR LF, then a final CR LF, in the ANSI code page or as
// UTF-8 with a byte-order mark (or, after a header, as UTF-8 alone). The stored text comes from a reader in
// pieces cut anywhere, and is read twice: a first pass chooses the form and
// counts the file's bytes, keeping nothing, and a second writes. A note of
// any length is never held in memory; a short one held whole is made in one
// pass instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

// Takes the next piece of stored text, or of a file's bytes; false stops the
// one who hands them over.
using TTextSink = std::function<bool(std::string_view piece)>;

// Hands a note's stored text to `take`, piece by piece, from its first byte
// each time it is called. False when reading failed or `take` stopped it.
using TStoredText = std::function<bool(const TTextSink& take)>;

// Hands the stored text on in pieces none of which ends within a UTF-8
// sequence or a line break (a U+0002 pair) that the next one ends: each
// piece converts alone as it would within the whole text. None is empty.
// False when reading failed or `take` stopped it.
bool ForEachWholePiece(const TStoredText& stored, const TTextSink& take);

// How the file's text is encoded.
enum class TTextForm {
  Ansi,          // the calling thread's ANSI code page
  Utf8WithMark,  // UTF-8 after a byte-order mark
  Utf8,          // UTF-8 alone: the text follows a header that starts the file
};

// The forms a copy may take: the host's ANSI code page when the text fits
// it, else UTF-8 with a byte-order mark; or UTF-8 alone.
enum class TTextForms { OfTheHost, Utf8Only };

// What the first pass finds: the form, and the bytes the text takes in it.
struct TTextPlan {
  TTextForm form = TTextForm::Ansi;
  std::uint64_t bytes = 0;
};

// The first pass: ANSI text when every character survives the code page,
// and UTF-8 with a byte-order mark when one would be lost, whichever set of
// entry points asks; with TTextForms::Utf8Only, UTF-8 alone. Nothing when
// reading stopped.
std::optional<TTextPlan> PlanNoteText(const TStoredText& stored, TTextForms forms = TTextForms::OfTheHost);

// The second pass: the text in the planned form, handed to `write` in
// pieces. False when reading stopped or `write` did.
bool WriteNoteText(const TTextPlan& plan, const TStoredText& stored, const TTextSink& write);

// Both passes at once, for a stored text held whole in memory (a short
// note): the file's text in the form the first pass would choose, appended
// to `file`, in one pass over the bytes. The file is what PlanNoteText and
// WriteNoteText make of the same text; the plan's bytes count the text
// alone, not what `file` held before.
TTextPlan MakeNoteText(std::string_view stored, TTextForms forms, std::string& file);

// Stored text that is in memory, handed over in pieces of `pieceSize` bytes.
inline constexpr std::size_t kStoredPieceSize = 64 * 1024;
TStoredText StoredTextIn(std::string_view text, std::size_t pieceSize = kStoredPieceSize);
