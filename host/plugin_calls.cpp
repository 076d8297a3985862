// The plugin's entry points with UTF-16 names and paths.
#include "host/plugin_calls.h"

#include "host/text.h"

namespace {

TEntry EntryFrom(const TFindData& record) {
  return {(record.dwFileAttributes & kDirectoryAttribute) != 0, record.nFileSizeLow, record.ftLastWriteTime,
          WideFromAnsi(record.cFileName)};
}

}  // namespace

HANDLE PluginFindFirst(const TPluginApi& api, const std::wstring& path, TEntry& entry) {
  std::string ansiPath = AnsiFromWide(path);
  TFindData record{};
  HANDLE listing = api.FsFindFirst(ansiPath.data(), &record);
  if (listing != kNoListing) entry = EntryFrom(record);
  return listing;
}

bool PluginFindNext(const TPluginApi& api, HANDLE listing, TEntry& entry) {
  TFindData record{};
  if (api.FsFindNext(listing, &record) == FALSE) return false;
  entry = EntryFrom(record);
  return true;
}

void PluginFindClose(const TPluginApi& api, HANDLE listing) { api.FsFindClose(listing); }

int PluginGetFile(const TPluginApi& api, const std::wstring& remote, const std::wstring& local, int flags) {
  std::string ansiRemote = AnsiFromWide(remote), ansiLocal = AnsiFromWide(local);
  return api.FsGetFile(ansiRemote.data(), ansiLocal.data(), flags, nullptr);
}

void PluginStatusInfo(const TPluginApi& api, const std::wstring& remoteFolder, int startOrEnd, int operation) {
  std::string ansiFolder = AnsiFromWide(remoteFolder);
  api.FsStatusInfo(ansiFolder.data(), startOrEnd, operation);
}

void PluginExecuteFile(const TPluginApi& api, HWND owner, const std::wstring& remote, const std::wstring& verb) {
  std::string ansiRemote = AnsiFromWide(remote), ansiVerb = AnsiFromWide(verb);
  api.FsExecuteFile(owner, ansiRemote.data(), ansiVerb.data());
}

std::wstring PluginDefaultRootName(const TPluginApi& api) {
  char name[MAX_PATH] = {};
  api.FsGetDefRootName(name, sizeof name);
  return WideFromAnsi(name);
}
