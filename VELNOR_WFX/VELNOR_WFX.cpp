// The entry points the file manager calls. Each one is a thin shell around a
// routine of PLUGIN_Main: it checks its arguments, runs the routine on the
// plugin's walk state and turns every failure, exceptions included, into the
// result the host expects.
#include "VELNOR_WFX/VELNOR_WFX.h"

#include "PLUGIN_Main/listing.h"
#include "PLUGIN_Types/plugin_types.h"
#include "VELNOR_WFX/plugin_state.h"
#include "platform/platform.h"

TWalkState Walk;

namespace {

// Runs `body`; an exception becomes `failure` so that none reaches the host.
template <typename TResult, typename TBody>
TResult Guarded(TResult failure, TBody body) {
  try {
    return body();
  } catch (...) {
    return failure;
  }
}

HANDLE FailListing() {
  CloseNotes(Walk);
  platform::SetLastErrorCode(kErrorNoMoreFiles);
  return kNoListing;
}

}  // namespace

extern "C" {

int VELNOR_CALL FsInit(int, TProgressProc, TLogProc, TRequestProc) { return 0; }

HANDLE VELNOR_CALL FsFindFirst(char* path, TFindData* findData) {
  HANDLE handle = Guarded(kNoListing, [&] {
    bool listed = path && findData && StartListing(Walk, path, *findData);
    return listed ? kListingHandle : kNoListing;
  });
  return handle == kNoListing ? FailListing() : handle;
}

BOOL VELNOR_CALL FsFindNext(HANDLE, TFindData* findData) {
  return Guarded(kNoMoreEntries, [&] {
    return findData && ContinueListing(Walk, *findData) ? kEntryFilled : kNoMoreEntries;
  });
}

int VELNOR_CALL FsFindClose(HANDLE) {
  return Guarded(0, [] {
    EndListing(Walk);
    return 0;
  });
}

int VELNOR_CALL FsGetFile(char*, char*, int, TRemoteInfo*) {
  platform::SetLastErrorCode(kErrorNoMoreFiles);
  return kFileFailed;
}

int VELNOR_CALL FsExecuteFile(HWND, char*, char*) { return 0; }

void VELNOR_CALL FsStatusInfo(char*, int, int) {}

void VELNOR_CALL FsGetDefRootName(char* name, int size) {
  if (name && size > 0) name[0] = '\0';
}

BOOL VELNOR_CALL FsDeleteFile(char*) { return 0; }

int VELNOR_CALL FsContentGetSupportedField(int, char*, char*, int) { return kFieldTypeNone; }

}  // extern "C"
