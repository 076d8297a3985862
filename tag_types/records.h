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
// not hold are ignored. False when an ID or CREATED value is not a decimal
// number in range: the calling operation must then fail.
bool ParseFolderField(std::string_view line, TTagKind kind, TOperaNoteDir& rec);
bool ParseNoteField(std::string_view line, TTagKind kind, TOperaNoteEntry& rec);

// Called with `currentLine` on the entry's opening line; read the field block
// up to and including the empty line that ends it (or end of file), so that
// `currentLine` is empty on success. False on a read error or a bad number.
bool ReadFolderRecord(TTextFile& file, std::string& currentLine, TOperaNoteDir& rec);
bool ReadNoteRecord(TTextFile& file, std::string& currentLine, TOperaNoteEntry& rec);
