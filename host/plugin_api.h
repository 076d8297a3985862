// The plugin as the host program sees it: a loaded library and the entry
// points it exports, called the way the file manager calls them.
#pragma once

#include <windows.h>

#include <string>

#include "PLUGIN_Types/plugin_types.h"

struct TPluginApi {
  HMODULE library = nullptr;
  int(VELNOR_CALL* FsInit)(int, TProgressProc, TLogProc, TRequestProc) = nullptr;
  HANDLE(VELNOR_CALL* FsFindFirst)(char*, TFindData*) = nullptr;
  BOOL(VELNOR_CALL* FsFindNext)(HANDLE, TFindData*) = nullptr;
  int(VELNOR_CALL* FsFindClose)(HANDLE) = nullptr;
  int(VELNOR_CALL* FsGetFile)(char*, char*, int, TRemoteInfo*) = nullptr;
  int(VELNOR_CALL* FsExecuteFile)(HWND, char*, char*) = nullptr;
  void(VELNOR_CALL* FsStatusInfo)(char*, int, int) = nullptr;
  void(VELNOR_CALL* FsGetDefRootName)(char*, int) = nullptr;
  BOOL(VELNOR_CALL* FsDeleteFile)(char*) = nullptr;
  int(VELNOR_CALL* FsContentGetSupportedField)(int, char*, char*, int) = nullptr;
};

// Loads the library at `path` and resolves every entry point. On failure
// `error` says what is missing and the result is false.
bool LoadPlugin(const std::wstring& path, TPluginApi& api, std::string& error);

// FsInit with callbacks that report what the plugin calls back.
void InitPlugin(const TPluginApi& api);
