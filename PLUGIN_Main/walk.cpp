// The walk through the notes file: opening it, reading lines, and the path
// and depth of the folder the walk stands in.
#include "PLUGIN_Main/walk.h"

#include "tag_types/characters.h"
#include "tag_types/names.h"

bool OpenNotes(TWalkState& walk, std::size_t blockSize) {
  return OpenTextFile(walk.NotesFile, walk.NotesFilePath, blockSize);
}

void CloseNotes(TWalkState& walk) { CloseTextFile(walk.NotesFile); }

bool ReadNextLine(TWalkState& walk) { return ReadLine(walk.NotesFile, walk.CurrentLine); }

void ReturnToRoot(TWalkState& walk) {
  walk.CurrentPath = kRootPath;
  walk.CurrentPathW = kRootPathAs<char16_t>;
  walk.EnteredPaths.clear();
}

// Only the root already ends in the separator: a folder whose own name ends
// in "\" still gets one before the names inside it, as the host joins them.
void AppendToPath(std::string& path, std::string_view name) {
  if (path != kRootPath) path += '\\';
  path += name;
}

void AppendToPath(std::u16string& path, std::u16string_view name) {
  if (path != kRootPathAs<char16_t>) path += u'\\';
  path += name;
}

bool EnterFolderPath(TWalkState& walk, TOperaNoteDir& folder) {
  if (!ReadFolderRecord(walk.NotesFile, walk.CurrentLine, folder)) return false;
  walk.EnteredPaths.push_back({walk.CurrentPath.size(), walk.CurrentPathW.size()});
  AppendToPath(walk.CurrentPath, ShownFolderName(folder));
  AppendToPath(walk.CurrentPathW, ShownFolderNameW(folder));
  return true;
}

void LeaveFolderPath(TWalkState& walk) {
  if (walk.EnteredPaths.empty()) {
    ReturnToRoot(walk);  // more "-" lines than folders
    return;
  }
  walk.CurrentPath.resize(walk.EnteredPaths.back().ansiLength);
  walk.CurrentPathW.resize(walk.EnteredPaths.back().wideLength);
  walk.EnteredPaths.pop_back();
}

bool EnterFolder(TWalkState& walk, TOperaNoteDir& folder) {
  ++walk.FolderDepth;
  return EnterFolderPath(walk, folder);
}

void LeaveFolder(TWalkState& walk) {
  --walk.FolderDepth;
  LeaveFolderPath(walk);
}

namespace {

bool IsFolderOrNote(std::string_view line) { return line == kFolderLine || line == kNoteLine; }

// Reads through a note's field block up to the empty line that ends it, as
// the note's record reader does, so that every walk sees the same lines as
// folder lines: a "-" inside the block belongs to the note.
bool SkipNoteBlock(TWalkState& walk) {
  while (!walk.CurrentLine.empty()) {
    if (!ReadNextLine(walk)) return false;
  }
  return true;
}

// Steps once through the line in hand: a folder line enters, a "-" leaves,
// a note is passed over whole.
bool FollowFolderLine(TWalkState& walk) {
  if (walk.CurrentLine == kFolderLine) {
    TOperaNoteDir folder;
    return EnterFolder(walk, folder);
  }
  if (walk.CurrentLine == kNoteLine) return SkipNoteBlock(walk);
  if (walk.CurrentLine == kFolderEndLine) LeaveFolder(walk);
  return true;
}

}  // namespace

template <typename TChar>
bool WalkToFolder(TWalkState& walk, std::basic_string_view<TChar> path) {
  while (CurrentPathAs<TChar>(walk) != path) {
    if (!FollowFolderLine(walk) || AtEndOfFile(walk.NotesFile) || !ReadNextLine(walk)) return false;
  }
  return true;
}

TEntryScan ScanToNextEntry(TWalkState& walk) {
  while (!IsFolderOrNote(walk.CurrentLine)) {
    if (walk.CurrentLine == kFolderEndLine) return TEntryScan::FolderEnd;
    if (!ReadNextLine(walk) || AtEndOfFile(walk.NotesFile)) return TEntryScan::FileEnd;
  }
  return TEntryScan::Entry;
}

template <typename TChar>
bool StepOutOfSubfolder(TWalkState& walk, std::basic_string_view<TChar> folderPath, std::int32_t folderDepth) {
  // Up to the "-" that closes the subfolder, and one line further.
  while (CurrentPathAs<TChar>(walk) != folderPath) {
    if (AtEndOfFile(walk.NotesFile) || !FollowFolderLine(walk) || !ReadNextLine(walk)) return false;
  }
  if (!IsFolderOrNote(walk.CurrentLine) && walk.CurrentLine != kFolderEndLine) walk.CurrentLine = " ";
  // A subfolder whose path equals the folder's own (an empty name under the
  // root) is read through until the depth is back as well.
  while (walk.FolderDepth != folderDepth) {
    if (!ReadNextLine(walk) || AtEndOfFile(walk.NotesFile) || !FollowFolderLine(walk)) return false;
    if (walk.CurrentLine == kFolderEndLine) walk.CurrentLine = " ";  // it closed the subfolder
  }
  return true;
}

template bool WalkToFolder<char>(TWalkState&, std::string_view);
template bool WalkToFolder<char16_t>(TWalkState&, std::u16string_view);
template bool StepOutOfSubfolder<char>(TWalkState&, std::string_view, std::int32_t);
template bool StepOutOfSubfolder<char16_t>(TWalkState&, std::u16string_view, std::int32_t);
