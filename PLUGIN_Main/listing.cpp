// Folder listing: a cursor over the open notes file that hands the host one
// entry of a folder per call.
#include "PLUGIN_Main/listing.h"

#include "PLUGIN_Main/find_data.h"

namespace {

// Fills `record` from the entry on the line in hand. A folder is entered, so
// that the walk stands inside the folder it has just returned.
template <typename TRecord>
bool TakeEntry(TWalkState& walk, TRecord& record) {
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

template <typename TRecord>
bool ListFirstEntry(TWalkState& walk, TRecord& record) {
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

// Compares in the form the listing was started with.
bool StepBackIntoListedFolder(TWalkState& walk) {
  if (walk.ListingIsWide) return StepOutOfSubfolder<char16_t>(walk, walk.ListingPathW, walk.ListingDepth);
  return StepOutOfSubfolder<char>(walk, walk.ListingPath, walk.ListingDepth);
}

// The end, once reported, stays the end: after a malformed entry the walk
// would otherwise go on to the entries behind it.
template <typename TRecord>
bool ListNextEntry(TWalkState& walk, TRecord& record) {
  if (walk.ListingEnded || AtEndOfFile(walk.NotesFile)) return false;
  walk.ListingEnded =
      !(StepBackIntoListedFolder(walk) && ScanToNextEntry(walk) == TEntryScan::Entry && TakeEntry(walk, record));
  return !walk.ListingEnded;
}

}  // namespace

template <typename TChar>
bool StartListing(TWalkState& walk, std::basic_string_view<TChar> path, TFindDataAs<TChar>& record) {
  ReturnToRoot(walk);
  walk.ListingIsWide = std::is_same_v<TChar, char16_t>;
  walk.ListingPath.clear();
  walk.ListingPathW.clear();
  if constexpr (std::is_same_v<TChar, char>) walk.ListingPath = path;
  else walk.ListingPathW = path;
  walk.ListingEnded = false;
  bool listed = OpenNotes(walk) && SkipToFirstEntry(walk.NotesFile, walk.CurrentLine) &&
                WalkToFolder(walk, path) && ListFirstEntry(walk, record);
  if (!listed) CloseNotes(walk);
  return listed;
}

template bool StartListing<char>(TWalkState&, std::string_view, TFindData&);
template bool StartListing<char16_t>(TWalkState&, std::u16string_view, TFindDataW&);

bool ContinueListing(TWalkState& walk, TFindData& record) { return ListNextEntry(walk, record); }
bool ContinueListing(TWalkState& walk, TFindDataW& record) { return ListNextEntry(walk, record); }

void EndListing(TWalkState& walk) {
  CloseNotes(walk);
  walk.FolderDepth = 0;
  ReturnToRoot(walk);
}
