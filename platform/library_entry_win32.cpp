// Library load and unload on Windows.
#include <windows.h>

#include <atomic>

#include "platform/platform.h"

namespace {
std::atomic<void (*)()> releaseAtUnload{nullptr};
}  // namespace

void platform::ReleaseAtUnload(void (*release)()) { releaseAtUnload = release; }

// Threads of the host that start or end run nothing of the plugin, and the
// load itself nothing but that. At the process's end (`exiting` set) the
// other threads are gone, perhaps in the middle of a call that holds the
// plugin's lock, and the system closes every handle: nothing is released
// then; only a library the host lets go of releases what it holds.
extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID exiting) {
  if (reason == DLL_PROCESS_ATTACH) {
    ::DisableThreadLibraryCalls(module);
  } else if (reason == DLL_PROCESS_DETACH && exiting == nullptr) {
    if (void (*release)() = releaseAtUnload.load()) release();
  }
  return TRUE;
}
