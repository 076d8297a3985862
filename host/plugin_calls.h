// The plugin's entry points with wide names and paths, converted to UTF-16
// for the Unicode entry points and to the ANSI code page for the ANSI ones.
// Remote paths may be written with "/" or "\"; the plugin gets them with the
// separator of the file manager of the system.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/plugin_api.h"

struct TEntry {
  bool folder = false;
  std::uint64_t size = 0;  // both halves of the record's size field
  FILETIME lastWrite{};
  std::wstring name;
};

// kNoListing when the folder is empty or unknown.
HANDLE PluginFindFirst(const TPluginApi& api, const std::wstring& path, TEntry& entry);
bool PluginFindNext(const TPluginApi& api, HANDLE listing, TEntry& entry);
void PluginFindClose(const TPluginApi& api, HANDLE listing);
int PluginGetFile(const TPluginApi& api, const std::wstring& remote, const std::wstring& local, int flags);
void PluginStatusInfo(const TPluginApi& api, const std::wstring& remoteFolder, int startOrEnd, int operation);
int PluginExecuteFile(const TPluginApi& api, HWND owner, const std::wstring& remote, const std::wstring& verb);

// A content field as the plugin declares it, and an entry's value of it.
struct TFieldInfo {
  std::wstring name;
  int type = 0;
};
struct TFieldValue {
  int result = 0;      // the type written, or the plugin's "no value" result
  std::wstring text;   // the value, as text
};
std::vector<TFieldInfo> PluginFields(const TPluginApi& api);
TFieldValue PluginFieldValue(const TPluginApi& api, const std::wstring& remote, int index);

// The plugin's default column view: contents, headers, widths and options.
std::vector<std::wstring> PluginDefaultView(const TPluginApi& api);
std::wstring PluginDefaultRootName(const TPluginApi& api);
