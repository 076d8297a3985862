// Start-up at library load, and the release at unload.
#include "VELNOR_WFX/startup.h"

#include "VELNOR_WFX/plugin_state.h"
#include "VELNOR_WFX/settings.h"
#include "platform/library_entry.h"
#include "platform/platform.h"

namespace {
constexpr const char* kHostWindowClass = "TTOTAL_CMD";
}  // namespace

void* FindHostWindow() { return platform::FindTopLevelWindow(kHostWindowClass); }

// Nothing here may throw into the loader: a failed start-up leaves the path
// empty, and every tree operation then fails in its own way.
void OnLibraryLoad() {
  try {
    UseSettings(LoadSettings(platform::ModulePath()));
  } catch (...) {
  }
}

// Releases the model, the listings and a notes file held open.
void OnLibraryUnload() {
  try {
    ResetPluginState({}, {});
  } catch (...) {
  }
}
