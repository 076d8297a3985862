// The plugin's one state.
#include "VELNOR_WFX/plugin_state.h"

TPluginState& PluginState() {
  static TPluginState state;
  return state;
}

void ResetPluginState(std::string notesPath, std::u16string noteExtension, TNoteHeader header) {
  TPluginState& state = PluginState();
  std::lock_guard lock(state.lock);
  state.started = true;
  ResetNotesSource(state.notes);
  state.notes.path = std::move(notesPath);
  state.notes.noteExtension = std::move(noteExtension);
  state.notes.header = header;
  state.listings = TListings{};
}
