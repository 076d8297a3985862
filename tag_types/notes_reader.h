// The notes file's format behind one seam: the two things the rest of the
// plugin asks of it. Building the tree walks the entries of a whole file in
// order, folders opening and closing around them; copying a note, counting
// its lines or checking the tree against the file reads one entry at the
// place the walk found it, its fields and then its text in pieces. Both read
// from any source of blocks (block_source.h), so that tests hand them text
// without a disk. Lines, keys and the U+0002 line breaks stay behind them; a
// second format would be a second implementation of these two operations.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "tag_types/block_source.h"
#include "tag_types/entry_fields.h"
#include "tag_types/note_text.h"

enum class TEntryKind { Folder, Note };

// Where an entry stands in the notes file: from its opening line to the end
// of its field block.
struct TEntryPlace {
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
  bool operator==(const TEntryPlace&) const = default;
};

// What the format tells of an entry. The views are the reader's: valid
// within the call that hands the entry over, or while the TEntryAtPlace it
// was taken from stays as it is.
struct TNotesEntry {
  TEntryKind kind = TEntryKind::Note;
  std::int32_t id = 0;
  std::uint32_t created = 0;  // a Unix time; 0 when the entry has no date
  std::string_view title;     // what names it: the first filled line of its name, as stored (UTF-8)
  std::string_view url;       // a note's address as stored, its first kAddressWindow bytes of a longer one
  TEntryPlace place;
};

// What a walk over the whole file hands over, in file order: each folder and
// note in the folder opened last and not yet closed (the root at first), and
// the end of that folder. Separators and entries of other kinds are passed
// over; a folder's end with no folder open closes nothing and is not told.
struct TEntryWalk {
  std::function<void(const TNotesEntry& entry)> entry;
  std::function<void()> folderEnd;
};

// The first operation: walks every entry of `source` from its first byte. A
// damaged entry costs only what is damaged: an ID that is no number is 0, a
// CREATED that is none gives no date, an entry line always starts an entry
// and a "-" always closes a folder. False only when a read fails (what was
// handed over until then may be part of a tree).
bool WalkNotesEntries(const TBlockSource& source, const TEntryWalk& walk);

// One entry read at its place: its fields, and where its text and address
// are read again from. An entry of a few blocks is read in one call and kept
// in memory, its fields and values read where its bytes stand; a longer one
// is read from the source each time.
struct TEntryAtPlace {
  TEntryKind kind = TEntryKind::Note;
  TEntryPlace place;
  TEntryFields fields;
  TBlockSource source;      // what it was read from
  std::vector<char> bytes;  // the whole entry up to a 0x1A (where the text ends), when `inMemory`
  bool inMemory = false;
};

enum class TReadAtPlace {
  Entry,       // an entry of the kind asked for opens there
  NoEntry,     // something else stands there
  Unreadable,  // a read failed
};

// The second operation: reads the entry of `kind` that the walk found at
// `place` of `source` into `read`, of each field line no more than its kind
// needs, as the walk reads it; `source` must outlive `read`'s use.
TReadAtPlace ReadEntryAtPlace(const TBlockSource& source, TEntryKind kind, TEntryPlace place, TEntryAtPlace& read);

// The entry as the walk told it.
TNotesEntry EntryOf(const TEntryAtPlace& read);

// The entry's stored text (a note's NAME) and its whole address, read from
// its place in pieces each time they are asked for; `read` must outlive them.
TStoredText EntryTextAt(const TEntryAtPlace& read);
TStoredText EntryAddressAt(const TEntryAtPlace& read);

// The entry's stored text where it stands in the bytes of an entry read
// whole, for a text without a CR (which its reading leaves out): the bytes
// EntryTextAt hands over, in one piece. False for any other entry; `text`
// is valid while `read` stays as it is.
bool EntryTextInMemory(const TEntryAtPlace& read, std::string_view& text);
