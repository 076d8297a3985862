// A note read at its place, its lines read in pieces: of each field line
// what its kind needs is kept, and of the note's text and address their
// starts; both are read again, in pieces, whenever they are asked for.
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

// The opening line `opening` and the field block after it into `fields`,
// through the one reader of field lines. False when a read fails; `opens`
// tells whether the entry opened so.
bool ReadFields(TTextFile& text, std::string_view opening, bool& opens, TEntryFields& fields) {
  std::string_view line;
  if (!ReadLine(text, line, kLineStartKept)) return false;
  opens = line == opening;
  std::string next;
  return !opens || ReadEntryFields(text, next, fields);
}

// The folder at its place, when the place still holds it.
TPlace FolderHolds(platform::TFileHandle file, const TNotesModel& model, std::uint32_t folder) {
  const TModelEntry& entry = model.entries[folder];
  TEntryBytes bytes;
  TTextFile text;
  if (!OpenEntry(file, entry, bytes) || !StartAt(bytes, entry.offset, text)) return TPlace::Unreadable;
  TEntryFields fields;
  bool opens = false;
  if (!ReadFields(text, kFolderLine, opens, fields)) return TPlace::Unreadable;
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
  if (!ReadFields(text, kNoteLine, opens, place.fields)) return TPlace::Unreadable;
  if (!opens || place.fields.id != entry.id || TitleOf(place.fields.name) != TextOf(model, entry.title))
    return TPlace::Changed;
  return entry.parent == kRootEntry ? TPlace::Holds : FolderHolds(file, model, entry.parent);
}

namespace {

// A value read from its place in pieces of at most kStoredPieceSize bytes:
// what is made of one (converted text) stays small, and progress is told as
// it goes.
TStoredText ValueAt(const TEntryBytes& bytes, const TValuePlace& value) {
  return [&bytes, &value](const TTextSink& take) {
    if (!value.present) return true;
    TTextFile text;
    if (!StartAt(bytes, value.line, text)) return false;
    std::uint64_t before = value.skip;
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

}  // namespace

TStoredText NoteTextAt(const TNoteAtPlace& place) { return ValueAt(place.bytes, place.fields.text); }

TStoredText NoteAddressAt(const TNoteAtPlace& place) { return ValueAt(place.bytes, place.fields.address); }
