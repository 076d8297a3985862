// Library load and unload on Windows.
#include <windows.h>

#include "platform/library_entry.h"

// Threads of the host that start or end run nothing of the plugin, and the
// load itself nothing but that.
extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    ::DisableThreadLibraryCalls(module);
  } else if (reason == DLL_PROCESS_DETACH) {
    OnLibraryUnload();
  }
  return TRUE;
}
