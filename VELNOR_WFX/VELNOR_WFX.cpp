// The entry points the file manager calls. Each one is a thin shell around a
// routine of PLUGIN_Main: it checks its arguments, runs the routine on the
// plugin's walk state and turns every failure, exceptions included, into the
// result the host expects.
#include "VELNOR_WFX/VELNOR_WFX.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "PLUGIN_Main/download.h"
#include "PLUGIN_Main/listing.h"
#include "PLUGIN_Main/properties.h"
#include "VELNOR_WFX/plugin_state.h"
#include "VELNOR_WFX/startup.h"
#include "platform/platform.h"
#include "tag_types/characters.h"

// Built before any other static object, so that the start-up at load finds
// it ready whatever order the linker gives the rest.
__attribute__((init_priority(101))) TWalkState Walk;

namespace {

constexpr std::string_view kDefaultRootName = "Velnor";
constexpr std::u16string_view kInstalledText = u"Installation succeful";
constexpr std::u16string_view kInstalledCaption = u"Information";
constexpr unsigned kInstalledBoxStyle = 0x40;  // an information icon and an OK button
template <typename TChar>
constexpr TChar kPropertiesVerbAs[] = {'p', 'r', 'o', 'p', 'e', 'r', 't', 'i', 'e', 's', 0};
constexpr std::string_view kContentFieldName = "test";

// What FsInit and FsInitW hand over; kept, never called.
struct THostLink {
  int PluginNumber = 0;
  TProgressProc Progress = nullptr;
  TLogProc Log = nullptr;
  TRequestProc Request = nullptr;
  TProgressProcW ProgressW = nullptr;
  TLogProcW LogW = nullptr;
  TRequestProcW RequestW = nullptr;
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

// A zero-terminated string from the host, ANSI or UTF-16.
std::string_view HostText(const char* text) { return text; }

std::u16string HostText(const TWideChar* text) {
  std::u16string copy;
  for (; *text != 0; ++text) copy += static_cast<char16_t>(*text);
  return copy;
}

// A remote path from the host in the plugin's own form, with "\" between
// folders whatever separator the host uses ("/" on Linux).
std::string RemotePath(const char* path) {
  std::string own(path);
  if (platform::kHostPathSeparator == '\\') return own;
  for (std::size_t at = 0; at < own.size(); at += CharacterLength(own, at)) {
    if (own[at] == platform::kHostPathSeparator) own[at] = '\\';
  }
  return own;
}

std::u16string RemotePath(const TWideChar* path) {
  std::u16string own = HostText(path);
  std::replace(own.begin(), own.end(), static_cast<char16_t>(platform::kHostPathSeparator), u'\\');
  return own;
}

template <typename THostChar>
using TFormOf = std::conditional_t<std::is_same_v<THostChar, char>, char, char16_t>;

template <typename THostChar, typename TRecord>
HANDLE FindFirst(const THostChar* path, TRecord* findData) {
  using TChar = TFormOf<THostChar>;
  bool listed = Guarded(false, [&] {
    return path && findData && StartListing<TChar>(Walk, std::basic_string_view<TChar>(RemotePath(path)), *findData);
  });
  if (listed) return kListingHandle;
  CloseNotes(Walk);
  platform::SetLastErrorCode(kErrorNoMoreFiles);
  return kNoListing;
}

template <typename TRecord>
BOOL FindNext(TRecord* findData) {
  bool filled = Guarded(false, [&] { return findData && ContinueListing(Walk, *findData); });
  return filled ? kEntryFilled : kNoMoreEntries;
}

template <typename THostChar>
int GetFile(const THostChar* remoteName, const THostChar* localName, int copyFlags) {
  using TChar = TFormOf<THostChar>;
  TFileResult result = Guarded(kFileFailed, [&] {
    if (!remoteName || !localName) return kFileFailed;
    return DownloadNote<TChar>(Walk, std::basic_string_view<TChar>(RemotePath(remoteName)),
                               std::basic_string<TChar>(HostText(localName)), copyFlags);
  });
  if (result == kFileFailed) {
    CloseNotes(Walk);
    platform::SetLastErrorCode(kErrorNoMoreFiles);
  }
  return result;
}

// "open" and every other verb but "properties" do nothing.
template <typename THostChar>
int ExecuteFile(HWND ownerWindow, const THostChar* remoteName, const THostChar* verb) {
  using TChar = TFormOf<THostChar>;
  Guarded(false, [&] {
    if (remoteName && verb && HostText(verb) == kPropertiesVerbAs<TChar>) {
      ShowNoteProperties<TChar>(Walk, std::basic_string_view<TChar>(RemotePath(remoteName)), ownerWindow);
    }
    return true;
  });
  CloseNotes(Walk);
  return 0;
}

void StatusInfo(int startOrEnd, int operation) {
  Guarded(false, [&] {
    TrackDownloadOperation(Walk, startOrEnd, operation);
    return true;
  });
}

}  // namespace

extern "C" {

int VELNOR_CALL FsInit(int pluginNumber, TProgressProc progress, TLogProc log, TRequestProc request) {
  Host.PluginNumber = pluginNumber;
  Host.Progress = progress;
  Host.Log = log;
  Host.Request = request;
  return 0;
}

HANDLE VELNOR_CALL FsFindFirst(char* path, TFindData* findData) { return FindFirst(path, findData); }

BOOL VELNOR_CALL FsFindNext(HANDLE, TFindData* findData) { return FindNext(findData); }

int VELNOR_CALL FsFindClose(HANDLE) {
  Guarded(false, [] {
    EndListing(Walk);
    return true;
  });
  return 0;
}

int VELNOR_CALL FsGetFile(char* remoteName, char* localName, int copyFlags, TRemoteInfo*) {
  return GetFile(remoteName, localName, copyFlags);
}

int VELNOR_CALL FsExecuteFile(HWND ownerWindow, char* remoteName, char* verb) {
  return ExecuteFile(ownerWindow, remoteName, verb);
}

void VELNOR_CALL FsStatusInfo(char*, int startOrEnd, int operation) { StatusInfo(startOrEnd, operation); }

void VELNOR_CALL FsGetDefRootName(char* name, int size) {
  CopyToBuffer(kDefaultRootName, name, size);
  Guarded(false, [] {
    platform::ShowMessageBox(FindHostWindow(), kInstalledText, kInstalledCaption, kInstalledBoxStyle);
    return true;
  });
}

BOOL VELNOR_CALL FsDeleteFile(char*) { return 0; }  // the tree is read-only: nothing is ever deleted

// The Unicode entry points: the same operations on UTF-16 names and paths.

int VELNOR_CALL FsInitW(int pluginNumber, TProgressProcW progress, TLogProcW log, TRequestProcW request) {
  Host.PluginNumber = pluginNumber;
  Host.ProgressW = progress;
  Host.LogW = log;
  Host.RequestW = request;
  return 0;
}

HANDLE VELNOR_CALL FsFindFirstW(TWideChar* path, TFindDataW* findData) { return FindFirst(path, findData); }

BOOL VELNOR_CALL FsFindNextW(HANDLE, TFindDataW* findData) { return FindNext(findData); }

int VELNOR_CALL FsGetFileW(TWideChar* remoteName, TWideChar* localName, int copyFlags, TRemoteInfo*) {
  return GetFile(remoteName, localName, copyFlags);
}

int VELNOR_CALL FsExecuteFileW(HWND ownerWindow, TWideChar* remoteName, TWideChar* verb) {
  return ExecuteFile(ownerWindow, remoteName, verb);
}

void VELNOR_CALL FsStatusInfoW(TWideChar*, int startOrEnd, int operation) { StatusInfo(startOrEnd, operation); }

BOOL VELNOR_CALL FsDeleteFileW(TWideChar*) { return 0; }

int VELNOR_CALL FsContentGetSupportedField(int fieldIndex, char* fieldName, char*, int size) {
  if (fieldIndex != 0) return kFieldTypeNone;
  CopyToBuffer(kContentFieldName, fieldName, size);
  return kFieldTypeText;
}

#ifndef _WIN32
// Boxes go through the host's own message box from now on. The function is
// copied: the host's structure need not outlive the call.
void VELNOR_CALL ExtensionInitialize(TExtensionStartupInfo* startupInfo) {
  Guarded(false, [&] {
    constexpr std::size_t kNeededSize = offsetof(TExtensionStartupInfo, MessageBox) + sizeof(void*);
    if (startupInfo != nullptr && startupInfo->StructSize >= kNeededSize) {
      platform::UseHostMessageBox(startupInfo->MessageBox);
    }
    return true;
  });
}
#endif

}  // extern "C"
