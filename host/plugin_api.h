// The plugin as the host program sees it: a loaded library and the entry
// points it exports, called the way the file manager calls them.
#pragma once

#include <string>

#include "PLUGIN_Types/plugin_types.h"
#include "host/host_system.h"

struct TPluginApi {
  TLibrary library = nullptr;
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
  // Content fields, when the plugin has them.
  int(VELNOR_CALL* FsContentGetValue)(char*, int, int, void*, int, int) = nullptr;
  BOOL(VELNOR_CALL* FsContentGetDefaultView)(char*, char*, char*, char*, int) = nullptr;
  int(VELNOR_CALL* FsContentGetValueW)(TWideChar*, int, int, void*, int, int) = nullptr;
  BOOL(VELNOR_CALL* FsContentGetDefaultViewW)(TWideChar*, TWideChar*, TWideChar*, TWideChar*, int) = nullptr;
  // The Unicode set, used instead of the ANSI one when the plugin has it all.
  int(VELNOR_CALL* FsInitW)(int, TProgressProcW, TLogProcW, TRequestProcW) = nullptr;
  HANDLE(VELNOR_CALL* FsFindFirstW)(TWideChar*, TFindDataW*) = nullptr;
  BOOL(VELNOR_CALL* FsFindNextW)(HANDLE, TFindDataW*) = nullptr;
  int(VELNOR_CALL* FsGetFileW)(TWideChar*, TWideChar*, int, TRemoteInfo*) = nullptr;
  int(VELNOR_CALL* FsExecuteFileW)(HWND, TWideChar*, TWideChar*) = nullptr;
  void(VELNOR_CALL* FsStatusInfoW)(TWideChar*, int, int) = nullptr;
  BOOL(VELNOR_CALL* FsDeleteFileW)(TWideChar*) = nullptr;
  bool unicode = false;
};

// Loads the library at `path` and resolves every entry point. As the file
// manager does, it uses the Unicode set when the plugin exports all of it,
// unless `ansiOnly`. On failure `error` says what is missing.
bool LoadPlugin(const std::wstring& path, bool ansiOnly, TPluginApi& api, std::string& error);

// FsInit (or FsInitW) with callbacks that report what the plugin calls back.
void InitPlugin(const TPluginApi& api);
