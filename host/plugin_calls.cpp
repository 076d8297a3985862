// The plugin's entry points with UTF-16 names and paths: the Unicode set as
// it is, the ANSI set through the ANSI code page.
#include "host/plugin_calls.h"

#include "host/text.h"

namespace {

TEntry EntryFrom(const TFindData& record) {
  return {(record.dwFileAttributes & kDirectoryAttribute) != 0, record.nFileSizeLow, record.ftLastWriteTime,
          WideFromAnsi(record.cFileName)};
}

TEntry EntryFrom(const TFindDataW& record) {
  return {(record.dwFileAttributes & kDirectoryAttribute) != 0, record.nFileSizeLow, record.ftLastWriteTime,
          record.cFileName};
}

// A writable copy, as the entry points take non-const strings.
std::wstring Copy(const std::wstring& text) { return text; }

}  // namespace

HANDLE PluginFindFirst(const TPluginApi& api, const std::wstring& path, TEntry& entry) {
  if (api.unicode) {
    TFindDataW record{};
    std::wstring widePath = Copy(path);
    HANDLE listing = api.FsFindFirstW(widePath.data(), &record);
    if (listing != kNoListing) entry = EntryFrom(record);
    return listing;
  }
  std::string ansiPath = AnsiFromWide(path);
  TFindData record{};
  HANDLE listing = api.FsFindFirst(ansiPath.data(), &record);
  if (listing != kNoListing) entry = EntryFrom(record);
  return listing;
}

bool PluginFindNext(const TPluginApi& api, HANDLE listing, TEntry& entry) {
  if (api.unicode) {
    TFindDataW record{};
    if (api.FsFindNextW(listing, &record) == FALSE) return false;
    entry = EntryFrom(record);
    return true;
  }
  TFindData record{};
  if (api.FsFindNext(listing, &record) == FALSE) return false;
  entry = EntryFrom(record);
  return true;
}

void PluginFindClose(const TPluginApi& api, HANDLE listing) { api.FsFindClose(listing); }

int PluginGetFile(const TPluginApi& api, const std::wstring& remote, const std::wstring& local, int flags) {
  if (api.unicode) {
    std::wstring wideRemote = Copy(remote), wideLocal = Copy(local);
    return api.FsGetFileW(wideRemote.data(), wideLocal.data(), flags, nullptr);
  }
  std::string ansiRemote = AnsiFromWide(remote), ansiLocal = AnsiFromWide(local);
  return api.FsGetFile(ansiRemote.data(), ansiLocal.data(), flags, nullptr);
}

void PluginStatusInfo(const TPluginApi& api, const std::wstring& remoteFolder, int startOrEnd, int operation) {
  if (api.unicode) {
    std::wstring wideFolder = Copy(remoteFolder);
    api.FsStatusInfoW(wideFolder.data(), startOrEnd, operation);
    return;
  }
  std::string ansiFolder = AnsiFromWide(remoteFolder);
  api.FsStatusInfo(ansiFolder.data(), startOrEnd, operation);
}

void PluginExecuteFile(const TPluginApi& api, HWND owner, const std::wstring& remote, const std::wstring& verb) {
  if (api.unicode) {
    std::wstring wideRemote = Copy(remote), wideVerb = Copy(verb);
    api.FsExecuteFileW(owner, wideRemote.data(), wideVerb.data());
    return;
  }
  std::string ansiRemote = AnsiFromWide(remote), ansiVerb = AnsiFromWide(verb);
  api.FsExecuteFile(owner, ansiRemote.data(), ansiVerb.data());
}

// The root name has no Unicode twin.
std::wstring PluginDefaultRootName(const TPluginApi& api) {
  char name[MAX_PATH] = {};
  api.FsGetDefRootName(name, sizeof name);
  return WideFromAnsi(name);
}
