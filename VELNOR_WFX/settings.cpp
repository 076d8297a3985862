// The plugin's settings, read from the settings file beside the library.
#include "VELNOR_WFX/settings.h"

#include <algorithm>
#include <optional>
#include <string>

#include "VELNOR_WFX/ini_file.h"
#include "platform/platform.h"
#include "tag_types/utf.h"

namespace {

constexpr std::string_view kSection = "main";

// The values of the keys of [main] as written; nothing for a missing key.
struct TWrittenSettings {
  std::optional<std::string> notes;
  std::optional<std::string> header;
  std::optional<std::string> extension;
  std::optional<std::string> size;
};

// Each key of [main] and the member its value goes to.
struct TSettingsKey {
  std::string_view name;
  std::optional<std::string> TWrittenSettings::*value;
};
constexpr TSettingsKey kSettingsKeys[] = {
    {"notes", &TWrittenSettings::notes},
    {"header", &TWrittenSettings::header},
    {"extension", &TWrittenSettings::extension},
    {"size", &TWrittenSettings::size},
};
// Markdown note apps read front matter from .md files.
constexpr std::u16string_view kFrontMatterExtension = u".md";
// Far beyond any settings file; a file this large is not one.
constexpr std::size_t kSettingsFileLimit = 1024 * 1024;

// Where the file name of a path starts: after its last "\" or "/". In UTF-8
// neither byte occurs inside a character.
std::size_t FileNameStart(std::string_view path) {
  std::size_t separator = path.find_last_of("\\/");
  return separator == std::string_view::npos ? 0 : separator + 1;
}

constexpr std::size_t kLongestExtension = 16;  // characters after the dot

// True for a character that a file name may hold on Windows and on Linux.
bool MayStandInAName(char32_t character) {
  constexpr std::u32string_view kNeverInNames = U"\\/:*?\"<>|";
  return character >= 0x20 && character != 0x7F && kNeverInNames.find(character) == std::u32string_view::npos;
}

// An extension that every note's name can end in, on both systems: a dot and
// 1 to 16 characters a file name may hold, neither only dots or spaces nor
// ending in one (Windows drops a name's trailing dots and spaces, and the
// copy would land under another name). Text that is not UTF-8 is none.
bool IsUsableExtension(std::string_view extension) {
  if (!extension.starts_with('.') || !IsWellFormedUtf8(extension)) return false;
  std::u32string characters = CodePointsOf(extension.substr(1));
  if (characters.empty() || characters.size() > kLongestExtension) return false;
  if (characters.back() == U'.' || characters.back() == U' ') return false;
  return std::all_of(characters.begin(), characters.end(), MayStandInAName);
}

// A key of the settings file taken into `written` when it is a key of
// [main] and the first of its name, as Windows takes the first.
void TakeKey(const TIniKey& key, TWrittenSettings& written) {
  if (!SameInAnyCase(key.section, kSection)) return;
  for (const TSettingsKey& known : kSettingsKeys) {
    std::optional<std::string>& value = written.*known.value;
    if (!value && SameInAnyCase(key.key, known.name)) value = std::string(key.value);
  }
}

// "yaml", in any case, asks for front matter; any other value is none.
TNoteHeader HeaderFrom(const std::optional<std::string>& value) {
  return value && SameInAnyCase(*value, "yaml") ? TNoteHeader::Yaml : TNoteHeader::None;
}

// "bytes", in any case, shows the size of a note's copy; any other value, the ID.
TSizeField SizeFrom(const std::optional<std::string>& value) {
  return value && SameInAnyCase(*value, "bytes") ? TSizeField::Bytes : TSizeField::Id;
}

// The extension as written, with a "." put before it when it has none; the
// default when the key is missing (.md for notes with front matter) or names
// no usable extension, and none when it is empty.
std::u16string ExtensionFrom(const std::optional<std::string>& value, TNoteHeader header) {
  std::u16string byDefault = TSettings{}.noteExtension;
  if (header == TNoteHeader::Yaml) byDefault = kFrontMatterExtension;
  if (!value) return byDefault;
  if (value->empty()) return {};
  std::string extension = value->starts_with('.') ? *value : "." + *value;
  return IsUsableExtension(extension) ? DecodeUtf8(extension) : byDefault;
}

}  // namespace

TSettings LoadSettings(std::string_view libraryPath) {
  std::optional<std::string> fileBytes;
  if (!libraryPath.empty()) fileBytes = platform::ReadSmallFile(SettingsPathFor(libraryPath), kSettingsFileLimit);
  std::string text = fileBytes ? IniFileText(*fileBytes) : std::string();
  std::string_view pluginFolder = libraryPath.substr(0, FileNameStart(libraryPath));
  TSettings settings = ParseSettings(text, pluginFolder, SystemPathEnvironment());
  if (!libraryPath.empty()) settings.settingsFile = SettingsPathFor(libraryPath);
  return settings;
}

// The text read once, every key of [main] taken on the way.
TSettings ParseSettings(std::string_view text, std::string_view pluginFolder, const TPathEnvironment& environment) {
  TWrittenSettings written;
  ReadIniKeys(text, [&written](const TIniKey& key) { TakeKey(key, written); });
  TSettings settings;
  settings.notesPath = ResolveNotesPath(written.notes, pluginFolder, environment);
  if (!written.notes || written.notes->empty()) settings.placesLooked = UsualNotesPlaces(pluginFolder, environment);
  settings.header = HeaderFrom(written.header);
  settings.noteExtension = ExtensionFrom(written.extension, settings.header);
  settings.size = SizeFrom(written.size);
  return settings;
}

std::string SettingsPathFor(std::string_view libraryPath) {
  std::size_t nameStart = FileNameStart(libraryPath);
  std::size_t extension = libraryPath.rfind('.');
  bool hasExtension = extension != std::string_view::npos && extension >= nameStart;
  return std::string(libraryPath.substr(0, hasExtension ? extension : libraryPath.size())) + ".ini";
}
