// The notes file's two operations: the walk over its entries, and one entry
// read at its place. The walk and a long entry read lines through the one
// line reader; an entry read whole is cut into lines where its bytes stand,
// by the same rules. Fields are read through the one reader of field lines.
#include "tag_types/notes_reader.h"

#include <algorithm>
#include <string>

#include "tag_types/names.h"
#include "tag_types/notes_format.h"
#include "tag_types/text_file.h"

namespace {

TNotesEntry EntryFrom(TEntryKind kind, const TEntryFields& fields, TEntryPlace place) {
  return {kind, fields.id, fields.created, TitleOf(fields.name), fields.url, place};
}

// --- The walk ---

struct TWalkState {
  const TEntryWalk& walk;
  TTextFile file;
  std::string line;               // the start of a line in hand that was put together, or ended a field block
  std::string_view lineInHand;    // the start of the line in hand: enough to tell its kind; in the block, or `line`
  TEntrySummary fields;           // the fields of the entry being read
  std::size_t openFolders = 0;    // entered and not yet closed
};

// The line in hand is `state.line`.
void HoldLine(TWalkState& state, std::string_view line) {
  state.line.assign(line);
  state.lineInHand = state.line;
}

// Lines outside entries are kept only as far as their kind shows. Most
// stand whole in the block with no CR in that start, which is then looked
// at where it stands, as ReadLine would take it: the step past it reads no
// more than the next block, into the other one, so that it stays whole
// until the line's kind is told.
bool ReadNextLine(TWalkState& state) {
  std::string_view line;
  if (PeekLineInBlock(state.file, line)) {
    std::string_view start = line.substr(0, kLineStartKept);
    if (!HoldsCarriageReturn(state.file, start)) {
      state.lineInHand = start;
      StepPastPeekedLine(state.file, line);
      return true;  // as ReadLine: a read that fails after the line shows as the end
    }
  }
  bool read = ReadLine(state.file, line, kLineStartKept);
  HoldLine(state, line);
  return read;
}

// Reads the entry whose opening line is in hand. Its field block ends on an
// empty line, which is consumed, or on the next entry line or "-", which is
// then in hand.
void ReadEntry(TWalkState& state, TEntryKind kind) {
  std::uint64_t offset = state.file.lineOffset;
  ReadEntrySummary(state.file, state.line, state.fields);
  state.lineInHand = state.line;
  std::uint64_t end = state.line.empty() ? TextPosition(state.file) : state.file.lineOffset;
  const TEntrySummary& fields = state.fields;
  state.walk.entry({kind, fields.id, fields.created, fields.title, fields.url, {offset, end - offset}});
  if (kind == TEntryKind::Folder) ++state.openFolders;
}

// Handles the line in hand. True when the next line is to be read; false
// when a line is in hand again (an entry's field block ended on it).
bool FollowLine(TWalkState& state) {
  bool folder = state.lineInHand == kFolderLine;
  if (folder || state.lineInHand == kNoteLine) {
    ReadEntry(state, folder ? TEntryKind::Folder : TEntryKind::Note);
    return state.line.empty();
  }
  if (state.lineInHand == kFolderEndLine && state.openFolders > 0) {
    --state.openFolders;
    state.walk.folderEnd();
  }
  return true;
}

// --- One entry at its place ---

// An entry of at most this many blocks is read in one call and kept while
// it is used; a longer one is read in blocks each time.
constexpr std::size_t kBlocksReadWhole = 4;

// The bytes of `source` from `offset` on, `length` of them; fewer when the
// source ends first. False when a read fails.
bool ReadBytes(const TBlockSource& source, std::uint64_t offset, std::uint64_t length, std::vector<char>& bytes) {
  bytes.resize(length);
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    std::ptrdiff_t count = source.fill(offset + filled, bytes.data() + filled, bytes.size() - filled);
    if (count < 0) return false;
    if (count == 0) break;
    filled += static_cast<std::size_t>(count);
  }
  bytes.resize(filled);
  return true;
}

// --- An entry read whole: its lines where they stand in memory ---

// The lines of an entry read whole follow the line reader's rules (see
// text_file.h), taken where its bytes stand: a line ends at LF, every CR in
// it is left out, and the text ends at its first 0x1A (cut off when the
// entry is read).

// The bytes of the line from `at` up to its LF or the end, the LF left out
// and `at` moved past it.
std::string_view RawLineAt(std::string_view bytes, std::size_t& at) {
  const char* begin = bytes.data() + at;
  auto* lineFeed = static_cast<const char*>(std::memchr(begin, '\n', bytes.size() - at));
  std::size_t length = lineFeed ? static_cast<std::size_t>(lineFeed - begin) : bytes.size() - at;
  at += lineFeed ? length + 1 : length;
  return std::string_view(begin, length);
}

bool HoldsCarriageReturn(std::string_view bytes) { return std::memchr(bytes.data(), '\r', bytes.size()) != nullptr; }

std::string_view BytesOf(const TEntryAtPlace& read) { return std::string_view(read.bytes.data(), read.bytes.size()); }

// The lines of an entry read whole, one after another. Most entries hold no
// CR at all: they are looked at for one once, and their lines taken where
// they stand.
struct TLinesInMemory {
  std::string_view bytes;
  bool carriageReturns = true;  // some line may hold a CR
  std::size_t at = 0;
  std::string assembled;  // a line that holds a CR, without it

  // The next line without its CRs; empty at the end.
  std::string_view Next() {
    std::string_view raw = RawLineAt(bytes, at);
    if (!carriageReturns || !HoldsCarriageReturn(raw)) return raw;
    assembled.clear();
    for (char c : raw) {
      if (c != '\r') assembled += c;
    }
    return assembled;
  }
};

// The field block after the opening line, each line as ReadEntryFields
// takes it, up to the line that ends it or the end of the bytes. A line of
// another key changes nothing, and is passed over.
void ReadFieldsInMemory(std::uint64_t offset, TLinesInMemory& lines, TEntryFields& fields) {
  EmptyEntryFields(fields);
  std::string start;
  for (;;) {
    std::uint64_t lineOffset = offset + lines.at;
    std::string_view line = lines.Next();
    if (EndsFieldBlock(line)) return;
    TTagKind kind = ClassifyFieldLine(line) == tgUnknown ? tgUnknown : TakeFieldLine(line, fields, start);
    if (kind == tgName) fields.text.line = lineOffset;
    if (kind == tgUrl) fields.address.line = lineOffset;
  }
}

// The entry read whole and found to open with the line of `kind`, its fields
// read where they stand.
TReadAtPlace ReadEntryInMemory(TEntryKind kind, TEntryAtPlace& read) {
  auto* endOfText = static_cast<const char*>(std::memchr(read.bytes.data(), '\x1A', read.bytes.size()));
  if (endOfText != nullptr) read.bytes.resize(static_cast<std::size_t>(endOfText - read.bytes.data()));
  std::string_view bytes = BytesOf(read);
  TLinesInMemory lines{bytes, HoldsCarriageReturn(bytes), 0, {}};
  if (lines.Next() != (kind == TEntryKind::Folder ? kFolderLine : kNoteLine)) return TReadAtPlace::NoEntry;
  ReadFieldsInMemory(read.place.offset, lines, read.fields);
  return TReadAtPlace::Entry;
}

// The value's line, as it stands in the bytes of an entry read whole; empty
// when the line lies outside them.
std::string_view RawValueLine(const TEntryAtPlace& read, const TValuePlace& value) {
  std::string_view bytes = BytesOf(read);
  if (value.line < read.place.offset || value.line - read.place.offset > bytes.size()) return {};
  auto at = static_cast<std::size_t>(value.line - read.place.offset);
  return RawLineAt(bytes, at);
}

// Hands `take` the value of an entry read whole, in pieces between the CRs
// that it leaves out, of at most kStoredPieceSize bytes.
bool HandValueInMemory(const TEntryAtPlace& read, const TValuePlace& value, const TTextSink& take) {
  std::string_view line = RawValueLine(read, value);
  std::uint64_t before = value.skip;
  while (!line.empty()) {
    std::size_t carriageReturn = std::min(line.find('\r'), line.size());
    std::string_view piece = line.substr(0, carriageReturn);
    line.remove_prefix(std::min(line.size(), carriageReturn + 1));
    std::size_t skipped = static_cast<std::size_t>(std::min<std::uint64_t>(before, piece.size()));
    before -= skipped;
    for (piece.remove_prefix(skipped); !piece.empty(); piece.remove_prefix(std::min(piece.size(), kStoredPieceSize))) {
      if (!take(piece.substr(0, kStoredPieceSize))) return false;
    }
  }
  return true;
}

// A value read from its place in pieces of at most kStoredPieceSize bytes:
// what is made of one (converted text) stays small, and progress is told as
// it goes.
TStoredText ValueAt(const TEntryAtPlace& read, const TValuePlace& value) {
  return [&read, &value](const TTextSink& take) {
    if (!value.present) return true;
    if (read.inMemory) return HandValueInMemory(read, value, take);
    TTextFile text;
    if (!ReadTextFrom(text, read.source, value.line)) return false;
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

// Separators and entries of other kinds are passed over line by line; an
// entry line that ends the file holds nothing and is left out.
bool WalkNotesEntries(const TBlockSource& source, const TEntryWalk& walk) {
  TWalkState state{walk, {}, {}, {}, {}, 0};
  if (!ReadTextFrom(state.file, source)) return false;
  std::string_view first;
  if (!SkipToFirstEntry(state.file, first)) return !state.file.failed;
  HoldLine(state, first);
  while (!AtEndOfFile(state.file)) {
    if (FollowLine(state) && (AtEndOfFile(state.file) || !ReadNextLine(state))) break;
  }
  return !state.file.failed;
}

TReadAtPlace ReadEntryAtPlace(const TBlockSource& source, TEntryKind kind, TEntryPlace place, TEntryAtPlace& read) {
  read = TEntryAtPlace{};
  read.kind = kind;
  read.place = place;
  read.source = source;
  read.inMemory = place.length <= kBlocksReadWhole * BlockSizeOf(source);
  if (read.inMemory) {
    if (!ReadBytes(source, place.offset, place.length, read.bytes)) return TReadAtPlace::Unreadable;
    return ReadEntryInMemory(kind, read);
  }
  TTextFile text;
  std::string_view opening;
  if (!ReadTextFrom(text, source, place.offset) || !ReadLine(text, opening, kLineStartKept))
    return TReadAtPlace::Unreadable;
  if (opening != (kind == TEntryKind::Folder ? kFolderLine : kNoteLine)) return TReadAtPlace::NoEntry;
  std::string next;
  return ReadEntryFields(text, next, read.fields) ? TReadAtPlace::Entry : TReadAtPlace::Unreadable;
}

TNotesEntry EntryOf(const TEntryAtPlace& read) { return EntryFrom(read.kind, read.fields, read.place); }

TStoredText EntryTextAt(const TEntryAtPlace& read) { return ValueAt(read, read.fields.text); }

TStoredText EntryAddressAt(const TEntryAtPlace& read) { return ValueAt(read, read.fields.address); }

bool EntryTextInMemory(const TEntryAtPlace& read, std::string_view& text) {
  const TValuePlace& value = read.fields.text;
  if (!read.inMemory) return false;
  std::string_view line = value.present ? RawValueLine(read, value) : std::string_view();
  if (HoldsCarriageReturn(line)) return false;
  text = line.substr(static_cast<std::size_t>(std::min<std::uint64_t>(value.skip, line.size())));
  return true;
}
