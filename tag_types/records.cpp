// Folder and note records, and the readers that fill them from an entry's
// field block.
#include "tag_types/records.h"

#include <charconv>

namespace {

constexpr std::string_view kBlanks = " \t";

// Parses a decimal integer with an optional sign; blanks around it are
// allowed. False when the text is empty, not a number, or out of range of T.
template <typename T>
bool ParseDecimal(std::string_view text, T& value) {
  std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return false;
  text = text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
  if (text.front() == '+') {
    text.remove_prefix(1);
    if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  }
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && stop == end;
}

// A stamp is stored as a 64-bit number; the records keep its low 32 bits.
bool ParseCreated(std::string_view value, std::uint32_t& created) {
  std::int64_t stamp = 0;
  if (!ParseDecimal(value, stamp)) return false;
  created = static_cast<std::uint32_t>(stamp);
  return true;
}

template <typename TRecord, typename TParseField>
bool ReadFieldBlock(TTextFile& file, std::string& currentLine, TRecord& rec,
                    TParseField parseField) {
  while (!currentLine.empty()) {
    if (!ReadLine(file, currentLine)) return false;
    if (!parseField(currentLine, ClassifyFieldLine(currentLine), rec)) return false;
  }
  return true;
}

}  // namespace

void ClearFolderRecord(TOperaNoteDir& rec) { rec = TOperaNoteDir{}; }

void ClearNoteRecord(TOperaNoteEntry& rec) { rec = TOperaNoteEntry{}; }

bool ParseFolderField(std::string_view line, TTagKind kind, TOperaNoteDir& rec) {
  std::string_view value = FieldValue(line);
  switch (kind) {
    case tgId: return ParseDecimal(value, rec.ID);
    case tgName: rec.NAME = value; return true;
    case tgShortName: rec.SHORT_NAME = value.substr(0, kShortNameLimit); return true;
    case tgTrashFolder: rec.TRASH_FOLDER = value == "YES"; return true;
    case tgCreated: return ParseCreated(value, rec.CREATED);
    default: return true;
  }
}

bool ParseNoteField(std::string_view line, TTagKind kind, TOperaNoteEntry& rec) {
  std::string_view value = FieldValue(line);
  switch (kind) {
    case tgId: return ParseDecimal(value, rec.ID);
    case tgName: rec.NAME = value; return true;
    case tgUrl: rec.URL = value; return true;
    case tgCreated: return ParseCreated(value, rec.CREATED);
    default: return true;
  }
}

bool ReadFolderRecord(TTextFile& file, std::string& currentLine, TOperaNoteDir& rec) {
  ClearFolderRecord(rec);
  return ReadFieldBlock(file, currentLine, rec, ParseFolderField);
}

bool ReadNoteRecord(TTextFile& file, std::string& currentLine, TOperaNoteEntry& rec) {
  ClearNoteRecord(rec);
  return ReadFieldBlock(file, currentLine, rec, ParseNoteField);
}
