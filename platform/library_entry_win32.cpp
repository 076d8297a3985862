// Library load and unload on Windows, and the library's own path.
#include <windows.h>

#include "platform/library_entry.h"
#include "platform/platform.h"

namespace {
HMODULE pluginModule = nullptr;
}

namespace platform {

std::string ModulePath() {
  char path[MAX_PATH] = {};
  DWORD length = ::GetModuleFileNameA(pluginModule, path, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::string(path, length) : std::string();
}

}  // namespace platform

// Threads of the host that start or end run nothing of the plugin.
extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    pluginModule = module;
    ::DisableThreadLibraryCalls(module);
    OnLibraryLoad();
  } else if (reason == DLL_PROCESS_DETACH) {
    OnLibraryUnload();
  }
  return TRUE;
}
