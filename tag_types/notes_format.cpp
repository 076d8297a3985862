// Line kinds of the notes file, field-line keys and values, and the step that
// brings a freshly opened file onto its first entry.
#include "tag_types/notes_format.h"

#include <initializer_list>
#include <utility>

// The keys, tested in this order: the first key that the text after the
// line's first character starts with decides. Keys of different first
// letters never both match, so the letter picks the few to test.
TTagKind ClassifyFieldLine(std::string_view line) {
  if (line.size() < 2) return tgUnknown;
  std::string_view text = line.substr(1);
  auto first = [&](std::initializer_list<std::pair<std::string_view, TTagKind>> keys) {
    for (const auto& [key, kind] : keys) {
      if (text.starts_with(key)) return kind;
    }
    return tgUnknown;
  };
  switch (text.front()) {
    case 'I': return first({{"ID", tgId}, {"ICONFILE", tgIconFile}, {"IN PANEL", tgInPanel}});
    case 'N': return first({{"NAME", tgName}});
    case 'D': return first({{"DESCRIPTION", tgDescription}});
    case 'S': return first({{"SHORT NAME", tgShortName}});
    case 'O': return first({{"ON PERSONALBAR", tgOnPersonalBar}});
    case 'P': return first({{"PERSONALBAR_POS", tgPersonalBarPos}, {"PANEL_POS", tgPanelPos}});
    case 'T': return first({{"TRASH FOLDER", tgTrashFolder}});
    case 'U': return first({{"URL", tgUrl}});
    case 'C': return first({{"CREATED", tgCreated}});
    case 'V': return first({{"VISITED", tgVisited}});
    case 'A': return first({{"ACTIVE", tgActive}});
    default: return tgUnknown;
  }
}

std::string_view FieldValue(std::string_view line) {
  std::size_t equals = line.find('=');
  return equals == std::string_view::npos ? line : line.substr(equals + 1);
}

bool IsEntryLine(std::string_view line) { return !line.empty() && line.front() == kEntryMark; }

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
