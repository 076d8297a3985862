// Line kinds of the notes file, field-line keys and values, and the step that
// brings a freshly opened file onto its first entry.
#include "tag_types/notes_format.h"

#include <utility>

// The keys, tested in this order: the first key that the text after the
// line's first character starts with decides. No key starts another.
TTagKind ClassifyFieldLine(std::string_view line) {
  constexpr std::pair<std::string_view, TTagKind> kKeys[] = {
      {"ID", tgId}, {"NAME", tgName}, {"CREATED", tgCreated}, {"URL", tgUrl}};
  if (line.size() < 2) return tgUnknown;
  std::string_view text = line.substr(1);
  for (const auto& [key, kind] : kKeys) {
    if (text.starts_with(key)) return kind;
  }
  return tgUnknown;
}

std::string_view FieldValue(std::string_view line) {
  std::size_t equals = line.find('=');
  return equals == std::string_view::npos ? line : line.substr(equals + 1);
}

bool IsEntryLine(std::string_view line) { return !line.empty() && line.front() == kEntryMark; }

bool EndsFieldBlock(std::string_view line) { return line.empty() || IsEntryLine(line) || line == kFolderEndLine; }

bool SkipToFirstEntry(TTextFile& file, std::string_view& line) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (!ReadLine(file, line)) return false;
  if (line.starts_with(kByteOrderMark)) {
    line.remove_prefix(kByteOrderMark.size());
    file.lineOffset += kByteOrderMark.size();
  }
  // Blank lines and separator entries count as header.
  while (!IsEntryLine(line) || line == kSeparatorLine) {
    if (AtEndOfFile(file) || !ReadLine(file, line)) return false;
  }
  return !AtEndOfFile(file);
}
