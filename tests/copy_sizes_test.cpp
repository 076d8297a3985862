// The size field with size=bytes: a listed note's size is the number of
// bytes its copy writes, through the set of entry points that listed it, in
// the ANSI code page of the call, with the header the settings ask for; it
// is counted when its folder is listed, from that folder's notes alone, and
// a later listing reads nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "VELNOR_WFX/plugin_state.h"
#include "generator/notes_generator.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "tag_types/text_file.h"
#include "tests/plugin_fixture.h"

namespace {

TSettings SizesOfCopies(const std::string& path, TNoteHeader header = TNoteHeader::None) {
  return {.notesPath = path, .noteExtension = u".txt", .header = header, .size = TSizeField::Bytes};
}

std::string Repeated(std::string_view piece, std::size_t atLeast) {
  std::string text;
  while (text.size() < atLeast) text += piece;
  return text;
}

// Notes that put the counting to work: texts longer than a block and than
// the few blocks a note is read in at once, in scripts that one code page
// holds and another does not, characters beyond the BMP, bytes that are no
// UTF-8, empty texts and a note without any, a lone U+0002, and an address
// and a date for the front matter.
std::string NotesOfEveryKind() {
  const std::string longAscii = "Long ASCII\x02\x02" + Repeated("a line of text\x02\x02", kTextFileBlockSize + 1000);
  const std::string longCyrillic = "Длинная заметка\x02\x02" + Repeated("строка текста\x02\x02", 5 * kTextFileBlockSize);
  const std::string longMixed = "Mixed 語\x02\x02" + Repeated("Ж語\xF0\x9F\x98\x80 e\x02\x02", kTextFileBlockSize + 77);
  return NotesFile(NoteEntry("", 1) + "#NOTE\n\tID=2\n\n" + NoteEntry("\x02\x02", 3) +
                   NoteEntry("Привет\x02\x02мир", 4) + NoteEntry("会議の予定\x02\x02月曜日", 5) +
                   NoteEntry("Smile \xF0\x9F\x98\x80", 6) + NoteEntry("caf\xE9 in Latin-1", 7) +
                   NoteEntry("lone \x02 mark\x02\x02\x02", 8) + NoteEntry("Café crème", 9) +
                   "#NOTE\n\tID=10\n\tNAME=With fields\x02\x02text\n\tURL=https://example.org/a?\"b\"\n"
                   "\tCREATED=1302000000\n\n" +
                   FolderEntry("Long", 11) + NoteEntry(longAscii, 12) + NoteEntry(longCyrillic, 13) +
                   NoteEntry(longMixed, 14) + kFolderEnd);
}

// Nested folders of notes in ASCII and Cyrillic with separators and every
// field real files carry, as the benchmarks generate them.
std::string GeneratedNotes() {
  std::string bytes;
  GenerateNotes({.seed = 7, .targetBytes = 400'000, .bigFolderNotes = 100},
                [&](std::string_view piece) { bytes += piece; });
  return bytes;
}

// Each note of the tree listed through one set and copied through it: the
// notes whose listed size is not the size of their copy.
std::vector<std::string> WrongSizes(bool unicode) {
  std::vector<std::string> wrong;
  TTreePaths tree = ListTree(unicode);
  for (std::size_t i = 0; i < tree.notes.size(); ++i) {
    std::optional<std::string> copy = Download(tree.notes[i], unicode);
    std::uint64_t written = copy ? copy->size() : 0;
    if (!copy || tree.noteSizes[i] != written)
      wrong.push_back(tree.notes[i] + ": listed " + std::to_string(tree.noteSizes[i]) + ", copied " +
                      (copy ? std::to_string(written) : "nothing"));
  }
  return wrong;
}

std::string FirstOf(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size() && i < 5; ++i) text += "\n  " + lines[i];
  return text;
}

// Every note of every notes file of the tests and of generated files, in
// each of the code pages 1252, 1251 and 932 the tests run in (natively all
// three, one after another on one model), through both sets, with and
// without front matter.
TEST(CopySizes, EveryListedNoteIsTheSizeOfItsCopy) {
  TTempFile everyKind(NotesOfEveryKind()), generated(GeneratedNotes());
  std::vector<std::string> files = NotesFilesOfTheTests();
  files.push_back(everyKind.path);
  files.push_back(generated.path);
  int codePagesRun = 0;
  for (const std::string& file : files) {
    for (TNoteHeader header : {TNoteHeader::None, TNoteHeader::Yaml}) {
      PutSettingsInForce(SizesOfCopies(file, header));
      for (unsigned codePage : {1252u, 1251u, 932u}) {
        TCodePageScope scope(codePage);
        if (!scope.active) continue;
        ++codePagesRun;
        for (bool unicode : {false, true}) {
          std::vector<std::string> wrong = WrongSizes(unicode);
          EXPECT_TRUE(wrong.empty()) << file << (header == TNoteHeader::Yaml ? ", header=yaml" : "") << ", code page "
                                     << codePage << (unicode ? ", Unicode" : ", ANSI") << ": " << wrong.size()
                                     << " notes" << FirstOf(wrong);
        }
      }
    }
  }
  PointPluginAtNothing();
  if (codePagesRun == 0) GTEST_SKIP() << "runs in the ANSI code pages 1252, 1251 and 932";
}

// The same note is another number of bytes in each form its copy takes: in
// the code page where the code page holds it, as UTF-8 with a byte-order
// mark through the Unicode set where it does not, with "?" for what it
// lacks through the ANSI set, and as UTF-8 after front matter. Sizes made in
// one code page are not shown in another.
struct TFormCase {
  unsigned codePage;
  TNoteHeader header;
  std::uint64_t ansiSize;
  std::uint64_t unicodeSize;
};

// The size of the one note at the root as a listing through either set shows it.
std::uint64_t ListedSize(bool unicode) {
  std::optional<TEntries> entries = unicode ? ListFolderW("\\") : ListFolder("\\");
  return entries && entries->size() == 1 ? entries->front().size : 0;
}

TEST(CopySizes, EachFormOfTheCopyHasItsSize) {
  TTempFile notes(NotesFile(NoteEntry("Привет", 4)));  // 6 letters, 12 bytes of UTF-8
  constexpr std::uint64_t kFrontMatter = sizeof("---\r\ntitle: \"Привет\"\r\n---\r\n\r\n") - 1;
  const TFormCase kCases[] = {
      {1251, TNoteHeader::None, 6 + 2, 6 + 2},       // a byte a letter, then CR LF
      {1252, TNoteHeader::None, 3 + 12 + 2, 3 + 12 + 2},  // UTF-8 after its mark, through either set
      {932, TNoteHeader::None, 12 + 2, 12 + 2},      // two bytes a letter
      {1251, TNoteHeader::None, 6 + 2, 6 + 2},       // back in 1251 on the same model
      {1251, TNoteHeader::Yaml, kFrontMatter + 12 + 2, kFrontMatter + 12 + 2},
      {1252, TNoteHeader::Yaml, kFrontMatter + 12 + 2, kFrontMatter + 12 + 2},
  };
  std::optional<TNoteHeader> pointedWith;
  int run = 0;
  for (const TFormCase& form : kCases) {
    TCodePageScope scope(form.codePage);
    if (!scope.active) continue;
    ++run;
    if (form.header != pointedWith) PutSettingsInForce(SizesOfCopies(notes.path, *(pointedWith = form.header)));
    EXPECT_EQ(ListedSize(false), form.ansiSize) << form.codePage;
    EXPECT_EQ(ListedSize(true), form.unicodeSize) << form.codePage;
  }
  PointPluginAtNothing();
  if (run == 0) GTEST_SKIP() << "runs in the ANSI code pages 1252, 1251 and 932";
}

// --- What counting reads ---

platform::TReadCounts Since(const platform::TReadCounts& start) {
  platform::TReadCounts now = platform::ReadCounts();
  return {now.opens - start.opens, now.bytes - start.bytes, now.reads - start.reads};
}

// Counting reads the notes of the folder listed and of no other, through one
// open of the notes file; a later listing of it reads nothing. Each set of
// entry points counts its own copies once.
TEST(CopySizes, CountedOnceFromTheListedFoldersNotesAlone) {
  const std::string other = NoteEntry("Big\x02\x02" + std::string(2 * 1024 * 1024, 'b'), 11);
  const std::string listed = NoteEntry("one", 21) + NoteEntry("two\x02\x02lines", 22) + NoteEntry("", 23);
  TTempFile notes(NotesFile(FolderEntry("Other", 10) + other + kFolderEnd + FolderEntry("Listed", 20) + listed +
                            kFolderEnd + NoteEntry("At the root", 30)));
  PutSettingsInForce(SizesOfCopies(notes.path));
  ASSERT_EQ(ListFolder("\\"), (TEntries{Dir("Other"), Dir("Listed"), File(13, "At the root.txt")}));
  for (bool unicode : {false, true}) {
    platform::TReadCounts start = platform::ReadCounts();
    auto list = [&] { return unicode ? ListFolderW("\\Listed") : ListFolder("\\Listed"); };
    ASSERT_EQ(list(), (TEntries{File(5, "one.txt"), File(12, "two.txt"), File(2, "Note 23.txt")}));
    platform::TReadCounts first = Since(start);
    EXPECT_EQ(first.opens, 1u);
    EXPECT_LT(first.bytes, 4 * listed.size()) << "no more than the folder's notes and its own entry for each";
    start = platform::ReadCounts();
    ASSERT_EQ(list(), (TEntries{File(5, "one.txt"), File(12, "two.txt"), File(2, "Note 23.txt")}));
    EXPECT_EQ(Since(start).opens, 0u);
    EXPECT_EQ(Since(start).bytes, 0u);
  }
  PointPluginAtNothing();
}

// Double Commander lists the folders of a selection inside its "get several
// files" operation and then copies them there: the sizes are counted through
// the notes file the operation holds, and are those of the copies.
TEST(CopySizes, CountedWithinADownloadOperation) {
  PutSettingsInForce(SizesOfCopies(DataFile("../dc/fixture-tree.adr")));
  for (bool unicode : {false, true}) {
    HostStartsCopy(kOperationGetMultiple, unicode);
    EXPECT_EQ(WrongSizes(unicode), std::vector<std::string>()) << (unicode ? "Unicode" : "ANSI");
    HostEndsCopy(kOperationGetMultiple, unicode);
  }
  PointPluginAtNothing();
}

// --- A notes file that changes or fails ---

void Rewrite(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Two folders, each holding a memo of its own length.
std::string TwoFolders(const char* first, const char* second) {
  return NotesFile(FolderEntry(first, 1) + NoteEntry("Memo\x02\x02of A", 2) + kFolderEnd + FolderEntry(second, 3) +
                   NoteEntry("Memo\x02\x02of\x02\x02" "B", 4) + kFolderEnd);
}

// The folders swap their names while the file keeps its size and time. A
// folder first listed after that shows the size of the memo its path names
// now: where the platform keeps a second time the stamp sees the change,
// and where it does not, the place read tells, and the tree is read afresh.
TEST(CopySizes, CountedForTheNotesThePathNamesNow) {
  TTempFile notes(TwoFolders("AAA", "BBB"));
  PutSettingsInForce(SizesOfCopies(notes.path));
  ASSERT_EQ(ListFolder("\\"), (TEntries{Dir("AAA"), Dir("BBB")}));
  std::filesystem::file_time_type time = std::filesystem::last_write_time(notes.path);
  Rewrite(notes.path, TwoFolders("BBB", "AAA"));
  std::filesystem::last_write_time(notes.path, time);
  EXPECT_EQ(ListFolder("\\AAA"), (TEntries{File(13, "Memo.txt")}));
  EXPECT_EQ(ListFolderW("\\BBB"), (TEntries{File(12, "Memo.txt")}));
  EXPECT_EQ(Download("\\AAA\\Memo.txt")->size(), 13u);
  PointPluginAtNothing();
}

// A fault at any call of any step that counting takes (the notes file
// opened, read, text converted), as a failure or an exception, in blocks of
// the default size and of 16 KB: the listing shows right sizes or sizes of
// 0, or (thrown) nothing; no file stays open (the fixture checks); and the
// next listing shows the right sizes, as nothing wrong was kept.
TEST(CopySizes, FaultsWhileCountingAreNotKept) {
  using platform::TFault;
  TTempFile notes(NotesFile(FolderEntry("F", 1) + NoteEntry("Заметка\x02\x02" + std::string(150 * 1024, 'x'), 2) +
                            NoteEntry("short", 3) + kFolderEnd));
  int listedAsZero = 0;
  for (std::size_t blockSize : {std::size_t{0}, std::size_t{16 * 1024}}) {
    platform::SetTextBlockSize(blockSize);
    for (bool unicode : {false, true}) {
      auto list = [&] { return unicode ? ListFolderW("\\F") : ListFolder("\\F"); };
      PutSettingsInForce(SizesOfCopies(notes.path));
      const std::optional<TEntries> right = list();
      ASSERT_TRUE(right && right->size() == 2 && right->front().size > 150 * 1024);
      for (TFault step : {TFault::OpenNotes, TFault::ReadNotes, TFault::Convert}) {
        for (bool throws : {false, true}) {
          for (std::size_t callsBefore = 0;; ++callsBefore) {
            std::string what = "step " + std::to_string(static_cast<int>(step)) + (throws ? ", thrown" : "") +
                               ", blocks of " + std::to_string(blockSize) + (unicode ? ", Unicode" : ", ANSI") +
                               ", after " + std::to_string(callsBefore) + " calls";
            PutSettingsInForce(SizesOfCopies(notes.path));
            ASSERT_EQ(ListFolder("\\"), (TEntries{Dir("F")}));  // the tree read first
            platform::InjectFault(step, callsBefore, throws);
            std::optional<TEntries> listed = list();
            bool met = !platform::FaultPending();
            platform::ClearFault();
            if (!met) {
              EXPECT_EQ(listed, right) << what;
              break;
            }
            for (std::size_t i = 0; listed && i < listed->size(); ++i) {
              std::uint64_t size = (*listed)[i].size;
              EXPECT_TRUE(size == 0 || size == (*right)[i].size) << what << ": " << size;
              listedAsZero += size == 0 ? 1 : 0;
            }
            EXPECT_EQ(list(), right) << what;
            ASSERT_LT(callsBefore, 1000u) << what;
          }
        }
      }
    }
    platform::SetTextBlockSize(0);
  }
  EXPECT_GT(listedAsZero, 0) << "a failed read shows 0";
  PointPluginAtNothing();
}

}  // namespace
