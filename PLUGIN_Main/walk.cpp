// The walk through the notes file: opening it, reading lines, and the path
// and depth of the folder the walk stands in.
#include "PLUGIN_Main/walk.h"

#include "tag_types/ansi_text.h"
#include "tag_types/names.h"

bool OpenNotes(TWalkState& walk) { return OpenTextFile(walk.NotesFile, walk.NotesFilePath); }

void CloseNotes(TWalkState& walk) { CloseTextFile(walk.NotesFile); }

bool ReadNextLine(TWalkState& walk) { return ReadLine(walk.NotesFile, walk.CurrentLine); }

void ReturnToRoot(TWalkState& walk) {
  walk.CurrentPath = kRootPath;
  walk.EnteredPathLengths.clear();
}

void JoinPath(TWalkState& walk, std::string_view name) {
  if (!EndsWithBackslash(walk.CurrentPath)) walk.CurrentPath += '\\';
  walk.CurrentPath += name;
}

bool EnterFolderPath(TWalkState& walk, TOperaNoteDir& folder) {
  if (!ReadFolderRecord(walk.NotesFile, walk.CurrentLine, folder)) return false;
  walk.EnteredPathLengths.push_back(walk.CurrentPath.size());
  JoinPath(walk, ShownFolderName(folder));
  return true;
}

void LeaveFolderPath(TWalkState& walk) {
  if (walk.EnteredPathLengths.empty()) {
    ReturnToRoot(walk);  // more "-" lines than folders
    return;
  }
  walk.CurrentPath.resize(walk.EnteredPathLengths.back());
  walk.EnteredPathLengths.pop_back();
}

bool EnterFolder(TWalkState& walk, TOperaNoteDir& folder) {
  ++walk.FolderDepth;
  return EnterFolderPath(walk, folder);
}

void LeaveFolder(TWalkState& walk) {
  --walk.FolderDepth;
  LeaveFolderPath(walk);
}

bool WalkToFolder(TWalkState& walk, std::string_view path) {
  while (walk.CurrentPath != path) {
    if (walk.CurrentLine == kFolderLine) {
      TOperaNoteDir folder;
      if (!EnterFolder(walk, folder)) return false;
    } else if (walk.CurrentLine == kFolderEndLine) {
      LeaveFolder(walk);
    }
    if (AtEndOfFile(walk.NotesFile) || !ReadNextLine(walk)) return false;
  }
  return true;
}
