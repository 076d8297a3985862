// The plugin's settings, read from the settings file beside the library.
#include "VELNOR_WFX/settings.h"

#include "VELNOR_WFX/ini_file.h"
#include "VELNOR_WFX/plugin_state.h"
#include "platform/platform.h"
#include "tag_types/utf.h"

namespace {

constexpr std::string_view kSection = "main";
constexpr std::string_view kNotesKey = "notes";
constexpr std::string_view kExtensionKey = "extension";
// Far beyond any settings file; a file this large is not one.
constexpr std::size_t kSettingsFileLimit = 1024 * 1024;

// Where the file name of a path starts: after its last "\" or "/". In UTF-8
// neither byte occurs inside a character.
std::size_t FileNameStart(std::string_view path) {
  std::size_t separator = path.find_last_of("\\/");
  return separator == std::string_view::npos ? 0 : separator + 1;
}

// The extension as written, with a "." put before it when it has none; the
// default when the key is missing.
std::string ExtensionFrom(const std::optional<std::string>& value) {
  if (!value) return TSettings{}.extension;
  if (value->empty() || value->starts_with('.')) return *value;
  return "." + *value;
}

}  // namespace

TSettings LoadSettings(std::string_view libraryPath) {
  std::optional<std::string> fileBytes;
  if (!libraryPath.empty()) fileBytes = platform::ReadSmallFile(SettingsPathFor(libraryPath), kSettingsFileLimit);
  return SettingsFrom(fileBytes, libraryPath, SystemPathEnvironment());
}

TSettings SettingsFrom(const std::optional<std::string>& fileBytes, std::string_view libraryPath,
                       const TPathEnvironment& environment) {
  std::string text = fileBytes ? IniFileText(*fileBytes) : std::string();
  std::string_view pluginFolder = libraryPath.substr(0, FileNameStart(libraryPath));
  TSettings settings;
  settings.notesPath = ResolveNotesPath(IniValue(text, kSection, kNotesKey), pluginFolder, environment);
  settings.extension = ExtensionFrom(IniValue(text, kSection, kExtensionKey));
  return settings;
}

std::string SettingsPathFor(std::string_view libraryPath) {
  std::size_t nameStart = FileNameStart(libraryPath);
  std::size_t extension = libraryPath.rfind('.');
  bool hasExtension = extension != std::string_view::npos && extension >= nameStart;
  return std::string(libraryPath.substr(0, hasExtension ? extension : libraryPath.size())) + ".ini";
}

// --- The settings in force ---

void UseSettings(const TSettings& settings) { ResetPluginState(settings.notesPath, DecodeUtf8(settings.extension)); }
