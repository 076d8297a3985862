// Folder listing: a cursor over the open notes file that hands the host one
// entry of a folder per call.
#include "PLUGIN_Main/listing.h"

#include "PLUGIN_Main/find_data.h"

namespace {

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
    case TEntryScan::Entry:
      return TakeEntry(walk, record);
    case TEntryScan::FolderEnd:  // an empty folder
      LeaveFolder(walk);
      return false;
    case TEntryScan::FileEnd:
      break;
  }
  return false;
}

}  // namespace

bool StartListing(TWalkState& walk, std::string_view path, TFindData& record) {
  ReturnToRoot(walk);
  walk.ListingPath = path;
  walk.ListingEnded = false;
  bool listed = OpenNotes(walk) && SkipToFirstEntry(walk.NotesFile, walk.CurrentLine) &&
                WalkToFolder(walk, path) && ListFirstEntry(walk, record);
  if (!listed) CloseNotes(walk);
  return listed;
}

// The end, once reported, stays the end: after a malformed entry the walk
// would otherwise go on to the entries behind it.
bool ContinueListing(TWalkState& walk, TFindData& record) {
  if (walk.ListingEnded || AtEndOfFile(walk.NotesFile)) return false;
  walk.ListingEnded = !(StepOutOfSubfolder(walk, walk.ListingPath, walk.ListingDepth) &&
                        ScanToNextEntry(walk) == TEntryScan::Entry && TakeEntry(walk, record));
  return !walk.ListingEnded;
}

void EndListing(TWalkState& walk) {
  CloseNotes(walk);
  walk.FolderDepth = 0;
  ReturnToRoot(walk);
}
