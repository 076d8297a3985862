// Folder and note records, and the readers that fill them from an entry's
// field block.
#include "tag_types/records.h"

#include <charconv>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Parses a decimal integer with an optional sign; blanks around it are
// allowed. False when the text is empty, not a number, or out of range of T.
template <typename T>
bool ParseDecimal(std::string_view text, T& value) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  if (text.empty()) return false;
  if (text.front() == '+') {
    text.remove_prefix(1);
    if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  }
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && stop == end;
}

}  // namespace

std::int32_t IdValue(std::string_view value) {
  std::int32_t id = 0;
  return ParseDecimal(value, id) ? id : 0;
}

std::uint32_t CreatedValue(std::string_view value) {
  std::int64_t stamp = 0;
  return ParseDecimal(value, stamp) ? static_cast<std::uint32_t>(stamp) : 0;
}

void ClearFolderRecord(TOperaNoteDir& rec) { rec = TOperaNoteDir{}; }

void ClearNoteRecord(TOperaNoteEntry& rec) { rec = TOperaNoteEntry{}; }

void ParseFolderField(std::string_view line, TTagKind kind, TOperaNoteDir& rec) {
  std::string_view value = FieldValue(line);
  switch (kind) {
    case tgId: rec.ID = IdValue(value); break;
    case tgName: rec.NAME = value; break;
    case tgShortName: rec.SHORT_NAME = value.substr(0, kShortNameLimit); break;
    case tgTrashFolder: rec.TRASH_FOLDER = value == "YES"; break;
    case tgCreated: rec.CREATED = CreatedValue(value); break;
    default: break;
  }
}

void ParseNoteField(std::string_view line, TTagKind kind, TOperaNoteEntry& rec) {
  std::string_view value = FieldValue(line);
  switch (kind) {
    case tgId: rec.ID = IdValue(value); break;
    case tgName: rec.NAME = value; break;
    case tgUrl: rec.URL = value; break;
    case tgCreated: rec.CREATED = CreatedValue(value); break;
    default: break;
  }
}

bool ReadFolderRecord(TTextFile& file, std::string_view& line, TOperaNoteDir& rec) {
  ClearFolderRecord(rec);
  return ReadFieldBlock(file, line, [&](std::string_view field, TTagKind kind) { ParseFolderField(field, kind, rec); });
}

bool ReadNoteRecord(TTextFile& file, std::string_view& line, TOperaNoteEntry& rec) {
  ClearNoteRecord(rec);
  return ReadFieldBlock(file, line, [&](std::string_view field, TTagKind kind) { ParseNoteField(field, kind, rec); });
}
