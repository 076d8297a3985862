// The settings: the settings file's encodings, the INI reader, where the
// notes file is found, and the settings read from disk at load.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <tuple>

#include "VELNOR_WFX/ini_file.h"
#include "VELNOR_WFX/notes_path.h"
#include "VELNOR_WFX/plugin_state.h"
#include "VELNOR_WFX/settings.h"
#include "platform/platform.h"
#include "tag_types/utf.h"
#include "tests/plugin_fixture.h"

namespace {

using platform::TPathSyntax;

// --- Where the settings file stands ---

TEST(Settings, SettingsFileStandsBesideTheLibrary) {
  // Library paths are UTF-8 whatever the ANSI code page. Natively this runs in
  // code page 932, where 0x8F, the second byte of "я", leads a character: a
  // split that went by that code page would take the "\" after it for half
  // of a character.
  TCodePageScope inJapanese(932);
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\plugins\\notes.wfx", "C:\\plugins\\notes.ini"},
      {"C:\\my.plugins\\notes", "C:\\my.plugins\\notes.ini"},  // a dotted folder is no extension
      {"C:\\plugins\\VELNOR_WFX.wfx64", "C:\\plugins\\VELNOR_WFX.ini"},
      {"C:\\plugins\\notes.tar.wfx", "C:\\plugins\\notes.tar.ini"},
      {"/opt/velnor/VELNOR_WFX.so", "/opt/velnor/VELNOR_WFX.ini"},
      {"C:\\Users\\v1.Илья\\notes", "C:\\Users\\v1.Илья\\notes.ini"},
      {"C:\\Users\\王芳\\VELNOR_WFX.wfx64", "C:\\Users\\王芳\\VELNOR_WFX.ini"},
  };
  for (const auto& [library, settings] : cases) EXPECT_EQ(SettingsPathFor(library), settings) << library;
}

// --- The settings file's bytes as text ---

std::string Utf16Bytes(std::u16string_view text, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t unit : text) {
    char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

TEST(Settings, SettingsTextInEveryEncoding) {
  const std::u16string text = u"[main]\r\nnotes=C:\\Users\\Иван\\王芳\\𠀋.adr\r\n";
  const std::string utf8 = EncodeUtf8(text);
  const std::pair<std::string, std::string> cases[] = {
      {"\xEF\xBB\xBF" + utf8, utf8},                 // UTF-8 as Notepad saves it, the mark dropped
      {utf8, utf8},                                  // UTF-8 without a mark
      {Utf16Bytes(text, false), utf8},               // UTF-16 LE ("Unicode" in Notepad)
      {Utf16Bytes(text, true), utf8},                // UTF-16 BE
      {Utf16Bytes(u"ab", false) + "c", "ab"},        // an odd last byte is dropped
      {Utf16Bytes(u"a\xD800z", false), "a\xEF\xBF\xBDz"},  // half a surrogate pair
      {"\xEF\xBB\xBF", ""},
      {"", ""},
  };
  for (const auto& [bytes, expected] : cases) EXPECT_EQ(IniFileText(bytes), expected) << bytes;
}

// Bytes without a mark that are not strict UTF-8 are ANSI text. Each Wine
// run checks the case of its own code page; natively all are checked.
TEST(Settings, SettingsTextThatIsNotUtf8IsAnsi) {
  struct TCase {
    unsigned codePage;
    std::string bytes, expected;
  };
  const TCase cases[] = {
      {1252, "notes=C:\\Caf\xE9\\n.adr", "notes=C:\\Café\\n.adr"},
      {1252, "\xE9t\xE9", "été"},                // a lead byte without its continuation
      {1252, "\xC1\xA1", "Á¡"},                  // an overlong form of "a"
      {1252, "\xED\xA0\xBF", "í\u00A0¿"},        // a surrogate encoded as UTF-8
      {1252, "\xF5\xA1\xA1\xA1", "õ¡¡¡"},        // a lead byte beyond U+10FFFF
      {1252, "abc\xC3", "abcÃ"},                 // a sequence cut short at the end
      {1251, "C:\\\xC8\xE2\xE0\xED", "C:\\Иван"},
      {932, "C:\\\x83\x81\x83\x82", "C:\\メモ"},
  };
  for (const auto& [codePage, bytes, expected] : cases) {
    TCodePageScope scope(codePage);
    if (scope.active) {
      EXPECT_EQ(IniFileText(bytes), expected) << codePage << " " << bytes;
    }
  }
  TCodePageScope inFrench(1252);
  if (inFrench.active) {
    EXPECT_EQ(IniFileText("C:\\Caf\xC3\xA9"), "C:\\Café");  // valid UTF-8 is taken as such
  }
}

// Where the ANSI code page is UTF-8 (Linux), bytes that are not UTF-8 stay
// as they are: a Linux file name may hold them.
TEST(Settings, SettingsTextKeepsItsBytesWhereAnsiIsUtf8) {
  REQUIRE_CODE_PAGE(platform::kUtf8CodePage);
  EXPECT_EQ(IniFileText("/home/\xE9t\xE9/n.adr"), "/home/\xE9t\xE9/n.adr");
}

// --- The INI reader ---

// Every key as the reader hands it, "section|key|value", in the order of
// the text.
std::vector<std::string> KeysOf(std::string_view text) {
  std::vector<std::string> keys;
  ReadIniKeys(text, [&keys](const TIniKey& key) {
    keys.push_back(std::string(key.section) + "|" + std::string(key.key) + "|" + std::string(key.value));
  });
  return keys;
}

TEST(Settings, IniKeysAsWindowsReadsThem) {
  struct TCase {
    std::string text;
    std::vector<std::string> keys;
  };
  const TCase cases[] = {
      {"[main]\nnotes=C:\\n.adr\n", {"main|notes|C:\\n.adr"}},
      {"[main]\r\nnotes=C:\\n.adr\r\n", {"main|notes|C:\\n.adr"}},
      {"[main]\nnotes=C:\\n.adr", {"main|notes|C:\\n.adr"}},  // no line break at the end
      {"  [ Main ]  \n\tNOTES \t=  C:\\my notes.adr \t\n", {"Main|NOTES|C:\\my notes.adr"}},
      {"[MAIN] ; comment after the header\nNotes=x\n", {"MAIN|Notes|x"}},
      {"[main\nnotes=x\n", {"main|notes|x"}},  // a header without "]"
      {"[other]\nnotes=x\n\n[main]\nnotes=y\n", {"other|notes|x", "main|notes|y"}},
      {"[main]\n[other]\nnotes=x\n[main]\nnotes=y\n", {"other|notes|x", "main|notes|y"}},
      {"[main]\nnotes=first\nnotes=second\n", {"main|notes|first", "main|notes|second"}},
      {"[main]\n;notes=commented\nnotes=real\n", {"main|notes|real"}},
      {"[main]\nnotes=C:\\a;b.adr ; not a comment\n", {"main|notes|C:\\a;b.adr ; not a comment"}},
      {"[main]\nnotes=\"C:\\Program Files\\n.adr\"\n", {"main|notes|C:\\Program Files\\n.adr"}},
      {"[main]\nnotes= 'C:\\quoted.adr' \n", {"main|notes|C:\\quoted.adr"}},
      {"[main]\nnotes=\"C:\\half.adr\n", {"main|notes|\"C:\\half.adr"}},
      {"[main]\nnotes=\"\n", {"main|notes|\""}},
      {"[main]\nnotes=a=b\n", {"main|notes|a=b"}},
      {"[main]\nnotes=\n", {"main|notes|"}},
      {"[main]\nnotes   \n", {"main|notes|"}},  // a key without "=" has an empty value
      {"[main]\nnotesfile=x\nnote=y\n", {"main|notesfile|x", "main|note|y"}},
      {"notes=before any section\n[main]\n", {"|notes|before any section"}},
      {"[mainly]\nnotes=x\n", {"mainly|notes|x"}},
      {"\n \t\r\n;only a comment\n", {}},
      {"", {}},
  };
  for (const auto& [text, keys] : cases) EXPECT_EQ(KeysOf(text), keys) << text;
}

// --- Where the notes file is ---

// An environment of given variables and files.
TPathEnvironment FakeEnvironment(TPathSyntax syntax, std::map<std::string, std::string> variables,
                                 std::set<std::string> files) {
  return {syntax,
          [variables](std::string_view name) -> std::optional<std::string> {
            auto found = variables.find(std::string(name));
            if (found == variables.end()) return std::nullopt;
            return found->second;
          },
          [files](const std::string& path) { return files.contains(path); }};
}

struct TResolveCase {
  std::optional<std::string> setting;
  std::set<std::string> files;  // the files that exist
  std::string expected;
};

void CheckResolution(TPathSyntax syntax, const std::map<std::string, std::string>& variables,
                     std::string_view pluginFolder, const std::vector<TResolveCase>& cases) {
  for (const auto& [setting, files, expected] : cases) {
    TPathEnvironment environment = FakeEnvironment(syntax, variables, files);
    EXPECT_EQ(ResolveNotesPath(setting, pluginFolder, environment), expected)
        << (setting ? *setting : "(no setting)") << ", " << files.size() << " files";
  }
}

TEST(Settings, NotesPathOnWindows) {
  const std::string appData = "C:\\Users\\Иван\\AppData\\Roaming";
  const std::string usual = appData + "\\Opera\\Opera\\notes.adr";
  const std::string older = appData + "\\Opera\\Opera\\profile\\notes.adr";
  const std::string folder = "D:\\TC\\plugins\\velnor\\";
  const std::map<std::string, std::string> variables = {
      {"APPDATA", appData}, {"USERPROFILE", "C:\\Users\\Иван"}, {"PERCENT", "%APPDATA%"}};
  CheckResolution(TPathSyntax::Windows, variables, folder, {
      // A named file wins, even when it is missing and the usual place holds one.
      {"C:\\notes.adr", {usual}, "C:\\notes.adr"},
      {"c:/Opera/notes.adr", {}, "c:/Opera/notes.adr"},
      {"\\\\server\\share\\notes.adr", {}, "\\\\server\\share\\notes.adr"},
      {"\\notes.adr", {}, "\\notes.adr"},
      {"%APPDATA%\\Opera\\Opera\\notes.adr", {}, usual},
      {"%USERPROFILE%\\%APPDATA%", {}, "C:\\Users\\Иван\\" + appData},
      {"C:\\%PERCENT%", {}, "C:\\%APPDATA%"},  // a value is not expanded again
      // Relative paths start in the plugin's folder.
      {"notes.adr", {}, folder + "notes.adr"},
      {"..\\Opera\\notes.adr", {}, folder + "..\\Opera\\notes.adr"},
      {"Opera/notes.adr", {}, folder + "Opera/notes.adr"},
      // What names no variable that is set stays as written.
      {"%UNSET%\\n.adr", {}, folder + "%UNSET%\\n.adr"},
      {"C:\\100%\\n.adr", {}, "C:\\100%\\n.adr"},
      {"C:\\%%\\n.adr", {}, "C:\\%%\\n.adr"},
      {"C:\\%UNSET%APPDATA%", {}, "C:\\%UNSET" + appData},
      {"C:\\50%%APPDATA%", {}, "C:\\50%" + appData},
      // Nothing named: the usual places, first found wins.
      {std::nullopt, {usual, older}, usual},
      {"", {usual, older}, usual},
      {std::nullopt, {older}, older},
      {std::nullopt, {}, ""},
      {std::nullopt, {folder + "notes.adr"}, ""},
  });
}

TEST(Settings, NotesPathOnWindowsWithoutAppData) {
  const std::string folder = "D:\\velnor\\";
  // The usual place is not looked for beside the plugin when APPDATA is not set.
  CheckResolution(TPathSyntax::Windows, {}, folder, {
      {std::nullopt, {folder + "%APPDATA%\\Opera\\Opera\\notes.adr"}, ""},
      {"%APPDATA%\\n.adr", {}, folder + "%APPDATA%\\n.adr"},
  });
}

TEST(Settings, NotesPathOnPosix) {
  const std::string folder = "/opt/velnor/";
  const std::map<std::string, std::string> variables = {
      {"HOME", "/home/ivan"}, {"OPERA_DIR", "/data/Опера"}, {"DOLLAR", "$HOME"}};
  CheckResolution(TPathSyntax::Posix, variables, folder, {
      {"/srv/notes.adr", {"/home/ivan/.opera/notes.adr"}, "/srv/notes.adr"},
      {"~/.opera/notes.adr", {}, "/home/ivan/.opera/notes.adr"},
      {"~", {}, "/home/ivan"},
      {"$HOME/.opera/notes.adr", {}, "/home/ivan/.opera/notes.adr"},
      {"${OPERA_DIR}/notes.adr", {}, "/data/Опера/notes.adr"},
      {"${HOME}x/n.adr", {}, "/home/ivanx/n.adr"},
      {"/a/$DOLLAR", {}, "/a/$HOME"},  // a value is not expanded again
      {"notes.adr", {}, folder + "notes.adr"},
      {"../opera/notes.adr", {}, folder + "../opera/notes.adr"},
      {"~user/notes.adr", {}, folder + "~user/notes.adr"},
      {"/a/~/b", {}, "/a/~/b"},
      {"$HOMEx/n.adr", {}, folder + "$HOMEx/n.adr"},
      {"/a/${UNSET}/b", {}, "/a/${UNSET}/b"},
      {"/a/$/b/${/c/${}/d/$5", {}, "/a/$/b/${/c/${}/d/$5"},
      {"/a/${HOME", {}, "/a/${HOME"},
      {std::nullopt, {"/home/ivan/.opera/notes.adr"}, "/home/ivan/.opera/notes.adr"},
      {"", {"/home/ivan/.opera/notes.adr"}, "/home/ivan/.opera/notes.adr"},
      {std::nullopt, {}, ""},
  });
  CheckResolution(TPathSyntax::Posix, {}, folder, {
      {std::nullopt, {folder + "~/.opera/notes.adr"}, ""},  // no HOME: not looked for
      {"~/n.adr", {}, folder + "~/n.adr"},
  });
}

TEST(Settings, NotesPathJoinsAnyPluginFolder) {
  const std::tuple<TPathSyntax, std::string_view, std::string> cases[] = {
      {TPathSyntax::Windows, "E:\\velnor", "E:\\velnor\\n.adr"},
      {TPathSyntax::Windows, "E:/velnor/", "E:/velnor/n.adr"},
      {TPathSyntax::Windows, "E:\\", "E:\\n.adr"},
      {TPathSyntax::Posix, "/", "/n.adr"},
      {TPathSyntax::Posix, "/opt/velnor", "/opt/velnor/n.adr"},
      {TPathSyntax::Posix, "", "n.adr"},
  };
  for (const auto& [syntax, folder, expected] : cases) {
    EXPECT_EQ(ResolveNotesPath("n.adr", folder, FakeEnvironment(syntax, {}, {})), expected) << folder;
  }
}

// --- The settings from a settings file ---

// An extension is a dot and 1 to 16 characters that a file name may hold
// on Windows and on Linux, not ending in a dot or a space; anything else
// gives the default.
TEST(Settings, ExtensionKey) {
  const std::pair<std::string, std::string> cases[] = {
      {"[main]\nnotes=x\n", ".txt"},
      {"[main]\nextension=\n", ""},
      {"[main]\nextension=md\n", ".md"},
      {"[main]\nextension=.text\n", ".text"},
      {"[Main]\nEXTENSION = .TXT \n", ".TXT"},
      {"[main]\nextension=tar.gz\n", ".tar.gz"},
      {"[main]\nextension=..md\n", "..md"},
      {"[main]\nextension=\"my notes\"\n", ".my notes"},
      {"[main]\nextension=заметка\n", ".заметка"},
      {"[main]\nextension=0123456789abcdef\n", ".0123456789abcdef"},  // 16 characters
      {"[main]\nextension=ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ\n", ".ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ"},
      {"[main]\nextension=😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀\n", ".😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀"},  // pairs count once
      {"[other]\nextension=md\n", ".txt"},
      // No extension a name can end in on both systems:
      {"[main]\nextension=.\n", ".txt"},
      {"[main]\nextension=..\n", ".txt"},
      {"[main]\nextension=\". .\"\n", ".txt"},
      {"[main]\nextension=\"md \"\n", ".txt"},
      {"[main]\nextension=md.\n", ".txt"},
      {"[main]\nextension=0123456789abcdefg\n", ".txt"},  // 17 characters
      {"[main]\nextension=" + std::string(300, 'x') + "\n", ".txt"},
      {"[main]\nextension=a/b\n", ".txt"},
      {"[main]\nextension=a\\b\n", ".txt"},
      {"[main]\nextension=a:b\n", ".txt"},
      {"[main]\nextension=a*b\n", ".txt"},
      {"[main]\nextension=a?b\n", ".txt"},
      {"[main]\nextension=a\"b\n", ".txt"},
      {"[main]\nextension=a<b\n", ".txt"},
      {"[main]\nextension=a>b\n", ".txt"},
      {"[main]\nextension=a|b\n", ".txt"},
      {"[main]\nextension=a\x01" "b\n", ".txt"},
      {"[main]\nextension=a\x7F" "b\n", ".txt"},
  };
  TPathEnvironment environment = FakeEnvironment(TPathSyntax::Windows, {}, {});
  for (const auto& [text, extension] : cases) {
    EXPECT_EQ(EncodeUtf8(ParseSettings(text, "C:\\p\\", environment).noteExtension), extension) << text;
  }
  EXPECT_EQ(ParseSettings("", "C:\\p\\", environment).noteExtension, u".txt");  // no settings file
}

// header=yaml starts copies with front matter and makes .md the extension a
// missing or unusable key gives; any other value is no header.
TEST(Settings, HeaderKey) {
  struct TCase {
    std::string text;
    TNoteHeader header;
    std::string extension;
  };
  const TCase cases[] = {
      {"[main]\nheader=yaml\n", TNoteHeader::Yaml, ".md"},
      {"[main]\nHeader = YAML \n", TNoteHeader::Yaml, ".md"},
      {"[main]\nheader=yaml\nextension=txt\n", TNoteHeader::Yaml, ".txt"},
      {"[main]\nheader=yaml\nextension=\n", TNoteHeader::Yaml, ""},
      {"[main]\nheader=yaml\nextension=a|b\n", TNoteHeader::Yaml, ".md"},
      {"[main]\nheader=\n", TNoteHeader::None, ".txt"},
      {"[main]\nheader=toml\n", TNoteHeader::None, ".txt"},
      {"[main]\nheader=yaml2\n", TNoteHeader::None, ".txt"},
      {"[other]\nheader=yaml\n", TNoteHeader::None, ".txt"},
  };
  TPathEnvironment environment = FakeEnvironment(TPathSyntax::Windows, {}, {});
  for (const TCase& expected : cases) {
    TSettings settings = ParseSettings(expected.text, "C:\\p\\", environment);
    EXPECT_EQ(settings.header, expected.header) << expected.text;
    EXPECT_EQ(EncodeUtf8(settings.noteExtension), expected.extension) << expected.text;
  }
}

// Of the keys the reader hands, the settings take those of [main] (in any
// case), each by its name in any case, and of two of one name the first, as
// Windows does: also when it is empty, when it names nothing usable, and
// when another [main] holds the second.
TEST(Settings, FirstOfEqualKeysCounts) {
  struct TCase {
    std::string text;
    std::string notesPath;
    TNoteHeader header;
    std::string extension;
    TSizeField size;
  };
  constexpr TNoteHeader kYaml = TNoteHeader::Yaml, kNone = TNoteHeader::None;
  constexpr TSizeField kBytes = TSizeField::Bytes, kId = TSizeField::Id;
  const TCase cases[] = {
      {"[main]\nnotes=first\nnotes=second\n", "C:\\p\\first", kNone, ".txt", kId},
      {"[main]\nnotes=\nnotes=second\n", "", kNone, ".txt", kId},
      {"[main]\nNOTES=first\n[Other]\nnotes=other\n[MAIN]\nnotes=second\n", "C:\\p\\first", kNone, ".txt", kId},
      {"[other]\nnotes=other\n[main]\nnotes=second\n", "C:\\p\\second", kNone, ".txt", kId},
      {"notes=above\n[main]\nnotes=second\n", "C:\\p\\second", kNone, ".txt", kId},
      {"[main]\nheader=yaml\nheader=none\n", "", kYaml, ".md", kId},
      {"[main]\nheader=none\nHeader=yaml\n", "", kNone, ".txt", kId},
      {"[main]\nextension=md\nextension=text\n", "", kNone, ".md", kId},
      {"[main]\nextension=\nextension=md\n", "", kNone, "", kId},
      {"[main]\nextension=a|b\nextension=md\n", "", kNone, ".txt", kId},
      {"[main]\nextension\nextension=md\n", "", kNone, "", kId},
      {"[main]\nsize=bytes\nsize=id\n", "", kNone, ".txt", kBytes},
      {"[main]\nsize=id\n[main]\nsize=bytes\n", "", kNone, ".txt", kId},
      {"[main]\nsize=BYTES\nnotes=n\nheader=YAML\nextension=e\nsize=id\nnotes=m\nheader=no\nextension=f\n",
       "C:\\p\\n", kYaml, ".e", kBytes},
  };
  TPathEnvironment environment = FakeEnvironment(TPathSyntax::Windows, {}, {});
  for (const TCase& expected : cases) {
    TSettings settings = ParseSettings(expected.text, "C:\\p\\", environment);
    EXPECT_EQ(settings.notesPath, expected.notesPath) << expected.text;
    EXPECT_EQ(settings.header, expected.header) << expected.text;
    EXPECT_EQ(EncodeUtf8(settings.noteExtension), expected.extension) << expected.text;
    EXPECT_EQ(settings.size, expected.size) << expected.text;
  }
}

TEST(Settings, NotesPathFromTheSettingsFile) {
  const std::string usual = "C:\\AppData\\Opera\\Opera\\notes.adr";
  TPathEnvironment environment = FakeEnvironment(TPathSyntax::Windows, {{"APPDATA", "C:\\AppData"}}, {usual});
  const std::string pluginFolder = "D:\\Портативный\\";
  const std::pair<std::string, std::string> cases[] = {
      {"[main]\r\nnotes=Заметки\\notes.adr\r\n", "D:\\Портативный\\Заметки\\notes.adr"},
      {"[main]\nnotes=" + std::string(300, 'p') + "\n", "D:\\Портативный\\" + std::string(300, 'p')},  // whole
      {"[main]\nnotes=\n", usual},
      {"[main]\nextension=md\n", usual},
      {"", usual},  // no settings file
  };
  for (const auto& [text, notesPath] : cases) {
    EXPECT_EQ(ParseSettings(text, pluginFolder, environment).notesPath, notesPath) << text;
  }
  // What the user is told when no notes file is found: every usual place
  // whose variables are set; nothing when the settings name the file.
  const std::vector<std::string> usualPlaces = {usual, "C:\\AppData\\Opera\\Opera\\profile\\notes.adr"};
  EXPECT_EQ(ParseSettings("", pluginFolder, environment).placesLooked, usualPlaces);
  EXPECT_TRUE(ParseSettings(cases[0].first, pluginFolder, environment).placesLooked.empty());
  TPathEnvironment noAppData = FakeEnvironment(TPathSyntax::Windows, {}, {});
  EXPECT_TRUE(ParseSettings("", pluginFolder, noAppData).placesLooked.empty());
}

// --- The settings read from disk ---

std::filesystem::path Utf8Path(std::string_view utf8) { return std::u8string(utf8.begin(), utf8.end()); }

std::string Utf8Of(const std::filesystem::path& path) {
  std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// A plugin folder whose name no single ANSI code page can write, with the
// path of a library in it.
struct TPluginFolder {
  TPluginFolder() : folder(Utf8Of(Utf8Path(UniqueTempPath() + "-Иван-王芳-メモ"))) {
    std::filesystem::create_directory(Utf8Path(folder));
    library = folder + platform::kHostPathSeparator + "VELNOR_WFX.wfx";
  }
  ~TPluginFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(Utf8Path(folder), ignored);
    PointPluginAtNothing();
  }
  void Write(const std::string& name, std::string_view bytes) const {
    std::filesystem::create_directories(Utf8Path(Place(name)).parent_path());
    std::ofstream(Utf8Path(Place(name)), std::ios::binary) << bytes;
  }
  std::string Place(const std::string& name) const { return folder + platform::kHostPathSeparator + name; }
  std::string folder, library;
};

TEST(Settings, ReadFromDiskInEveryEncoding) {
  TPluginFolder plugin;
  const std::string notesName = "Заметки 王芳";
  const std::u16string text = u"[main]\r\nnotes=Заметки 王芳\r\nextension=md\r\n";
  const std::string encodings[] = {
      "\xEF\xBB\xBF" + EncodeUtf8(text),
      EncodeUtf8(text),
      Utf16Bytes(text, false),
      Utf16Bytes(text, true),
  };
  for (const std::string& bytes : encodings) {
    plugin.Write("VELNOR_WFX.ini", bytes);
    TSettings settings = LoadSettings(plugin.library);
    EXPECT_EQ(settings.notesPath, plugin.Place(notesName)) << bytes;
    EXPECT_EQ(settings.noteExtension, u".md") << bytes;
    EXPECT_EQ(settings.settingsFile, plugin.Place("VELNOR_WFX.ini"));
  }
}

// The settings in force lead the plugin to a notes file that no ANSI code
// page can name.
TEST(Settings, PluginReadsTheNotesFileTheSettingsName) {
  TPluginFolder plugin;
  plugin.Write("VELNOR_WFX.ini", "[main]\nnotes=Опера 王芳/notes.adr\nextension=\n");
  plugin.Write("Опера 王芳/notes.adr", kExampleNotes);
  PutSettingsInForce(LoadSettings(plugin.library));
  EXPECT_EQ(ListFolder("\\"), (TEntries{Dir("Work"), File(3, "Call the bank")}));
  plugin.Write("VELNOR_WFX.ini", "[main]\nnotes=Опера 王芳/notes.adr\n");
  PutSettingsInForce(LoadSettings(plugin.library));
  EXPECT_EQ(ListFolder("\\"), (TEntries{Dir("Work"), File(3, "Call the bank.txt")}));
  PointPluginAtNothing();
}

// size=bytes, in any case, shows the sizes of copies; missing, empty, id or
// any other value, the notes' IDs. Through the settings file, a listing
// shows one or the other.
TEST(Settings, SizeKey) {
  const std::pair<std::string, TSizeField> cases[] = {
      {"[main]\nsize=bytes\n", TSizeField::Bytes},   {"[main]\n Size = BYTES \n", TSizeField::Bytes},
      {"[main]\nsize=\"bytes\"\n", TSizeField::Bytes}, {"[main]\nsize=id\n", TSizeField::Id},
      {"[main]\nsize=\n", TSizeField::Id},            {"[main]\nsize=byte\n", TSizeField::Id},
      {"[main]\nnotes=x\n", TSizeField::Id},          {"[other]\nsize=bytes\n", TSizeField::Id},
  };
  TPathEnvironment environment = FakeEnvironment(TPathSyntax::Windows, {}, {});
  for (const auto& [text, size] : cases) EXPECT_EQ(ParseSettings(text, "C:\\p\\", environment).size, size) << text;

  TPluginFolder plugin;
  plugin.Write("notes.adr", kExampleNotes);
  plugin.Write("VELNOR_WFX.ini", "[main]\nnotes=notes.adr\nsize=bytes\n");
  PutSettingsInForce(LoadSettings(plugin.library));
  EXPECT_EQ(ListFolder("\\"), (TEntries{Dir("Work"), File(15, "Call the bank.txt")}));
  plugin.Write("VELNOR_WFX.ini", "[main]\nnotes=notes.adr\n");
  PutSettingsInForce(LoadSettings(plugin.library));
  EXPECT_EQ(ListFolder("\\"), (TEntries{Dir("Work"), File(3, "Call the bank.txt")}));
  PointPluginAtNothing();
}

// A settings file larger than 1 MB is no settings file: it is ignored as if
// it were missing, whatever it holds.
TEST(Settings, LargeSettingsFileIsIgnored) {
  TPluginFolder plugin;
  std::string text = "[main]\nnotes=named.adr\nextension=md\n";
  plugin.Write("VELNOR_WFX.ini", text + std::string(10 * 1024 * 1024, ';'));
  TSettings settings = LoadSettings(plugin.library);
  EXPECT_EQ(settings.noteExtension, u".txt");
  EXPECT_NE(settings.notesPath, plugin.Place("named.adr"));
  plugin.Write("VELNOR_WFX.ini", text + std::string(1000 * 1000 - text.size(), ';'));
  EXPECT_EQ(LoadSettings(plugin.library).noteExtension, u".md");
}

TEST(Settings, SmallFilesAndWhetherFilesExist) {
  TPluginFolder plugin;
  plugin.Write("empty", "");
  plugin.Write("ten", "0123456789");
  plugin.Write("folder/inside", "x");
  const std::tuple<std::string, std::size_t, std::optional<std::string>> cases[] = {
      {"ten", 10, "0123456789"},
      {"ten", 9, std::nullopt},  // larger than allowed
      {"empty", 10, ""},
      {"missing", 10, std::nullopt},
      {"folder", 10, std::nullopt},
  };
  for (const auto& [name, limit, bytes] : cases) {
    EXPECT_EQ(platform::ReadSmallFile(plugin.Place(name), limit), bytes) << name << " " << limit;
  }
  EXPECT_TRUE(platform::FileExists(plugin.Place("ten")));
  EXPECT_TRUE(platform::FileExists(plugin.Place("empty")));
  EXPECT_FALSE(platform::FileExists(plugin.Place("folder")));
  EXPECT_FALSE(platform::FileExists(plugin.Place("missing")));
  EXPECT_FALSE(platform::FileExists(""));
}

TEST(Settings, LibraryPathAndEnvironment) {
  std::string library = platform::ModulePath();
  EXPECT_TRUE(platform::FileExists(library)) << library;
  EXPECT_FALSE(platform::EnvironmentVariable("VELNOR_UNSET_VARIABLE_7F3A").has_value());
  EXPECT_TRUE(platform::EnvironmentVariable("PATH").has_value());
}

}  // namespace
