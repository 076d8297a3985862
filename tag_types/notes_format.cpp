// Line kinds of the notes file, field-line keys and values, and the step that
// brings a freshly opened file onto its first entry.
#include "tag_types/notes_format.h"

#include <array>
#include <utility>

namespace {

// Tested in this order; the first key that matches decides.
constexpr std::array<std::pair<std::string_view, TTagKind>, 14> kFieldKeys{{
    {"ID", tgId},
    {"NAME", tgName},
    {"DESCRIPTION", tgDescription},
    {"SHORT NAME", tgShortName},
    {"ON PERSONALBAR", tgOnPersonalBar},
    {"PERSONALBAR_POS", tgPersonalBarPos},
    {"TRASH FOLDER", tgTrashFolder},
    {"URL", tgUrl},
    {"CREATED", tgCreated},
    {"VISITED", tgVisited},
    {"ICONFILE", tgIconFile},
    {"ACTIVE", tgActive},
    {"IN PANEL", tgInPanel},
    {"PANEL_POS", tgPanelPos},
}};

}  // namespace

TTagKind ClassifyFieldLine(std::string_view line) {
  if (line.empty()) return tgUnknown;
  std::string_view afterFirst = line.substr(1);
  for (const auto& [key, kind] : kFieldKeys) {
    if (afterFirst.starts_with(key)) return kind;
  }
  return tgUnknown;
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
