// Start-up on the first call that needs the settings, which also hands the
// platform what the plugin releases when it is unloaded.
#pragma once

struct TPluginState;

// Reads the settings file, once, and points the plugin at the notes file it
// names; `state` is locked by the caller.
void StartOnFirstUse(TPluginState& state);
