// The entry points the file manager calls. Each one is a thin shell around a
// routine of PLUGIN_Main: it checks its arguments, runs the routine on the
// plugin's walk state and turns every failure, exceptions included, into the
// result the host expects.
#include "VELNOR_WFX/VELNOR_WFX.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "PLUGIN_Main/download.h"
#include "PLUGIN_Main/listing.h"
#include "PLUGIN_Main/properties.h"
#include "VELNOR_WFX/plugin_state.h"
#include "VELNOR_WFX/startup.h"
#include "platform/platform.h"

#if defined(__clang__) && __clang_major__ < 15 && defined(__GLIBCXX__)
// Clang 14 cannot constant-initialise a libstdc++ std::string (the fuzz
// build); the state is then built before any load-time code can use it.
__attribute__((init_priority(101))) TWalkState Walk;
#else
constinit TWalkState Walk;
#endif

namespace {

constexpr std::string_view kDefaultRootName = "Velnor";
constexpr std::u16string_view kInstalledText = u"Installation succeful";
constexpr std::u16string_view kInstalledCaption = u"Information";
constexpr unsigned kInstalledBoxStyle = 0x40;  // an information icon and an OK button
constexpr std::string_view kPropertiesVerb = "properties";
constexpr std::string_view kContentFieldName = "test";

// What FsInit hands over; kept, never called.
struct THostLink {
  int PluginNumber = 0;
  TProgressProc Progress = nullptr;
  TLogProc Log = nullptr;
  TRequestProc Request = nullptr;
};
THostLink Host;

// Runs `body`; an exception becomes `failure` so that none reaches the host.
template <typename TResult, typename TBody>
TResult Guarded(TResult failure, TBody body) {
  try {
    return body();
  } catch (...) {
    return failure;
  }
}

// Copies `text` into a host buffer of `size` bytes, cut to fit, zero-terminated.
void CopyToBuffer(std::string_view text, char* buffer, int size) {
  if (buffer == nullptr || size < 1) return;
  std::size_t length = std::min(text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
}

}  // namespace

extern "C" {

int VELNOR_CALL FsInit(int pluginNumber, TProgressProc progress, TLogProc log, TRequestProc request) {
  Host = {pluginNumber, progress, log, request};
  return 0;
}

HANDLE VELNOR_CALL FsFindFirst(char* path, TFindData* findData) {
  bool listed = Guarded(false, [&] { return path && findData && StartListing(Walk, path, *findData); });
  if (listed) return kListingHandle;
  CloseNotes(Walk);
  platform::SetLastErrorCode(kErrorNoMoreFiles);
  return kNoListing;
}

BOOL VELNOR_CALL FsFindNext(HANDLE, TFindData* findData) {
  bool filled = Guarded(false, [&] { return findData && ContinueListing(Walk, *findData); });
  return filled ? kEntryFilled : kNoMoreEntries;
}

int VELNOR_CALL FsFindClose(HANDLE) {
  Guarded(false, [] {
    EndListing(Walk);
    return true;
  });
  return 0;
}

int VELNOR_CALL FsGetFile(char* remoteName, char* localName, int copyFlags, TRemoteInfo*) {
  TFileResult result = Guarded(kFileFailed, [&] {
    return remoteName && localName ? DownloadNote(Walk, remoteName, localName, copyFlags) : kFileFailed;
  });
  if (result == kFileFailed) {
    CloseNotes(Walk);
    platform::SetLastErrorCode(kErrorNoMoreFiles);
  }
  return result;
}

int VELNOR_CALL FsExecuteFile(HWND ownerWindow, char* remoteName, char* verb) {
  Guarded(false, [&] {
    if (remoteName && verb && verb == kPropertiesVerb) ShowNoteProperties(Walk, remoteName, ownerWindow);
    return true;
  });
  CloseNotes(Walk);
  return 0;  // "open" and every other verb do nothing
}

void VELNOR_CALL FsStatusInfo(char*, int startOrEnd, int operation) {
  Guarded(false, [&] {
    TrackDownloadOperation(Walk, startOrEnd, operation);
    return true;
  });
}

void VELNOR_CALL FsGetDefRootName(char* name, int size) {
  CopyToBuffer(kDefaultRootName, name, size);
  Guarded(false, [] {
    platform::ShowMessageBox(FindHostWindow(), kInstalledText, kInstalledCaption, kInstalledBoxStyle);
    return true;
  });
}

BOOL VELNOR_CALL FsDeleteFile(char*) { return 0; }  // the tree is read-only: nothing is ever deleted

int VELNOR_CALL FsContentGetSupportedField(int fieldIndex, char* fieldName, char*, int size) {
  if (fieldIndex != 0) return kFieldTypeNone;
  CopyToBuffer(kContentFieldName, fieldName, size);
  return kFieldTypeText;
}

}  // extern "C"
