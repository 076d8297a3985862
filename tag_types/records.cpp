// The one reader of an entry's field lines.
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

std::int32_t IdValue(std::string_view value) {
  std::int32_t id = 0;
  return ParseDecimal(value, id) ? id : 0;
}

std::uint32_t CreatedValue(std::string_view value) {
  std::int64_t stamp = 0;
  return ParseDecimal(value, stamp) ? static_cast<std::uint32_t>(stamp) : 0;
}

}  // namespace

TTagKind TakeFieldLine(std::string_view line, TEntryFields& fields) {
  TTagKind kind = ClassifyFieldLine(line);
  std::string_view value = FieldValue(line);
  switch (kind) {
    case tgId: fields.id = IdValue(value); break;
    case tgName: fields.name = value; break;
    case tgUrl: fields.url = value; break;
    case tgCreated: fields.created = CreatedValue(value); break;
    case tgUnknown: break;
  }
  return kind;
}

// The strings are emptied, not replaced: a reader that reads entry after
// entry into one record keeps their room.
bool ReadEntryFields(TTextFile& file, std::string_view& line, TEntryFields& fields, std::size_t lineLimit) {
  fields.id = 0;
  fields.name.clear();
  fields.url.clear();
  fields.created = 0;
  for (;;) {
    if (!ReadLine(file, line, lineLimit)) return false;
    if (EndsFieldBlock(line)) return true;
    TakeFieldLine(line, fields);
  }
}
