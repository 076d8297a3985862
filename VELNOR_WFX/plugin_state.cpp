// The plugin's one state.
#include "VELNOR_WFX/plugin_state.h"

TPluginState& PluginState() {
  static TPluginState state;
  return state;
}

void PutSettingsInForce(TSettings settings) {
  TPluginState& state = PluginState();
  // Already held when StartOnFirstUse calls this, so the mutex must be recursive.
  std::lock_guard lock(state.lock);
  // Keeps a later StartOnFirstUse from replacing settings given directly with those of the file.
  state.started = true;
  ResetNotesSource(state.notes);
  state.notes.settings = std::move(settings);
  state.listings = TListings{};
}
