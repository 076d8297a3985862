// Where the notes file is: the path the settings name, written the way users
// write paths, or else the first of the browser's usual places that holds it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

// What a path is resolved against: how paths are written, the environment's
// variables (nothing when one is not set) and whether a file exists. The
// plugin uses the system's; tests give their own.
struct TPathEnvironment {
  platform::TPathSyntax syntax = platform::TPathSyntax::Windows;
  std::function<std::optional<std::string>(std::string_view name)> variable;
  std::function<bool(const std::string& path)> fileExists;
};

TPathEnvironment SystemPathEnvironment();

// The notes file's path, in UTF-8. A setting that is not empty names it,
// whether or not the file exists: its variables are expanded (Windows:
// %NAME%; POSIX: $NAME, ${NAME} and a leading "~/"; a variable that is not
// set stays as written), and a relative path is taken from `pluginFolder`.
// Without one, the browser's usual places for this syntax are tried in turn
// and the first that holds a file wins; "" when none does.
std::string ResolveNotesPath(const std::optional<std::string>& setting, std::string_view pluginFolder,
                             const TPathEnvironment& environment);

// The browser's usual places for this syntax, expanded, most likely first;
// those whose variables are not set are left out.
std::vector<std::string> UsualNotesPlaces(std::string_view pluginFolder, const TPathEnvironment& environment);
