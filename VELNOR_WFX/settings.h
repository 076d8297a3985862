// The plugin's settings: the settings file beside the library, section
// [main], read on the plugin's first use and parsed into one record.
#pragma once

#include <string>
#include <string_view>

#include "PLUGIN_Main/plugin_settings.h"
#include "VELNOR_WFX/notes_path.h"

// The settings of the library at `libraryPath` (UTF-8): its settings file
// read, the notes file found.
TSettings LoadSettings(std::string_view libraryPath);

// The settings that `text`, a settings file's text ("" for no file), gives,
// the notes file found from `pluginFolder` in `environment`. Reads nothing
// else: every setting is parsed here.
TSettings ParseSettings(std::string_view text, std::string_view pluginFolder, const TPathEnvironment& environment);

// The settings file of a library: its path with the extension of its file
// name replaced by ".ini" (appended when the name has none).
std::string SettingsPathFor(std::string_view libraryPath);
