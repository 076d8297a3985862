// Line kinds of the notes file, field-line keys and values, and the step that
// brings a freshly opened file onto its first entry.
#include "tag_types/notes_format.h"

#include "tag_types/utf.h"

std::string_view FieldValue(std::string_view line) {
  std::size_t equals = line.find('=');
  return equals == std::string_view::npos ? line : line.substr(equals + 1);
}

bool EndsFieldBlock(std::string_view line) { return line.empty() || IsEntryLine(line) || line == kFolderEndLine; }

bool SkipToFirstEntry(TTextFile& file, std::string_view& line) {
  if (!ReadLine(file, line, kLineStartKept)) return false;
  if (line.starts_with(kUtf8ByteOrderMark)) {
    line.remove_prefix(kUtf8ByteOrderMark.size());
    file.lineOffset += kUtf8ByteOrderMark.size();
  }
  // Blank lines and separator entries count as header.
  while (!IsEntryLine(line) || line == kSeparatorLine) {
    if (AtEndOfFile(file) || !ReadLine(file, line, kLineStartKept)) return false;
  }
  return !AtEndOfFile(file);
}
