// A note read at its place, its lines read in pieces: of each field line its
// start is kept, and of the note's text nothing; the text is read again, in
// pieces, whenever it is asked for.
#include "PLUGIN_Main/note_at_place.h"

#include <algorithm>
#include <string>

#include "tag_types/names.h"
#include "tag_types/notes_format.h"
#include "tag_types/text_file.h"

namespace {

// An entry of at most this many blocks is read in one call and kept while
// the note is copied; a longer one is read in blocks each time.
constexpr std::size_t kBlocksReadWhole = 4;

// What is kept of a field line: far more than a title takes (kTitleWindow)
// or an address needs.
constexpr std::size_t kFieldStartLimit = 64 * 1024;

// The bytes of the file from `offset` on, `length` of them; fewer when the
// file ends first. False when a read fails.
bool ReadPlace(platform::TFileHandle file, std::uint64_t offset, std::uint64_t length, std::vector<char>& bytes) {
  bytes.resize(length);
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    std::ptrdiff_t count =
        platform::ReadFileBlockAt(file, offset + filled, bytes.data() + filled, bytes.size() - filled);
    if (count < 0) return false;
    if (count == 0) break;
    filled += static_cast<std::size_t>(count);
  }
  bytes.resize(filled);
  return true;
}

bool OpenEntry(platform::TFileHandle file, const TModelEntry& entry, TEntryBytes& bytes) {
  bytes.file = file;
  bytes.offset = entry.offset;
  bytes.whole = entry.length <= kBlocksReadWhole * TextBlockSize();
  return !bytes.whole || ReadPlace(file, entry.offset, entry.length, bytes.inMemory);
}

// Reads the entry's lines from `from` on.
bool StartAt(const TEntryBytes& bytes, std::uint64_t from, TTextFile& text) {
  if (!bytes.whole) return ReadTextThrough(text, bytes.file, 0, from);
  auto start = bytes.inMemory.begin() + static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(from - bytes.offset, bytes.inMemory.size()));
  ReadTextFromMemory(text, std::vector<char>(start, bytes.inMemory.end()), from);
  return true;
}

// A line's first bytes, and where its first "=" stands, however long it is.
struct TLineStart {
  std::string start;
  std::uint64_t equals = std::string::npos;
  std::uint64_t length = 0;
};

bool ReadLineStart(TTextFile& text, TLineStart& line) {
  line.start.clear();
  line.equals = std::string::npos;
  line.length = 0;
  return ReadLineInPieces(text, [&](std::string_view piece) {
    std::size_t equals = piece.find('=');
    if (line.equals == std::string::npos && equals != std::string_view::npos) line.equals = line.length + equals;
    if (line.start.size() < kFieldStartLimit) line.start.append(piece.substr(0, kFieldStartLimit - line.start.size()));
    line.length += piece.size();
    return true;
  });
}

// The opening line `opening` and the field block after it, as
// ReadEntryFields reads them, into `fields`; each field line's start also to
// `seen(line, its kind, where it starts)`. False when a read fails; `opens`
// tells whether the entry opened so.
template <typename TSeen>
bool ReadFields(TTextFile& text, std::string_view opening, bool& opens, TEntryFields& fields, TSeen seen) {
  TLineStart line;
  if (!ReadLineStart(text, line)) return false;
  opens = line.start == opening;
  while (opens) {
    if (!ReadLineStart(text, line)) return false;
    if (EndsFieldBlock(line.start)) break;
    seen(line, TakeFieldLine(line.start, fields), text.lineOffset);
  }
  return true;
}

// The folder at its place, when the place still holds it.
TPlace FolderHolds(platform::TFileHandle file, const TNotesModel& model, std::uint32_t folder) {
  const TModelEntry& entry = model.entries[folder];
  TEntryBytes bytes;
  TTextFile text;
  if (!OpenEntry(file, entry, bytes) || !StartAt(bytes, entry.offset, text)) return TPlace::Unreadable;
  TEntryFields fields;
  bool opens = false;
  if (!ReadFields(text, kFolderLine, opens, fields, [](const TLineStart&, TTagKind, std::uint64_t) {}))
    return TPlace::Unreadable;
  bool holds = opens && fields.id == entry.id && TitleOf(fields.name) == TextOf(model, entry.title);
  return holds ? TPlace::Holds : TPlace::Changed;
}

}  // namespace

TPlace ReadNoteFieldsAt(platform::TFileHandle file, const TNotesModel& model, std::uint32_t note, TNoteAtPlace& place) {
  place = TNoteAtPlace{};
  const TModelEntry& entry = model.entries[note];
  TTextFile text;
  if (file == platform::kNoFile || !OpenEntry(file, entry, place.bytes) || !StartAt(place.bytes, entry.offset, text))
    return TPlace::Unreadable;
  bool opens = false;
  auto seen = [&](const TLineStart& line, TTagKind kind, std::uint64_t at) {
    if (kind != tgName) return;
    place.hasText = true;  // the last NAME line holds the text, as the last counts in the fields
    place.textLine = at;
    place.textStart = line.equals == std::string::npos ? 0 : line.equals + 1;
  };
  bool read = ReadFields(text, kNoteLine, opens, place.fields, seen);
  if (!read) return TPlace::Unreadable;
  if (!opens || place.fields.id != entry.id || TitleOf(place.fields.name) != TextOf(model, entry.title))
    return TPlace::Changed;
  return entry.parent == kRootEntry ? TPlace::Holds : FolderHolds(file, model, entry.parent);
}

// Pieces of at most kStoredPieceSize bytes: what is made of one (converted
// text) stays small, and progress is told as it goes.
TStoredText NoteTextAt(const TNoteAtPlace& place) {
  return [&place](const TTextSink& take) {
    if (!place.hasText) return true;
    TTextFile text;
    if (!StartAt(place.bytes, place.textLine, text)) return false;
    std::uint64_t before = place.textStart;
    return ReadLineInPieces(text, [&](std::string_view piece) {
      std::size_t skipped = static_cast<std::size_t>(std::min<std::uint64_t>(before, piece.size()));
      before -= skipped;
      piece.remove_prefix(skipped);
      for (; !piece.empty(); piece.remove_prefix(std::min(piece.size(), kStoredPieceSize))) {
        if (!take(piece.substr(0, kStoredPieceSize))) return false;
      }
      return true;
    });
  };
}
