// The plugin's settings: the settings file beside the library, section
// [main], read once when the library is loaded.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "PLUGIN_Main/notes_source.h"
#include "VELNOR_WFX/notes_path.h"

struct TSettings {
  std::string notesPath;           // UTF-8; "" when none is named or found
  std::string extension = ".txt";  // what shown and copied notes end in; "" for nothing
  TNoteHeader header = TNoteHeader::None;  // what copied notes start with
};

// The settings of the library at `libraryPath` (UTF-8): its settings file
// read, the notes file found.
TSettings LoadSettings(std::string_view libraryPath);

// The same from the settings file's bytes (nothing when there is no file),
// with the environment given.
TSettings SettingsFrom(const std::optional<std::string>& fileBytes, std::string_view libraryPath,
                       const TPathEnvironment& environment);

// The settings file of a library: its path with the extension of its file
// name replaced by ".ini" (appended when the name has none).
std::string SettingsPathFor(std::string_view libraryPath);

// --- The settings in force ---

// Makes `settings` the plugin's: the tree is read from the notes file they
// name, every note's shown name ends in their extension, and every copied
// note starts with their header.
void UseSettings(const TSettings& settings);
