// FsStatusInfo's bracket around the operations that download notes.
#include "PLUGIN_Main/download_operations.h"

#include "PLUGIN_Types/plugin_types.h"

namespace {

// Operations that download notes one after another: copies of one or of
// several files (also in a background thread), and searches in note texts,
// for which the host downloads every candidate.
bool DownloadsNotes(int operation) {
  return operation == kOperationGetSingle || operation == kOperationGetMultiple ||
         operation == kOperationGetMultipleInThread || operation == kOperationSearchText;
}

}  // namespace

void TrackOperation(TNotesSource& source, int startOrEnd, int operation) {
  if (!DownloadsNotes(operation)) return;
  if (startOrEnd == kStatusStart) StartDownloadOperation(source);
  else if (startOrEnd == kStatusEnd) EndDownloadOperation(source);
}
