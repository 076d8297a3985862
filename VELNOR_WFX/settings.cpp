// The plugin's settings, read from the settings file beside the library.
#include "VELNOR_WFX/settings.h"

#include <algorithm>

#include "VELNOR_WFX/ini_file.h"
#include "platform/platform.h"
#include "tag_types/utf.h"

namespace {

constexpr std::string_view kSection = "main";
constexpr std::string_view kNotesKey = "notes";
constexpr std::string_view kExtensionKey = "extension";
constexpr std::string_view kHeaderKey = "header";
constexpr std::string_view kSizeKey = "size";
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

// A value in ASCII lower case: words of the settings file count in any case.
std::string LowerCase(const std::optional<std::string>& value) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  std::string word = value.value_or("");
  std::transform(word.begin(), word.end(), word.begin(), lower);
  return word;
}

// "yaml" asks for front matter; any other value is none.
TNoteHeader HeaderFrom(const std::optional<std::string>& value) {
  return LowerCase(value) == "yaml" ? TNoteHeader::Yaml : TNoteHeader::None;
}

// "bytes" shows the size of a note's copy; any other value, the ID.
TSizeField SizeFrom(const std::optional<std::string>& value) {
  return LowerCase(value) == "bytes" ? TSizeField::Bytes : TSizeField::Id;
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

TSettings ParseSettings(std::string_view text, std::string_view pluginFolder, const TPathEnvironment& environment) {
  TSettings settings;
  std::optional<std::string> named = IniValue(text, kSection, kNotesKey);
  settings.notesPath = ResolveNotesPath(named, pluginFolder, environment);
  if (!named || named->empty()) settings.placesLooked = UsualNotesPlaces(pluginFolder, environment);
  settings.header = HeaderFrom(IniValue(text, kSection, kHeaderKey));
  settings.noteExtension = ExtensionFrom(IniValue(text, kSection, kExtensionKey), settings.header);
  settings.size = SizeFrom(IniValue(text, kSection, kSizeKey));
  return settings;
}

std::string SettingsPathFor(std::string_view libraryPath) {
  std::size_t nameStart = FileNameStart(libraryPath);
  std::size_t extension = libraryPath.rfind('.');
  bool hasExtension = extension != std::string_view::npos && extension >= nameStart;
  return std::string(libraryPath.substr(0, hasExtension ? extension : libraryPath.size())) + ".ini";
}
