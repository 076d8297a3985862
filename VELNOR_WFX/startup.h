// Start-up at library load: where the plugin finds its settings and the
// notes file.
#pragma once

#include <string>
#include <string_view>

// The settings file of a library: its path with the extension of its file
// name replaced by ".ini" (appended when the name has none).
std::string SettingsPathFor(std::string_view libraryPath);

// Reads the notes file's path from the settings file of the library at
// `libraryPath` into the plugin's state.
void LoadSettings(std::string_view libraryPath);

// The file manager's main window, which owns the plugin's message boxes;
// nullptr when there is none.
void* FindHostWindow();
