// Folder listing: a cursor over the open notes file that hands the host one
// entry of a folder per call.
#include "PLUGIN_Main/listing.h"

#include "PLUGIN_Main/find_data.h"
#include "tag_types/notes_format.h"

namespace {

enum class TScanResult { Entry, FolderEnd, FileEnd };

bool IsListedKind(std::string_view line) { return line == kFolderLine || line == kNoteLine; }

// Reads forward from the line in hand to the next folder or note. Empty lines,
// separators and entries of other kinds are passed over with their field
// lines; a "-" ends the listed folder. An entry line that is the last line of
// the file is not taken.
TScanResult ScanToNextEntry(TWalkState& walk) {
  while (!IsListedKind(walk.CurrentLine)) {
    if (walk.CurrentLine == kFolderEndLine) return TScanResult::FolderEnd;
    if (!ReadNextLine(walk) || AtEndOfFile(walk.NotesFile)) return TScanResult::FileEnd;
  }
  return TScanResult::Entry;
}

// Fills `record` from the entry on the line in hand. A folder is entered, so
// that the walk stands inside the folder it has just returned.
bool TakeEntry(TWalkState& walk, TFindData& record) {
  if (walk.CurrentLine == kFolderLine) {
    TOperaNoteDir folder;
    if (!EnterFolder(walk, folder)) return false;
    MakeFolderFindData(folder, record);
  } else {
    TOperaNoteEntry note;
    if (!ReadNoteRecord(walk.NotesFile, walk.CurrentLine, note)) return false;
    MakeNoteFindData(note, record);
  }
  return true;
}

bool ListFirstEntry(TWalkState& walk, TFindData& record) {
  walk.ListingDepth = walk.FolderDepth;
  switch (ScanToNextEntry(walk)) {
    case TScanResult::Entry:
      return TakeEntry(walk, record);
    case TScanResult::FolderEnd:  // an empty folder
      LeaveFolder(walk);
      return false;
    case TScanResult::FileEnd:
      break;
  }
  return false;
}

// After a subfolder was returned, reads through all of it up to the "-" that
// closes it, and one line further. That line is kept when it is the listed
// folder's next entry or its end.
bool StepOverReturnedFolder(TWalkState& walk) {
  while (walk.CurrentPath != walk.ListingPath) {
    if (AtEndOfFile(walk.NotesFile)) return false;
    if (walk.CurrentLine == kFolderLine) {
      TOperaNoteDir folder;
      if (!EnterFolder(walk, folder)) return false;
    } else if (walk.CurrentLine == kFolderEndLine) {
      LeaveFolder(walk);
    }
    if (!ReadNextLine(walk)) return false;
  }
  if (!IsListedKind(walk.CurrentLine) && walk.CurrentLine != kFolderEndLine) walk.CurrentLine = " ";
  return true;
}

// A returned subfolder whose path equals the listed one (an empty name under
// the root) is read through until the walk is back at the listed depth.
bool ReturnToListingDepth(TWalkState& walk) {
  while (walk.FolderDepth != walk.ListingDepth) {
    if (!ReadNextLine(walk) || AtEndOfFile(walk.NotesFile)) return false;
    if (walk.CurrentLine == kFolderLine) {
      TOperaNoteDir folder;
      if (!EnterFolder(walk, folder)) return false;
    } else if (walk.CurrentLine == kFolderEndLine) {
      LeaveFolder(walk);
      walk.CurrentLine = " ";  // this "-" closed the subfolder, not the listed folder
    }
  }
  return true;
}

}  // namespace

bool StartListing(TWalkState& walk, std::string_view path, TFindData& record) {
  ReturnToRoot(walk);
  walk.ListingPath = path;
  bool listed = OpenNotes(walk) && SkipToFirstEntry(walk.NotesFile, walk.CurrentLine) &&
                WalkToFolder(walk, path) && ListFirstEntry(walk, record);
  if (!listed) CloseNotes(walk);
  return listed;
}

bool ContinueListing(TWalkState& walk, TFindData& record) {
  if (AtEndOfFile(walk.NotesFile)) return false;
  return StepOverReturnedFolder(walk) && ReturnToListingDepth(walk) &&
         ScanToNextEntry(walk) == TScanResult::Entry && TakeEntry(walk, record);
}

void EndListing(TWalkState& walk) {
  CloseNotes(walk);
  walk.FolderDepth = 0;
  ReturnToRoot(walk);
}
