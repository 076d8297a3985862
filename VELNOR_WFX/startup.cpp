// Start-up at library load, and the release at unload.
#include "VELNOR_WFX/startup.h"

#include "VELNOR_WFX/plugin_state.h"
#include "platform/library_entry.h"
#include "platform/platform.h"
#include "tag_types/characters.h"

namespace {

constexpr const char* kSettingsSection = "main";
constexpr const char* kNotesKey = "notes";
constexpr std::size_t kNotesValueBuffer = 256;
constexpr std::u16string_view kDefaultNoteExtension = u".txt";
constexpr const char* kHostWindowClass = "TTOTAL_CMD";

// Where the file name of a path starts: after its last "\" or "/".
std::size_t FileNameStart(std::string_view path) {
  std::size_t start = 0;
  for (std::size_t at = 0; at < path.size(); at += CharacterLength(path, at)) {
    if (path[at] == '\\' || path[at] == '/') start = at + 1;
  }
  return start;
}

}  // namespace

std::string SettingsPathFor(std::string_view libraryPath) {
  std::size_t nameStart = FileNameStart(libraryPath);
  std::size_t extension = libraryPath.rfind('.');
  bool hasExtension = extension != std::string_view::npos && extension >= nameStart;
  return std::string(libraryPath.substr(0, hasExtension ? extension : libraryPath.size())) + ".ini";
}

void LoadSettings(std::string_view libraryPath) {
  std::string settingsPath = SettingsPathFor(libraryPath);
  ResetPluginState(platform::ReadIniString(settingsPath, kSettingsSection, kNotesKey, kNotesValueBuffer),
                   std::u16string(kDefaultNoteExtension));
}

void* FindHostWindow() { return platform::FindTopLevelWindow(kHostWindowClass); }

// Nothing here may throw into the loader: a failed start-up leaves the path
// empty, and every tree operation then fails in its own way.
void OnLibraryLoad() {
  try {
    LoadSettings(platform::ModulePath());
  } catch (...) {
  }
}

// Releases the model, the listings and a notes file held open.
void OnLibraryUnload() {
  try {
    ResetPluginState({}, {});
  } catch (...) {
  }
}
