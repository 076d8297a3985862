// Names longer than the file system takes (259 bytes on Windows, 255 on
// Linux): every entry is found again by the name the listing shows, also
// when a double-byte character stands across the cut.
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "tests/plugin_fixture.h"

namespace {

struct TLongNameCase {
  std::string utf8Tail;    // follows 258 ASCII letters
  std::string shownTail;   // what a listing shows after them where names hold 259 bytes
};

// 258 letters, then what the limit leaves of the tail.
std::string Shown(char letter, const std::string& shownTail) {
  std::size_t limit = platform::FileNameRules().ansiLimit;
  return limit >= 259 ? std::string(258, letter) + shownTail : std::string(limit, letter);
}

void ExpectLongNamesWork(const TLongNameCase& test) {
  std::string folderName = std::string(258, 'f') + test.utf8Tail;
  std::string noteName = std::string(258, 'n') + test.utf8Tail;
  TPluginNotes notes(NotesFile(FolderEntry(folderName) + NoteEntry(noteName + "\x02\x02inside", 1) +
                               kFolderEnd + NoteEntry(noteName + "\x02\x02root", 2)));
  std::string shownFolder = Shown('f', test.shownTail), shownNote = Shown('n', test.shownTail);
  EXPECT_EQ(platform::WideToAnsi(platform::AnsiToWide(shownNote)), shownNote);  // survives the host's round trip

  EXPECT_EQ(ListFolder("\\"), (TEntries{Dir(shownFolder), File(2, shownNote)}));
  EXPECT_EQ(ListFolder("\\" + shownFolder), (TEntries{File(1, shownNote)}));
  std::optional<std::string> inside = Download("\\" + shownFolder + "\\" + shownNote);
  ASSERT_NE(inside, std::nullopt);
  EXPECT_TRUE(inside->ends_with("\r\ninside\r\n"));

  if (!platform::MessageBoxesAreRecorded()) return;
  platform::TakeRecordedMessageBoxes();
  std::string rootNote = "\\" + shownNote, verb = "properties";
  FsExecuteFile(nullptr, rootNote.data(), verb.data());
  EXPECT_EQ(platform::TakeRecordedMessageBoxes().size(), 1u);
}

TEST(LongNames, WesternCodePage) {
  REQUIRE_CODE_PAGE(1252);
  ExpectLongNamesWork({std::string(42, 'x'), "x"});
}

// ソ is two bytes in code page 932; at bytes 259 and 260 it does not fit.
TEST(LongNames, DoubleByteCharacterAcrossTheCut) {
  REQUIRE_CODE_PAGE(932);
  ExpectLongNamesWork({"\xE3\x82\xBD" + std::string(40, 'x'), ""});
  ExpectLongNamesWork({"x\xE3\x82\xBD" + std::string(40, 'x'), "x"});
}

}  // namespace
