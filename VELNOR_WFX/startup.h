// Start-up on the first call that needs the settings, the release at unload
// (platform/library_entry.h), and the window that owns the plugin's message
// boxes.
#pragma once

struct TPluginState;

// Reads the settings file, once, and points the plugin at the notes file it
// names; `state` is locked by the caller.
void StartOnFirstUse(TPluginState& state);

// The file manager's main window, which owns the plugin's message boxes;
// nullptr when there is none.
void* FindHostWindow();
