// What an entry's field block says of it, and the one reader of its field
// lines. Strings hold the values' raw bytes (UTF-8 in real files); they are
// decoded only when shown or written.
//
// A field line is read once, in pieces, its CRs left out before anything
// else, and no more of it is kept than its kind needs: the start of a NAME
// (a title is made from it), the start of a URL, the number of an ID or a
// CREATED, nothing of other keys. The tree, the copy and the content fields
// all read lines through it, so that a line says the same to each of them
// however long it is and wherever blocks end. The walk over a whole file
// looks at most lines where they stand in the block instead, and only where
// that says what the reading in pieces would: a line that holds a CR where
// it is looked at, or runs past the block, is read in pieces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tag_types/notes_format.h"
#include "tag_types/text_file.h"

// Of an address longer than this, the fields keep this start, cut between
// characters; the whole of it stays at its place in the file.
inline constexpr std::size_t kAddressWindow = 2048;

// Where a field's whole value stands: the line that holds it, and the bytes
// of that line (CRs left out) before the value, so that it can be read again
// in pieces, however long it is.
struct TValuePlace {
  bool present = false;
  std::uint64_t line = 0;
  std::uint64_t skip = 0;
};

// The fields of a folder or a note that the plugin reads.
struct TEntryFields {
  std::int32_t id = 0;
  std::string name;           // the start of a folder's name or a note's text: its first kTitleWindow bytes
  std::string url;            // the page a note was taken from (its start, of a long one)
  std::uint32_t created = 0;  // low 32 bits of the stored value; 0 for no date
  TValuePlace text;           // where the NAME that counts stands: a note's whole text
  TValuePlace address;        // where the URL that counts stands
};

// Stores the value of one field line in `fields` and returns the line's
// kind; lines of other keys, and lines that end a field block, change
// nothing. Of two lines of one key the last counts. The value is what
// follows the line's first "=", wherever it stands, or the whole line when
// it has none. A damaged ID or CREATED costs that value only: an ID that is
// no decimal number in the signed 32-bit range is 0, and a CREATED that is
// none gives no date; a CREATED keeps the low 32 bits of its signed 64-bit
// value. Numbers may carry a sign and blanks around them.
TTagKind TakeFieldLine(std::string_view line, TEntryFields& fields);
// The same, its first bytes gathered in `start`, whose room a caller that
// takes line after line keeps.
TTagKind TakeFieldLine(std::string_view line, TEntryFields& fields, std::string& start);

// The fields as an entry without field lines holds them, before its lines
// are taken.
void EmptyEntryFields(TEntryFields& fields);

// What a walk over the whole file keeps of an entry's fields: what names it
// and what its listing shows, not where its values stand. Each value is the
// one TEntryFields would hold, the NAME's as TitleOf makes a title of it.
// The title and the address are views: into the reader's block where they
// stand whole in it, else into the summary's own strings; valid until the
// reader reads on after ReadEntrySummary.
struct TEntrySummary {
  std::int32_t id = 0;
  std::uint32_t created = 0;
  std::string_view title;  // TitleOf(TEntryFields::name)
  std::string_view url;    // TEntryFields::url
  std::string keptTitle;   // what `title` shows when it no longer stands in the block, or was read in pieces
  std::string keptUrl;     // the same for `url`
  TEntryFields pieces;     // room for a line that is read in pieces
};

// Reads the field block as ReadEntryFields does, into `summary`, with the
// same `line` in hand after it. A line that stands whole in the block is
// looked at where it stands, and of a NAME no more than its title needs; a
// line that runs past the block, or holds a CR where it is looked at, is
// read as ReadEntryFields reads it. False on a read error.
bool ReadEntrySummary(TTextFile& file, std::string& line, TEntrySummary& summary);

// Called with `line` on the entry's opening line: reads its field block into
// `fields`, each line as TakeFieldLine takes it. The block ends at an empty
// line, which is consumed, or at a line that opens an entry or closes a
// folder, whose first kLineStartKept bytes are left in `line` as the next
// line to handle (see EndsFieldBlock). False on a read error.
bool ReadEntryFields(TTextFile& file, std::string& line, TEntryFields& fields);
