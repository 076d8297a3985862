// The Linux plugin library as a host loads it: each test copies the built
// VELNOR_WFX.wfx with a settings file into a folder of its own and loads that
// copy, so that every load runs the library's start-up afresh, in the locale
// the test chooses.
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <tuple>

#include "VELNOR_WFX/VELNOR_WFX.h"
#include "tag_types/utf.h"
#include "tests/test_files.h"

namespace {

namespace fs = std::filesystem;

struct TLoadedPlugin {
  TLoadedPlugin(std::string_view notes, const char* locale) : folder(UniqueTempPath()) {
    fs::create_directory(folder);
    fs::copy_file(VELNOR_PLUGIN_LIBRARY, folder / "VELNOR_WFX.wfx");
    std::ofstream(folder / "notes.adr", std::ios::binary) << notes;
    std::ofstream(folder / "VELNOR_WFX.ini") << "[main]\nnotes=" << (folder / "notes.adr").string() << "\n";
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

}  // namespace
