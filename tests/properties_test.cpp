// The properties verb of FsExecuteFile and the text of its box.
#include <gtest/gtest.h>

#include <regex>

#include "PLUGIN_Main/properties.h"
#include "tag_types/names.h"
#include "VELNOR_WFX/plugin_state.h"
#include "tests/plugin_fixture.h"

namespace {

// Runs FsExecuteFile and returns the boxes it showed; the native build
// records them. Under Windows the test is skipped.
#define EXECUTE_AND_COLLECT(boxes, remote, verb)                                       \
  if (!platform::MessageBoxesAreRecorded()) GTEST_SKIP() << "runs where boxes are recorded"; \
  std::vector<platform::TMessageBox> boxes = Execute(remote, verb)

std::vector<platform::TMessageBox> Execute(std::string remote, std::string verb) {
  platform::TakeRecordedMessageBoxes();
  int owner = 0;
  EXPECT_EQ(FsExecuteFile(reinterpret_cast<HWND>(&owner), remote.data(), verb.data()), 0);
  EXPECT_FALSE(NotesFileIsOpen());
  auto boxes = platform::TakeRecordedMessageBoxes();
  for (const auto& box : boxes) {
    EXPECT_EQ(box.owner, &owner);
    EXPECT_EQ(box.caption, u"Параметры закладки");
    EXPECT_EQ(box.style, 0u);
  }
  return boxes;
}

std::u16string FirstLine(const platform::TMessageBox& box) { return box.text.substr(0, box.text.find(u'\n')); }

TEST(Properties, ShowsOneBoxForANote) {
  TPluginNotes notes(kExampleNotes);
  EXECUTE_AND_COLLECT(boxes, "\\Work\\Shopping", "properties");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Shopping\nID: 2");
}

TEST(Properties, OtherVerbsShowNothing) {
  TPluginNotes notes(kExampleNotes);
  for (const char* verb : {"open", "Properties", "chmod 777", "quote properties", ""}) {
    EXECUTE_AND_COLLECT(boxes, "\\Work\\Shopping", verb);
    EXPECT_TRUE(boxes.empty()) << verb;
  }
}

TEST(Properties, UnknownNamesAndMissingFilesShowNothing) {
  TPluginNotes notes(kExampleNotes);
  {
    EXECUTE_AND_COLLECT(boxes, "\\Shopping", "properties");
    EXPECT_TRUE(boxes.empty());
  }
  UseNotesFile(UniqueTempPath());
  EXECUTE_AND_COLLECT(boxes, "\\Work\\Shopping", "properties");
  EXPECT_TRUE(boxes.empty());
}

TEST(Properties, EqualNamesGiveOneBoxEachInFileOrder) {
  TPluginNotes notes(NotesFile(NoteEntry("Twin\x02\x02one", 7) + FolderEntry("F") + NoteEntry("Twin", 8) +
                               kFolderEnd + NoteEntry("Twin\x02\x02two", 9)));
  EXECUTE_AND_COLLECT(boxes, "\\Twin", "properties");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, u"Twin\nID: 7");
  EXPECT_EQ(boxes[1].text, u"Twin\nID: 9");
}

// A folder has no box of its own; a note of its parent that bears its name does.
TEST(Properties, FolderShowsTheBoxOfANoteWithItsName) {
  TPluginNotes notes(NotesFile(FolderEntry("Plans") + NoteEntry("inside", 1) + kFolderEnd +
                               FolderEntry("Alone") + kFolderEnd + NoteEntry("Plans", 2)));
  {
    EXECUTE_AND_COLLECT(boxes, "\\Plans", "properties");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(FirstLine(boxes[0]), u"Plans");
  }
  EXECUTE_AND_COLLECT(boxes, "\\Alone", "properties");
  EXPECT_TRUE(boxes.empty());
}

TEST(Properties, FolderNamesWithColonsKeepTheirPaths) {
  TPluginNotes notes(NotesFile(FolderEntry("a:b") + kFolderEnd + FolderEntry("c") + NoteEntry("n", 3) + kFolderEnd));
  EXECUTE_AND_COLLECT(boxes, "\\c\\n", "properties");
  EXPECT_EQ(boxes.size(), 1u);
}

TEST(Properties, TextNamesTheNoteItsUrlAndItsLocalCreationTime) {
  TOperaNoteEntry note{42, "Call: the bank\x02\x02today", "https://bank.example/\xC3\xA9", 1301917631};
  std::string text = FormatNoteProperties(note);
  std::smatch parts;
  ASSERT_TRUE(std::regex_match(text, parts,
                               std::regex("Call_ the bank\nID: 42\nURL: (.*)\nCreated: (\\d{4}-\\d\\d-\\d\\d) "
                                          "\\d\\d:\\d\\d:\\d\\d")))
      << text;
  EXPECT_EQ(parts[1].str(), DecodeName("https://bank.example/\xC3\xA9"));
  // 2011-04-04 11:47:11 UTC, in whatever time zone the machine has.
  EXPECT_TRUE(parts[2] == "2011-04-03" || parts[2] == "2011-04-04" || parts[2] == "2011-04-05") << parts[2];
  EXPECT_EQ(FormatNoteProperties(TOperaNoteEntry{-3, "bare", "", 0}), "bare\nID: -3");
}

}  // namespace
