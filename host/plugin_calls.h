// The plugin's entry points with UTF-16 names and paths, converted to and
// from the ANSI code page for the ANSI entry points.
#pragma once

#include <cstdint>
#include <string>

#include "host/plugin_api.h"

struct TEntry {
  bool folder = false;
  std::uint32_t size = 0;
  FILETIME lastWrite{};
  std::wstring name;
};

// kNoListing when the folder is empty or unknown.
HANDLE PluginFindFirst(const TPluginApi& api, const std::wstring& path, TEntry& entry);
bool PluginFindNext(const TPluginApi& api, HANDLE listing, TEntry& entry);
void PluginFindClose(const TPluginApi& api, HANDLE listing);
int PluginGetFile(const TPluginApi& api, const std::wstring& remote, const std::wstring& local, int flags);
void PluginStatusInfo(const TPluginApi& api, const std::wstring& remoteFolder, int startOrEnd, int operation);
void PluginExecuteFile(const TPluginApi& api, HWND owner, const std::wstring& remote, const std::wstring& verb);
std::wstring PluginDefaultRootName(const TPluginApi& api);
