// The Linux plugin library as a host loads it: each test copies the built
// VELNOR_WFX.wfx with a settings file into a folder of its own and loads that
// copy, so that every load runs the library's start-up afresh, in the locale
// the test chooses.
#include <dlfcn.h>
#include <sys/stat.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <tuple>

#include "VELNOR_WFX/VELNOR_WFX.h"
#include "tag_types/utf.h"
#include "tests/test_files.h"

namespace {

namespace fs = std::filesystem;

// Settings beside the library that name its notes file.
void NameTheNotesFile(const fs::path& folder) {
  std::ofstream(folder / "VELNOR_WFX.ini") << "[main]\nnotes=" << (folder / "notes.adr").string() << "\n";
}

struct TLoadedPlugin {
  TLoadedPlugin(std::string_view notes, const char* locale,
                const std::function<void(const fs::path&)>& writeSettings = NameTheNotesFile)
      : folder(UniqueTempPath()) {
    fs::create_directory(folder);
    fs::copy_file(VELNOR_PLUGIN_LIBRARY, folder / "VELNOR_WFX.wfx");
    std::ofstream(folder / "notes.adr", std::ios::binary) << notes;
    writeSettings(folder);
    // The library reads the locale from the environment when it is loaded.
    const char* previous = std::getenv("LC_ALL");
    std::optional<std::string> saved = previous ? std::optional<std::string>(previous) : std::nullopt;
    ::setenv("LC_ALL", locale, 1);
    handle = ::dlopen((folder / "VELNOR_WFX.wfx").c_str(), RTLD_NOW | RTLD_LOCAL);
    saved ? ::setenv("LC_ALL", saved->c_str(), 1) : ::unsetenv("LC_ALL");
  }
  ~TLoadedPlugin() {
    if (handle) ::dlclose(handle);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  template <typename TFunction>
  TFunction* Entry(const char* name) {
    return reinterpret_cast<TFunction*>(::dlsym(handle, name));
  }
  fs::path folder;
  void* handle = nullptr;
};

const std::string kNotes =
    "Opera Hotlist version 2.0\n\n#FOLDER\n\tID=1\n\tNAME=Заметки\n\n"
    "#NOTE\n\tID=2\n\tNAME=Список покупок\x02\x02хлеб, молоко\n\tCREATED=1304000000\n\n-\n\n";

// The first entry of a folder through the ANSI entry points, as raw bytes.
std::string FirstAnsiName(TLoadedPlugin& plugin, std::string path) {
  TFindData record;
  HANDLE listing = plugin.Entry<decltype(FsFindFirst)>("FsFindFirst")(path.data(), &record);
  if (listing == kNoListing) return "(nothing)";
  plugin.Entry<decltype(FsFindClose)>("FsFindClose")(listing);
  return record.cFileName;
}

// The locale's character set is the ANSI code page: UTF-8, also for the
// plain C locale. The settings beside the library name the notes file, and
// paths have "/" between folders.
TEST(Library, ListsAndCopiesInTheLocalesCharacterSet) {
  for (const char* locale : {"C.UTF-8", "C"}) {
    TLoadedPlugin plugin(kNotes, locale);
    ASSERT_NE(plugin.handle, nullptr) << ::dlerror();
    EXPECT_EQ(FirstAnsiName(plugin, "/"), "Заметки") << locale;
    EXPECT_EQ(FirstAnsiName(plugin, "/Заметки"), "Список покупок.txt") << locale;

    std::u16string remote = u"/Заметки/Список покупок.txt", local = (plugin.folder / "copy.txt").u16string();
    auto getFileW = plugin.Entry<decltype(FsGetFileW)>("FsGetFileW");
    EXPECT_EQ(getFileW(remote.data(), local.data(), 0, nullptr), kFileOk);
    // Nothing is lost in UTF-8: the text needs no byte-order mark.
    EXPECT_EQ(ReadWholeFile(plugin.folder / "copy.txt"), "Список покупок\r\nхлеб, молоко\r\n") << locale;
  }
}

// Without the host's message box the library shows nothing and goes on;
// with it, every box goes there.
TEST(Library, MessageBoxesGoThroughTheHost) {
  TLoadedPlugin plugin(kNotes, "C.UTF-8");
  ASSERT_NE(plugin.handle, nullptr) << ::dlerror();
  auto getDefRootName = plugin.Entry<decltype(FsGetDefRootName)>("FsGetDefRootName");
  char root[16] = {};
  getDefRootName(root, sizeof root);
  EXPECT_STREQ(root, "Velnor");

  HostBoxes().clear();
  auto info = std::make_unique<TExtensionStartupInfo>();
  info->StructSize = sizeof *info;
  info->MessageBox = RecordingHostMessageBox;
  plugin.Entry<decltype(ExtensionInitialize)>("ExtensionInitialize")(info.get());
  info.reset();
  getDefRootName(root, sizeof root);
  std::string remote = "/Заметки/Список покупок.txt", verb = "properties";
  plugin.Entry<decltype(FsExecuteFile)>("FsExecuteFile")(nullptr, remote.data(), verb.data());
  ASSERT_EQ(HostBoxes().size(), 2u);
  EXPECT_EQ(HostBoxes()[0], std::make_tuple("Installation succeful", "Information", 0x40L));
  EXPECT_TRUE(std::get<0>(HostBoxes()[1]).starts_with("Список покупок\nID: 2\nCreated: 2011-04-2"));
  EXPECT_EQ(std::get<1>(HostBoxes()[1]), "Параметры закладки");
}

// A variable of the environment set for a while.
struct TVariableScope {
  TVariableScope(const char* name, const std::string& value) : name(name) {
    if (const char* previous = std::getenv(name)) saved = previous;
    ::setenv(name, value.c_str(), 1);
  }
  ~TVariableScope() { saved ? ::setenv(name, saved->c_str(), 1) : ::unsetenv(name); }
  const char* name;
  std::optional<std::string> saved;
};

// Settings are read on the first call that needs them, not while the host
// loads the library: settings written after the load count.
TEST(Library, SettingsAreReadOnFirstUse) {
  TLoadedPlugin plugin(kNotes, "C.UTF-8", [](const fs::path&) {});
  ASSERT_NE(plugin.handle, nullptr) << ::dlerror();
  NameTheNotesFile(plugin.folder);
  EXPECT_EQ(FirstAnsiName(plugin, "/"), "Заметки");
}

// A settings file that is a pipe, or of 10 MB, is no settings file: it is
// ignored as if it were missing, and the library loads and lists at once
// from the notes file at the usual place. (Opened as a pipe is opened for
// reading, it would wait for a writer forever, and so would this test.)
TEST(Library, SettingsThatAreNoSettingsFileAreIgnored) {
  fs::path home = UniqueTempPath();
  fs::create_directories(home / ".opera");
  std::ofstream(home / ".opera" / "notes.adr", std::ios::binary) << kNotes;
  TVariableScope homeScope("HOME", home.string());
  const std::function<void(const fs::path&)> settingsFiles[] = {
      [](const fs::path& folder) { ASSERT_EQ(::mkfifo((folder / "VELNOR_WFX.ini").c_str(), 0600), 0); },
      [](const fs::path& folder) {
        std::ofstream(folder / "VELNOR_WFX.ini") << "[main]\nnotes=/nowhere.adr\n" << std::string(10 << 20, ';');
      },
  };
  for (const auto& writeSettings : settingsFiles) {
    TLoadedPlugin plugin("", "C.UTF-8", writeSettings);
    ASSERT_NE(plugin.handle, nullptr) << ::dlerror();
    EXPECT_EQ(FirstAnsiName(plugin, "/"), "Заметки");
  }
  std::error_code ignored;
  fs::remove_all(home, ignored);
}

}  // namespace
