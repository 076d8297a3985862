// Folder and note records, and the readers that fill them from an entry's
// field block. String fields hold the value's raw bytes (UTF-8 in real files);
// they are decoded only when shown or written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tag_types/notes_format.h"
#include "tag_types/text_file.h"

inline constexpr std::size_t kShortNameLimit = 255;

struct TOperaNoteDir {
  std::int32_t ID = 0;
  std::string NAME;        // undecoded
  std::string SHORT_NAME;  // at most kShortNameLimit bytes
  bool TRASH_FOLDER = false;
  std::uint32_t CREATED = 0;  // low 32 bits of the stored value
};

struct TOperaNoteEntry {
  std::int32_t ID = 0;
  std::string NAME;  // the whole note text, undecoded; line breaks are U+0002 pairs
  std::string URL;
  std::uint32_t CREATED = 0;  // low 32 bits of the stored value
};

void ClearFolderRecord(TOperaNoteDir& rec);
void ClearNoteRecord(TOperaNoteEntry& rec);

// Store the value of one field line of the given kind; kinds the record does
// not hold are ignored. A damaged ID or CREATED costs that value only (see
// IdValue and CreatedValue).
void ParseFolderField(std::string_view line, TTagKind kind, TOperaNoteDir& rec);
void ParseNoteField(std::string_view line, TTagKind kind, TOperaNoteEntry& rec);

// Reads an entry's field block, from the line after its opening line, and
// hands every field line to `takeField(line, kind)`. The block ends at an
// empty line, which is consumed, or at a line that opens an entry or closes a
// folder, which is left in `line` as the next line to handle: an entry always
// starts at its own line, even when the empty line before it is missing.
// False on a read error.
// A field longer than `lineLimit` is handed over cut to that many bytes.
template <typename TTakeField>
bool ReadFieldBlock(TTextFile& file, std::string_view& line, TTakeField takeField,
                    std::size_t lineLimit = std::string_view::npos) {
  for (;;) {
    if (!ReadLine(file, line, lineLimit)) return false;
    if (line.empty() || IsEntryLine(line) || line == kFolderEndLine) return true;
    takeField(line, ClassifyFieldLine(line));
  }
}

// Called with `line` on the entry's opening line; read the field block (see
// ReadFieldBlock). False on a read error.
bool ReadFolderRecord(TTextFile& file, std::string_view& line, TOperaNoteDir& rec);
bool ReadNoteRecord(TTextFile& file, std::string_view& line, TOperaNoteEntry& rec);

// ID and CREATED values as the notes file stores them: decimal numbers with
// an optional sign and blanks around. An ID that is no such number in the
// signed 32-bit range is 0; a CREATED that is none is 0, no date; a CREATED
// keeps the low 32 bits of its signed 64-bit value.
std::int32_t IdValue(std::string_view value);
std::uint32_t CreatedValue(std::string_view value);
