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
    Walk.NotesFilePath.clear();
  }
}

// Releases the walk's texts, and a notes file that a listing left open.
void OnLibraryUnload() {
  try {
    CloseNotes(Walk);
    Walk = TWalkState{};
  } catch (...) {
  }
}
