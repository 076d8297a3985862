// Start-up on first use, and the release at unload.
#include "VELNOR_WFX/startup.h"

#include "VELNOR_WFX/plugin_state.h"
#include "VELNOR_WFX/settings.h"
#include "platform/platform.h"

namespace {

// Releases the model, the listings and a notes file held open. Nothing is
// held before the start-up, so the platform is handed this there.
void ReleaseEverything() {
  try {
    PutSettingsInForce(TSettings{});
  } catch (...) {
  }
}

}  // namespace

// Not while the library loads: Windows runs a library's start-up under its
// loader's lock, where reading files and the environment is unsafe, and
// nothing the host waits for while it loads the plugin should wait on a
// file. A start-up that fails is not tried again: the path stays empty, and
// every tree operation then fails in its own way.
void StartOnFirstUse(TPluginState& state) {
  if (state.started) return;
  state.started = true;
  platform::ReleaseAtUnload(&ReleaseEverything);
  PutSettingsInForce(LoadSettings(platform::ModulePath()));
}
