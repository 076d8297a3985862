// The entry points without tree logic.
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include "VELNOR_WFX/plugin_state.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "tests/plugin_fixture.h"

#ifdef _WIN32
// The plugin library's own, linked into the test program with the rest.
extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID exiting);
#endif

namespace {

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

// The calls without tree logic, through each set: FsInit answers 0; a delete
// is refused and changes neither the notes file nor its tree; a copy between
// FsStatusInfo's start and end leaves nothing open after the end.
struct TMinorCalls {
  bool unicode;
  int (*init)();
  BOOL (*deleteFile)(const std::string& remote);
};

const TMinorCalls kMinorCallsOfBothSets[] = {
    {false, [] { return FsInit(3, nullptr, nullptr, nullptr); },
     [](const std::string& remote) { return FsDeleteFile(std::string(remote).data()); }},
    {true, [] { return FsInitW(3, nullptr, nullptr, nullptr); },
     [](const std::string& remote) { return FsDeleteFileW(HostWide(remote).data()); }},
};

TEST(Startup, MinorEntryPointsOfBothSets) {
  for (const TMinorCalls& calls : kMinorCallsOfBothSets) {
    TPluginNotes notes(kExampleNotes);
    EXPECT_EQ(calls.init(), 0) << calls.unicode;
    EXPECT_EQ(calls.deleteFile("\\Work\\Shopping"), 0) << calls.unicode;
    EXPECT_EQ(ReadWholeFile(notes.file.path), kExampleNotes);
    EXPECT_EQ(calls.unicode ? ListFolderW("\\Work") : ListFolder("\\Work"), (TEntries{File(2, "Shopping")}));
    std::string local = UniqueTempPath();
    HostStartsCopy(kOperationGetSingle, calls.unicode);
    EXPECT_EQ(calls.unicode ? GetFileW("\\Work\\Shopping", local) : GetFile("\\Work\\Shopping", local), kFileOk);
    HostEndsCopy(kOperationGetSingle, calls.unicode);
    EXPECT_EQ(ReadWholeFile(local), "Shopping\r\nmilk\r\n") << calls.unicode;
    std::remove(local.c_str());
  }
}

#ifdef _WIN32
// The start-up hands the platform the plugin's release: a library the host
// lets go of closes the notes file that a download operation holds, while
// one the process ends with touches nothing.
TEST(Startup, ReleasesWhatItHoldsWhenTheHostUnloadsIt) {
  PluginState().started = false;
  FsFindClose(kNoListing);  // the first call that needs the settings starts the plugin
  TPluginNotes notes(kExampleNotes);
  HostStartsCopy();
  std::string local = UniqueTempPath();
  ASSERT_EQ(GetFile("\\Work\\Shopping", local), kFileOk);
  ASSERT_EQ(platform::OpenFileCount(), 1u);  // held for the operation's next download
  DllMain(nullptr, DLL_PROCESS_DETACH, reinterpret_cast<LPVOID>(1));
  EXPECT_EQ(platform::OpenFileCount(), 1u) << "released at the process's end";
  DllMain(nullptr, DLL_PROCESS_DETACH, nullptr);
  EXPECT_EQ(platform::OpenFileCount(), 0u) << "not released when the host let go of the library";
  platform::ReleaseAtUnload(nullptr);
  HostEndsCopy();
  std::remove(local.c_str());
}
#endif

}  // namespace
