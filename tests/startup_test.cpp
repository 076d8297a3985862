// The entry points without tree logic.
#include <cstring>
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "tests/plugin_fixture.h"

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

TEST(Startup, TheOtherMinorEntryPoints) {
  EXPECT_EQ(FsInit(3, nullptr, nullptr, nullptr), 0);

  TPluginNotes notes(kExampleNotes);
  char remote[] = "\\Work\\Shopping";
  EXPECT_EQ(FsDeleteFile(remote), 0);  // nothing is deleted, and the host is told so
  EXPECT_EQ(ReadWholeFile(notes.file.path), kExampleNotes);
  EXPECT_EQ(ListFolder("\\Work"), (TEntries{File(2, "Shopping")}));
}

}  // namespace
