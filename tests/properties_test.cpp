// FsExecuteFile: the properties box of a note, and "open", which the host
// carries out itself for a note.
#include <gtest/gtest.h>

#include <regex>

#include "PLUGIN_Main/properties.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "tag_types/utf.h"
#include "tests/plugin_fixture.h"

namespace {

// Runs FsExecuteFile (or FsExecuteFileW) and returns its result and the
// boxes it showed; the native build records them. Elsewhere the test is
// skipped.
#define SKIP_UNLESS_BOXES_ARE_RECORDED \
  if (!platform::MessageBoxesAreRecorded()) GTEST_SKIP() << "runs where boxes are recorded"

// The boxes are held by value, so a result stays valid after a later call empties the recorder
// again.
struct TExecuted {
  int result;
  std::vector<platform::TMessageBox> boxes;
};

TExecuted Execute(std::string remote, std::string verb, bool unicode = false) {
  // Boxes left over from earlier calls are thrown away here, so the list taken after the call
  // holds this call's boxes only.
  platform::TakeRecordedMessageBoxes();
  // Any distinct address will do as the window handle: it is only compared with the owner of each
  // box below.
  int owner = 0;
  auto wideRemote = HostWide(remote), wideVerb = HostWide(verb);
  int result = unicode ? FsExecuteFileW(reinterpret_cast<HWND>(&owner), wideRemote.data(), wideVerb.data())
                       : FsExecuteFile(reinterpret_cast<HWND>(&owner), remote.data(), verb.data());
  EXPECT_FALSE(FilesLeftOpen());
  auto boxes = platform::TakeRecordedMessageBoxes();
  // With no box shown this loop checks nothing, so each test compares the number or the texts of
  // the boxes itself.
  for (const auto& box : boxes) {
    EXPECT_EQ(box.owner, &owner);
    EXPECT_EQ(box.caption, kPropertiesCaption);
    EXPECT_EQ(box.style, 0u);
  }
  return {result, boxes};
}

// An empty result means that no box was shown; the order is that of showing.
std::vector<std::u16string> Texts(const TExecuted& executed) {
  std::vector<std::u16string> texts;
  for (const auto& box : executed.boxes) texts.push_back(box.text);
  return texts;
}

TEST(Execute, Verbs) {
  SKIP_UNLESS_BOXES_ARE_RECORDED;
  TPluginNotes notes(kExampleNotes);
  struct TVerbCase {
    const char* remote;
    const char* verb;
    int result;
    std::vector<std::u16string> boxes;
  };
  // A verb must match whole and in case: "Properties" and "quote properties" show nothing. Only
  // "open" on an existing note hands the work back to the host.
  const TVerbCase cases[] = {
      {"\\Work\\Shopping", "open", kExecuteYourself, {}},  // the host downloads it and opens it
      {"\\Work", "open", kExecuteDone, {}},                // a folder the host enters itself
      {"\\Work\\Nothing", "open", kExecuteDone, {}},
      {"\\Work\\Shopping", "properties", kExecuteDone, {u"Shopping\nID: 2"}},
      {"\\Work", "properties", kExecuteDone, {}},
      {"\\Shopping", "properties", kExecuteDone, {}},
      {"\\Work\\Shopping", "Properties", kExecuteDone, {}},
      {"\\Work\\Shopping", "chmod 777", kExecuteDone, {}},
      {"\\Work\\Shopping", "quote properties", kExecuteDone, {}},
      {"\\Work\\Shopping", "", kExecuteDone, {}},
  };
  for (bool unicode : {false, true}) {
    for (const TVerbCase& test : cases) {
      TExecuted executed = Execute(test.remote, test.verb, unicode);
      EXPECT_EQ(executed.result, test.result) << test.remote << " " << test.verb;
      EXPECT_EQ(Texts(executed), test.boxes) << test.remote << " " << test.verb;
    }
  }
  // These calls bypass Execute, since a std::string cannot be made from a null pointer. In the
  // second one the path merely serves as a verb that is not null.
  char remote[] = "\\Work\\Shopping";
  EXPECT_EQ(FsExecuteFile(nullptr, remote, nullptr), kExecuteDone);
  EXPECT_EQ(FsExecuteFile(nullptr, nullptr, remote), kExecuteDone);
}

TEST(Execute, MissingNotesFileOpensAndShowsNothing) {
  SKIP_UNLESS_BOXES_ARE_RECORDED;
  PointPluginAt(UniqueTempPath());
  EXPECT_EQ(Execute("\\Work\\Shopping", "properties").boxes.size(), 0u);
  EXPECT_EQ(Execute("\\Work\\Shopping", "open").result, kExecuteDone);
  // The path was set by hand above, so it is reset by hand, or later tests would start with it.
  PointPluginAtNothing();
}

// Notes of one first line have names of their own, and a box each.
TEST(Execute, EqualFirstLinesGiveABoxEachByTheirOwnNames) {
  SKIP_UNLESS_BOXES_ARE_RECORDED;
  // "\x02\x02" ends a first line, so notes 7 and 9 are both "Twin" in the root and the later one
  // becomes "Twin (2)". Note 8 is numbered apart, in its own folder.
  TPluginNotes notes(NotesFile(NoteEntry("Twin\x02\x02one", 7) + FolderEntry("Twin") + NoteEntry("Twin", 8) +
                               kFolderEnd + NoteEntry("Twin\x02\x02two", 9)),
                     u".txt");
  EXPECT_EQ(Texts(Execute("\\Twin.txt", "properties")), std::vector<std::u16string>{u"Twin\nID: 7"});
  EXPECT_EQ(Texts(Execute("\\Twin (2).txt", "properties")), std::vector<std::u16string>{u"Twin (2)\nID: 9"});
  EXPECT_EQ(Texts(Execute("\\Twin\\Twin.txt", "properties")), std::vector<std::u16string>{u"Twin\nID: 8"});
  EXPECT_EQ(Execute("\\Twin (2).txt", "open").result, kExecuteYourself);
}

TEST(Execute, BoxNamesTheNoteItsUrlAndItsLocalCreationTime) {
  SKIP_UNLESS_BOXES_ARE_RECORDED;
  // The literal is split after \x91 because the "a" of "ank" would be read as another hex digit.
  TPluginNotes notes(NotesFile(
      "#NOTE\n\tID=42\n\tNAME=Call: the \xD0\x91" "ank\x02\x02today\n\tURL=https://bank.example/\xC3\xA9\n\tCREATED=1301917631\n\n" +
      NoteEntry("bare", -3)));
  TExecuted executed = Execute("\\Call_ the Бank", "properties", true);
  ASSERT_EQ(executed.boxes.size(), 1u);
  std::string text = EncodeUtf8(executed.boxes[0].text);
  std::smatch parts;
  // The whole text must match, so an extra line fails too. The time is checked by shape only: at
  // UTC-12 it is 23:47 on April 3, at UTC+14 01:47 on April 5.
  ASSERT_TRUE(std::regex_match(text, parts,
                               std::regex("Call_ the \xD0\x91" "ank\nID: 42\nURL: https://bank.example/\xC3\xA9\n"
                                          "Created: (\\d{4}-\\d\\d-\\d\\d) \\d\\d:\\d\\d:\\d\\d")))
      << text;
  // 2011-04-04 11:47:11 UTC, in whatever time zone the machine has.
  EXPECT_TRUE(parts[1] == "2011-04-03" || parts[1] == "2011-04-04" || parts[1] == "2011-04-05") << parts[1];
  // Without a URL or a date the box leaves those lines out.
  EXPECT_EQ(Texts(Execute("\\bare", "properties")), std::vector<std::u16string>{u"bare\nID: -3"});
}

// Through the ANSI entry points the box shows the names those show.
TEST(Execute, AnsiBoxShowsTheAnsiName) {
  SKIP_UNLESS_BOXES_ARE_RECORDED;
  REQUIRE_CODE_PAGE(1252);
  TPluginNotes notes(NotesFile(NoteEntry("\xD0\x91" "ank", 1)));
  // Code page 1252 has no "Б", so its two UTF-8 bytes become one "_", in the path and in the box.
  EXPECT_EQ(Texts(Execute("\\_ank", "properties")), std::vector<std::u16string>{u"_ank\nID: 1"});
}

}  // namespace
