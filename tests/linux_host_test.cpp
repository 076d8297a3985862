// What a host on Linux expects of the entry points: "/" between folders in
// the paths it passes, and message boxes through the host's own function once
// ExtensionInitialize has handed it over. Native build only.
#include <gtest/gtest.h>
#include <memory>
#include <tuple>

#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "tag_types/host_form.h"
#include "tag_types/utf.h"
#include "tests/plugin_fixture.h"

namespace {

std::u16string ListFirstW(std::u16string path) {
  TFindDataW record;
  HANDLE listing = FsFindFirstW(path.data(), &record);
  if (listing == kNoListing) return u"(nothing)";
  FsFindClose(listing);
  return record.cFileName;
}

// Every remote path in both forms of separator; "\" paths keep working.
TEST(LinuxHost, PathsSeparatedBySlashes) {
  TPluginNotes notes(NotesFile(FolderEntry("Work", 1) + FolderEntry("Заметки", 2) +
                               NoteEntry("Список\x02\x02хлеб", 3) + kFolderEnd + kFolderEnd +
                               NoteEntry("Call the bank", 4)));
  EXPECT_EQ(ListFolder("/"), (TEntries{Dir("Work"), File(4, "Call the bank")}));
  EXPECT_EQ(ListFolder("/Work"), (TEntries{Dir("_______")}));  // 1252 lacks Cyrillic
  EXPECT_EQ(ListFirstW(u"/Work/Заметки"), u"Список");
  EXPECT_EQ(ListFirstW(u"\\Work/Заметки"), u"Список");

  TTempFile local("");
  std::u16string remote = u"/Work/Заметки/Список", localName = DecodeUtf8(local.path);
  EXPECT_EQ(FsGetFileW(remote.data(), localName.data(), kCopyOverwrite, nullptr), kFileOk);
  EXPECT_EQ(ReadWholeFile(local.path), "\xEF\xBB\xBF" "Список\r\nхлеб\r\n");  // 1252 lacks Cyrillic
  std::string rootNote = "/Call the bank";
  EXPECT_EQ(FsGetFile(rootNote.data(), local.path.data(), kCopyOverwrite, nullptr), kFileOk);
  EXPECT_EQ(ReadWholeFile(local.path), "Call the bank\r\n");

  platform::TakeRecordedMessageBoxes();
  std::u16string verb = u"properties";
  FsExecuteFileW(nullptr, remote.data(), verb.data());
  auto boxes = platform::TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Список\nID: 3");
}

struct THostBoxScope {
  ~THostBoxScope() {
    platform::UseHostMessageBox(nullptr);
    platform::TakeRecordedMessageBoxes();
    HostBoxes().clear();
  }
};

int ShowInstallationBox() {
  char root[16];
  FsGetDefRootName(root, sizeof root);
  return static_cast<int>(platform::TakeRecordedMessageBoxes().size());
}

TEST(LinuxHost, ExtensionInitializeHandsTheBoxesToTheHost) {
  THostBoxScope scope;
  // Nothing usable: boxes stay where they were (recorded here).
  ExtensionInitialize(nullptr);
  EXPECT_EQ(ShowInstallationBox(), 1);
  auto info = std::make_unique<TExtensionStartupInfo>();
  info->MessageBox = RecordingHostMessageBox;
  info->StructSize = offsetof(TExtensionStartupInfo, MessageBox);  // ends before the function
  ExtensionInitialize(info.get());
  EXPECT_EQ(ShowInstallationBox(), 1);
  EXPECT_TRUE(HostBoxes().empty());

  // The function is copied: the host's structure may go away at once.
  info->StructSize = sizeof *info;
  ExtensionInitialize(info.get());
  info.reset();
  EXPECT_EQ(ShowInstallationBox(), 0);
  TPluginNotes notes(kExampleNotes);
  std::string remote = "/Work/Shopping", verb = "properties";
  FsExecuteFile(nullptr, remote.data(), verb.data());
  ASSERT_EQ(HostBoxes().size(), 2u);
  EXPECT_EQ(HostBoxes()[0], std::make_tuple("Installation succeful", "Information", 0x40L));
  EXPECT_EQ(std::get<0>(HostBoxes()[1]), "Shopping\nID: 2");  // UTF-8, Windows flags
  EXPECT_EQ(std::get<1>(HostBoxes()[1]), "Параметры закладки");
  EXPECT_EQ(std::get<2>(HostBoxes()[1]), 0L);
}

}  // namespace
