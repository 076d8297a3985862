// What an entry's field block says of it, and the one reader of its field
// lines. Strings hold the values' raw bytes (UTF-8 in real files); they are
// decoded only when shown or written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tag_types/notes_format.h"
#include "tag_types/text_file.h"

// The fields of a folder or a note that the plugin reads.
struct TEntryFields {
  std::int32_t id = 0;
  std::string name;           // a folder's name, or a note's whole text (line breaks are U+0002 pairs)
  std::string url;            // the page a note was taken from
  std::uint32_t created = 0;  // low 32 bits of the stored value; 0 for no date
};

// Stores the value of one field line in `fields` and returns the line's
// kind; lines of other keys change nothing. Of two lines of one key the last
// counts. A damaged ID or CREATED costs that value only: an ID that is no
// decimal number in the signed 32-bit range is 0, and a CREATED that is none
// gives no date; a CREATED keeps the low 32 bits of its signed 64-bit value.
// Numbers may carry a sign and blanks around them.
TTagKind TakeFieldLine(std::string_view line, TEntryFields& fields);

// Called with `line` on the entry's opening line: reads its field block into
// `fields`, every field line cut to `lineLimit` bytes. The block ends at an
// empty line, which is consumed, or at a line that opens an entry or closes a
// folder, which is left in `line` as the next line to handle (see
// EndsFieldBlock). False on a read error.
bool ReadEntryFields(TTextFile& file, std::string_view& line, TEntryFields& fields,
                     std::size_t lineLimit = std::string_view::npos);
