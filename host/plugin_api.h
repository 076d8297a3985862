// The plugin as the host program sees it: a loaded library and the entry
// points it exports, called the way the file manager calls them.
#pragma once

#include <string>

#include "PLUGIN_Types/plugin_types.h"
#include "VELNOR_WFX/VELNOR_WFX.h"
#include "host/host_system.h"
#include "velnor_exports.h"

// One pointer for each entry point of the plugin's export list on this
// system (velnor_exports.h, made from VELNOR_WFX/exports.list), of the type
// that VELNOR_WFX.h declares for it, and named as it is.
struct TPluginApi {
  TLibrary library = nullptr;
#define VELNOR_ENTRY_POINTER(name) decltype(&::name) name = nullptr;
  VELNOR_FOR_EACH_EXPORT(VELNOR_ENTRY_POINTER)
#undef VELNOR_ENTRY_POINTER
  bool unicode = false;  // the Unicode set is called, not the ANSI one
};

// Loads the library at `path` and resolves every entry point of the list.
// Like a Unicode file manager it calls the Unicode set, unless `ansiOnly`.
// On failure `error` says what is missing.
bool LoadPlugin(const std::wstring& path, bool ansiOnly, TPluginApi& api, std::string& error);

// FsInit (or FsInitW) with callbacks that report what the plugin calls back.
void InitPlugin(const TPluginApi& api);
