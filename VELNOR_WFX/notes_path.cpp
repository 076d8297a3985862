// Where the notes file is, from the setting, the variables of the
// environment and the plugin's own folder.
#include "VELNOR_WFX/notes_path.h"

#include <span>
#include <utility>

namespace {

using platform::TPathSyntax;

// Where the browser keeps its notes file, most likely first: its current
// profile folder, then that of older versions.
constexpr std::string_view kWindowsNotesLocations[] = {
    "%APPDATA%\\Opera\\Opera\\notes.adr",
    "%APPDATA%\\Opera\\Opera\\profile\\notes.adr",
};
constexpr std::string_view kPosixNotesLocations[] = {"~/.opera/notes.adr"};

// A path with its variables expanded.
struct TExpandedPath {
  std::string path;
  bool complete = true;  // every variable it names is set
};

TExpandedPath ResolvedPath(std::string_view path, std::string_view pluginFolder, const TPathEnvironment& environment);
TExpandedPath ExpandWindowsVariables(std::string_view path, const TPathEnvironment& environment);
TExpandedPath ExpandPosixVariables(std::string_view path, const TPathEnvironment& environment);
bool IsAbsolute(std::string_view path, TPathSyntax syntax);
bool EndsWithSeparator(std::string_view path, TPathSyntax syntax);

std::span<const std::string_view> UsualNotesLocations(TPathSyntax syntax) {
  if (syntax == TPathSyntax::Windows) return kWindowsNotesLocations;
  return kPosixNotesLocations;
}

}  // namespace

TPathEnvironment SystemPathEnvironment() {
  return {platform::PathSyntax(), platform::EnvironmentVariable, platform::FileExists};
}

std::string ResolveNotesPath(const std::optional<std::string>& setting, std::string_view pluginFolder,
                             const TPathEnvironment& environment) {
  if (setting && !setting->empty()) return ResolvedPath(*setting, pluginFolder, environment).path;
  for (const std::string& place : UsualNotesPlaces(pluginFolder, environment)) {
    if (environment.fileExists(place)) return place;
  }
  return {};
}

std::vector<std::string> UsualNotesPlaces(std::string_view pluginFolder, const TPathEnvironment& environment) {
  std::vector<std::string> places;
  for (std::string_view location : UsualNotesLocations(environment.syntax)) {
    TExpandedPath place = ResolvedPath(location, pluginFolder, environment);
    if (place.complete) places.push_back(std::move(place.path));
  }
  return places;
}

namespace {

// The path with its variables expanded, then joined to the plugin's folder
// when it is relative.
TExpandedPath ResolvedPath(std::string_view path, std::string_view pluginFolder, const TPathEnvironment& environment) {
  TExpandedPath expanded = environment.syntax == TPathSyntax::Windows ? ExpandWindowsVariables(path, environment)
                                                                      : ExpandPosixVariables(path, environment);
  if (IsAbsolute(expanded.path, environment.syntax) || pluginFolder.empty()) return expanded;
  std::string joined(pluginFolder);
  if (!EndsWithSeparator(pluginFolder, environment.syntax))
    joined += environment.syntax == TPathSyntax::Windows ? '\\' : '/';
  expanded.path = joined + expanded.path;
  return expanded;
}

// %NAME% is replaced by the variable's value. When it is not set, "%NAME"
// stays and the closing "%" may open the next name, as Windows expands.
TExpandedPath ExpandWindowsVariables(std::string_view path, const TPathEnvironment& environment) {
  TExpandedPath expanded;
  std::size_t at = 0;
  while (at < path.size()) {
    std::size_t open = path.find('%', at);
    std::size_t close = open == std::string_view::npos ? open : path.find('%', open + 1);
    if (close == std::string_view::npos) {
      expanded.path += path.substr(at);
      break;
    }
    expanded.path += path.substr(at, open - at);
    std::string_view name = path.substr(open + 1, close - open - 1);
    std::optional<std::string> value = name.empty() ? std::nullopt : environment.variable(name);
    if (value) {
      expanded.path += *value;
      at = close + 1;
    } else {
      expanded.path += path.substr(open, close - open);
      expanded.complete = expanded.complete && name.empty();
      at = close;
    }
  }
  return expanded;
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsNameStart(char c) { return IsAsciiLetter(c) || c == '_'; }
bool IsNamePart(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }

// The variable that a "$" at `dollar` names and where its reference ends:
// $NAME or ${NAME}. An empty name when the "$" names none.
std::pair<std::string_view, std::size_t> PosixVariableAt(std::string_view path, std::size_t dollar) {
  bool braced = dollar + 1 < path.size() && path[dollar + 1] == '{';
  std::size_t start = dollar + (braced ? 2 : 1), end = start;
  while (end < path.size() && (end == start ? IsNameStart(path[end]) : IsNamePart(path[end]))) ++end;
  if (braced && (end >= path.size() || path[end] != '}')) return {{}, dollar + 1};
  return {path.substr(start, end - start), braced ? end + 1 : end};
}

// A leading "~" or "~/" stands for $HOME; $NAME and ${NAME} for their
// variables. What is not set stays as written.
TExpandedPath ExpandPosixVariables(std::string_view path, const TPathEnvironment& environment) {
  TExpandedPath expanded;
  std::size_t at = 0;
  if (path == "~" || path.starts_with("~/")) {
    std::optional<std::string> home = environment.variable("HOME");
    if (home) {
      expanded.path = *home;
      at = 1;
    } else {
      expanded.complete = false;
    }
  }
  while (at < path.size()) {
    std::size_t dollar = path.find('$', at);
    expanded.path += path.substr(at, dollar - at);
    if (dollar == std::string_view::npos) break;
    auto [name, end] = PosixVariableAt(path, dollar);
    std::optional<std::string> value = name.empty() ? std::nullopt : environment.variable(name);
    if (value) expanded.path += *value;
    else expanded.path += path.substr(dollar, end - dollar);
    expanded.complete = expanded.complete && (value || name.empty());
    at = end;
  }
  return expanded;
}

// Windows: a drive ("C:") or a path from a root ("\..." and "\\server\...");
// POSIX: from "/".
bool IsAbsolute(std::string_view path, TPathSyntax syntax) {
  if (syntax == TPathSyntax::Posix) return path.starts_with('/');
  bool drive = path.size() >= 2 && path[1] == ':' && IsAsciiLetter(path[0]);
  return drive || path.starts_with('\\') || path.starts_with('/');
}

bool EndsWithSeparator(std::string_view path, TPathSyntax syntax) {
  return path.ends_with('/') || (syntax == TPathSyntax::Windows && path.ends_with('\\'));
}

}  // namespace
