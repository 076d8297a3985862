// Start-up settings and the entry points without tree logic.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "VELNOR_WFX/plugin_state.h"
#include "VELNOR_WFX/startup.h"
#include "platform/platform.h"
#include "tests/plugin_fixture.h"

namespace {

TEST(Startup, SettingsFileStandsBesideTheLibrary) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\plugins\\notes.wfx", "C:\\plugins\\notes.ini"},
      {"C:\\my.plugins\\notes", "C:\\my.plugins\\notes.ini"},  // a dotted folder is no extension
      {"C:\\plugins\\VELNOR_WFX.wfx64", "C:\\plugins\\VELNOR_WFX.ini"},
      {"C:\\plugins\\notes.tar.wfx", "C:\\plugins\\notes.tar.ini"},
      {"/opt/velnor/VELNOR_WFX.so", "/opt/velnor/VELNOR_WFX.ini"},
  };
  for (const auto& [library, settings] : cases) EXPECT_EQ(SettingsPathFor(library), settings) << library;
}

// A folder with a library path and, when given, its settings file.
struct TPluginFolder {
  explicit TPluginFolder(std::string_view settings, bool withSettings = true)
      : folder(UniqueTempPath()), library((std::filesystem::path(folder) / "notes.wfx").string()) {
    std::filesystem::create_directory(folder);
    if (withSettings) std::ofstream(std::filesystem::path(folder) / "notes.ini", std::ios::binary) << settings;
  }
  ~TPluginFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    ResetPluginState();
  }
  std::string folder, library;
};

TEST(Startup, ReadsTheNotesPathFromTheSettings) {
  const std::pair<std::string, std::string> cases[] = {
      {"[main]\nnotes=C:\\Users\\me\\notes.adr\n", "C:\\Users\\me\\notes.adr"},
      {"[other]\nnotes=x\n\n[main]\r\nnotes = C:\\n.adr \r\n", "C:\\n.adr"},
      {"[main]\nother=x\n", ""},
      {"[other]\nnotes=x\n", ""},
  };
  for (const auto& [settings, notesPath] : cases) {
    TPluginFolder plugin(settings);
    ResetPluginState("stale", u"");
    LoadSettings(plugin.library);
    EXPECT_EQ(PluginState().notes.path, notesPath) << settings;
  }
  TPluginFolder withoutSettings("", false);
  LoadSettings(withoutSettings.library);
  EXPECT_EQ(PluginState().notes.path, "");
}

// Each call shows the installation box; the test runs where boxes are recorded.
TEST(Startup, DefaultRootNameAndTheInstallationBox) {
  if (!platform::MessageBoxesAreRecorded()) GTEST_SKIP() << "runs where boxes are recorded";
  const std::pair<int, std::string> cases[] = {{100, "Velnor"}, {7, "Velnor"}, {4, "Vel"}, {1, ""}};
  for (const auto& [size, expected] : cases) {
    char buffer[100];
    std::memset(buffer, '#', sizeof buffer);
    FsGetDefRootName(buffer, size);
    EXPECT_EQ(std::string(buffer), expected) << size;
  }
  char untouched[2] = {'#', '\0'};
  FsGetDefRootName(untouched, 0);
  EXPECT_EQ(untouched[0], '#');
  auto boxes = platform::TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 5u);  // one per call
  EXPECT_EQ(boxes[0].text, u"Installation succeful");
  EXPECT_EQ(boxes[0].caption, u"Information");
  EXPECT_EQ(boxes[0].style, 0x40u);
  EXPECT_EQ(boxes[0].owner, nullptr);  // no file manager window here
}

TEST(Startup, TheOtherMinorEntryPoints) {
  EXPECT_EQ(FsInit(3, nullptr, nullptr, nullptr), 0);

  TPluginNotes notes(kExampleNotes);
  char remote[] = "\\Work\\Shopping";
  EXPECT_EQ(FsDeleteFile(remote), 0);  // nothing is deleted, and the host is told so
  EXPECT_EQ(ReadWholeFile(notes.file.path), kExampleNotes);
  EXPECT_EQ(ListFolder("\\Work"), (TEntries{File(2, "Shopping")}));
}

}  // namespace
