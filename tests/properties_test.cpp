// The properties verb of FsExecuteFile and the text of its box.
#include <gtest/gtest.h>

#include <regex>

#include "PLUGIN_Main/properties.h"
#include "tag_types/names.h"
#include "tag_types/utf.h"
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
  TOperaNoteEntry note{42, "Call: the \xD0\x91" "ank\x02\x02today", "https://bank.example/\xC3\xA9", 1301917631};
  std::string text = EncodeUtf8(FormatNoteProperties<char16_t>(note));
  std::smatch parts;
  ASSERT_TRUE(std::regex_match(text, parts,
                               std::regex("Call_ the \xD0\x91" "ank\nID: 42\nURL: https://bank.example/\xC3\xA9\n"
                                          "Created: (\\d{4}-\\d\\d-\\d\\d) \\d\\d:\\d\\d:\\d\\d")))
      << text;
  // 2011-04-04 11:47:11 UTC, in whatever time zone the machine has.
  EXPECT_TRUE(parts[1] == "2011-04-03" || parts[1] == "2011-04-04" || parts[1] == "2011-04-05") << parts[1];
  EXPECT_EQ(FormatNoteProperties<char16_t>(TOperaNoteEntry{-3, "bare", "", 0}), u"bare\nID: -3");
}

// Through the ANSI entry points the box shows the names those show.
TEST(Properties, AnsiTextShowsTheAnsiName) {
  REQUIRE_CODE_PAGE(1252);
  TOperaNoteEntry note{1, "\xD0\x91" "ank", "", 0};
  EXPECT_EQ(FormatNoteProperties<char>(note), u"_ank\nID: 1");
}

}  // namespace
