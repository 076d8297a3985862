// Names longer than the host's 259 bytes: every entry is found again by the
// name the listing shows, also when a double-byte character stands across
// the cut.
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "tests/plugin_fixture.h"

namespace {

struct TLongNameCase {
  unsigned codePage;
  std::string utf8Tail;  // follows 258 ASCII letters
  std::string shownTail; // what the listing shows after them
};

std::string Letters(char letter) { return std::string(258, letter); }

void ExpectLongNamesWork(const TLongNameCase& test) {
  std::string folderName = Letters('f') + test.utf8Tail;
  std::string noteName = Letters('n') + test.utf8Tail;
  TPluginNotes notes(NotesFile(FolderEntry(folderName) + NoteEntry(noteName + "\x02\x02inside", 1) +
                               kFolderEnd + NoteEntry(noteName + "\x02\x02root", 2)));
  std::string shownFolder = Letters('f') + test.shownTail;
  std::string shownNote = Letters('n') + test.shownTail;
  ASSERT_LE(shownNote.size(), 259u);
  EXPECT_EQ(platform::WideToAnsi(platform::AnsiToWide(shownNote)), shownNote);  // survives the host's round trip

  EXPECT_EQ(ListFolder("\\"), (std::vector<TListedEntry>{Dir(shownFolder), File(2, shownNote)}));
  EXPECT_EQ(ListFolder("\\" + shownFolder), (std::vector<TListedEntry>{File(1, shownNote)}));

  TTempFile local("");
  std::string remote = "\\" + shownFolder + "\\" + shownNote;
  EXPECT_EQ(FsGetFile(remote.data(), local.path.data(), kCopyOverwrite, nullptr), kFileOk);
  EXPECT_EQ(ReadWholeFile(local.path).substr(ReadWholeFile(local.path).size() - 10), "\r\ninside\r\n");

  if (!platform::MessageBoxesAreRecorded()) return;
  platform::TakeRecordedMessageBoxes();
  std::string rootNote = "\\" + shownNote, verb = "properties";
  FsExecuteFile(nullptr, rootNote.data(), verb.data());
  EXPECT_EQ(platform::TakeRecordedMessageBoxes().size(), 1u);
}

TEST(LongNames, WesternCodePage) {
  REQUIRE_CODE_PAGE(1252);
  ExpectLongNamesWork({1252, std::string(42, 'x'), "x"});
}

// ソ is two bytes in code page 932; at bytes 259 and 260 it does not fit.
TEST(LongNames, DoubleByteCharacterAcrossTheCut) {
  REQUIRE_CODE_PAGE(932);
  ExpectLongNamesWork({932, "\xE3\x82\xBD" + std::string(40, 'x'), ""});
  ExpectLongNamesWork({932, "x\xE3\x82\xBD" + std::string(40, 'x'), "x"});
}

// Every note that a listing of the sample shows can be copied by that name.
TEST(LongNames, EveryListedNoteOfTheSampleCopies) {
  UseNotesFile(DataFile("notes-cjk.adr"));
  std::vector<std::string> folders{"\\"}, notes;
  while (!folders.empty()) {
    std::string folder = folders.back();
    folders.pop_back();
    for (const auto& entry : ListFolder(folder).value_or(std::vector<TListedEntry>{})) {
      std::string path = folder + (folder == "\\" ? "" : "\\") + entry.name;
      (entry.folder ? folders : notes).push_back(path);
    }
  }
  EXPECT_EQ(notes.size(), 176u);
  TTempFile local("");
  for (std::string& remote : notes) {
    EXPECT_EQ(FsGetFile(remote.data(), local.path.data(), kCopyOverwrite, nullptr), kFileOk) << remote;
  }
  ResetPluginState();
}

}  // namespace
