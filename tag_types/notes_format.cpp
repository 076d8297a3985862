// Line kinds of the notes file, field-line keys and values, and the step that
// brings a freshly opened file onto its first entry.
#include "tag_types/notes_format.h"

#include "tag_types/utf.h"

namespace {

std::string_view KeyOf(TTagKind kind) {
  switch (kind) {
    case tgId: return "ID";
    case tgName: return "NAME";
    case tgCreated: return "CREATED";
    case tgUrl: return "URL";
    case tgUnknown: break;
  }
  return {};
}

}  // namespace

// The key that the text after the line's first character starts with
// decides. No key starts another, and each starts with a letter of its
// own: that letter names the one key to test.
TTagKind ClassifyFieldLine(std::string_view line) {
  if (line.size() < 2) return tgUnknown;
  std::string_view text = line.substr(1);
  auto kindIf = [&](TTagKind kind) { return text.starts_with(KeyOf(kind)) ? kind : tgUnknown; };
  switch (text.front()) {
    case 'I': return kindIf(tgId);
    case 'N': return kindIf(tgName);
    case 'C': return kindIf(tgCreated);
    case 'U': return kindIf(tgUrl);
    default: return tgUnknown;
  }
}

std::size_t KeyLength(TTagKind kind) { return KeyOf(kind).size(); }

std::string_view FieldValue(std::string_view line) {
  std::size_t equals = line.find('=');
  return equals == std::string_view::npos ? line : line.substr(equals + 1);
}

bool IsEntryLine(std::string_view line) { return !line.empty() && line.front() == kEntryMark; }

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
