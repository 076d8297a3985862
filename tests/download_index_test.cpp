// Downloads within one operation use an index of the notes file; they must
// give exactly what a fresh walk gives, note for note, also when the notes
// file changes in between.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "bench/notes_generator.h"
#include "platform/platform.h"
#include "tag_types/utf.h"
#include "tests/plugin_fixture.h"

namespace {

struct TOutcome {
  int result;
  std::string bytes;
  bool operator==(const TOutcome&) const = default;
};

using TWide = std::basic_string<TWideChar>;

TWide HostWide(std::u16string_view text) { return TWide(text.begin(), text.end()); }

std::u16string FromRecord(const TFindDataW& record) {
  std::u16string name;
  for (const TWideChar* c = record.cFileName; *c != 0; ++c) name += static_cast<char16_t>(*c);
  return name;
}

// Every note the Unicode listings show, by its path.
std::vector<std::u16string> RemoteNotesW() {
  std::vector<std::u16string> folders{u"\\"}, notes;
  while (!folders.empty()) {
    std::u16string folder = folders.back();
    folders.pop_back();
    TWide hostFolder = HostWide(folder);
    TFindDataW record;
    HANDLE listing = FsFindFirstW(hostFolder.data(), &record);
    if (listing == kNoListing) continue;
    do {
      std::u16string path = folder + (folder == u"\\" ? u"" : u"\\") + FromRecord(record);
      ((record.dwFileAttributes & kDirectoryAttribute) ? folders : notes).push_back(path);
    } while (FsFindNextW(listing, &record) == kEntryFilled);
    FsFindClose(listing);
  }
  return notes;
}

// Every note the listings show, by its path in UTF-8 for the Unicode set or
// in ANSI for the ANSI set, and a few that do not exist.
std::vector<std::string> RemoteNotes(bool wide) {
  std::vector<std::string> notes{"\\Nowhere\\x", "\\no such note"};
  if (wide) {
    for (const std::u16string& path : RemoteNotesW()) notes.push_back(EncodeUtf8(path));
    return notes;
  }
  std::vector<std::string> folders{"\\"};
  while (!folders.empty()) {
    std::string folder = folders.back();
    folders.pop_back();
    for (const auto& entry : ListFolder(folder).value_or(std::vector<TListedEntry>{})) {
      (entry.folder ? folders : notes).push_back(folder + (folder == "\\" ? "" : "\\") + entry.name);
    }
  }
  return notes;
}

TOutcome Download(std::string remote, bool wide) {
  TTempFile local("");
  std::filesystem::remove(local.path);
  int result;
  if (wide) {
    TWide hostRemote = HostWide(DecodeUtf8(remote)), hostLocal = HostWide(std::filesystem::path(local.path).u16string());
    result = FsGetFileW(hostRemote.data(), hostLocal.data(), 0, nullptr);
  } else {
    result = FsGetFile(remote.data(), local.path.data(), 0, nullptr);
  }
  return {result, ReadWholeFile(local.path)};
}

std::vector<TOutcome> DownloadAll(const std::vector<std::string>& remotes, bool wide, bool inOneOperation) {
  char folder[] = "\\";
  if (inOneOperation) FsStatusInfo(folder, kStatusStart, kOperationGetMultiple);
  std::vector<TOutcome> outcomes;
  for (const std::string& remote : remotes) outcomes.push_back(Download(remote, wide));
  if (inOneOperation) FsStatusInfo(folder, kStatusEnd, kOperationGetMultiple);
  return outcomes;
}

void ExpectSameAsFreshWalks(const std::string& notesPath) {
  UseNotesFile(notesPath);
  for (bool wide : {false, true}) {
    std::vector<std::string> remotes = RemoteNotes(wide);
    ASSERT_GT(remotes.size(), 2u);
    std::vector<TOutcome> fresh = DownloadAll(remotes, wide, false);
    std::vector<TOutcome> indexed = DownloadAll(remotes, wide, true);
    ASSERT_EQ(indexed.size(), fresh.size());
    for (std::size_t i = 0; i < fresh.size(); ++i) EXPECT_EQ(indexed[i], fresh[i]) << remotes[i];
    EXPECT_EQ(fresh[0].result, kFileFailed);  // the made-up names fail in both
  }
  ResetPluginState();
}

TEST(DownloadIndex, ExampleFile) {
  TTempFile notes(kExampleNotes);
  ExpectSameAsFreshWalks(notes.path);
}

TEST(DownloadIndex, SampleFile) { ExpectSameAsFreshWalks(DataFile("notes-cjk.adr")); }

TEST(DownloadIndex, GeneratedFile) {
  std::string bytes;
  GenerateNotes({.seed = 3, .targetBytes = 300'000, .bigFolderNotes = 60},
                [&](std::string_view piece) { bytes += piece; });
  TTempFile notes(bytes);
  ExpectSameAsFreshWalks(notes.path);
}

// Duplicate names, notes in subfolders and after them: the first note of a
// name standing directly in the folder, as a fresh walk takes it.
TEST(DownloadIndex, TrickyFolder) {
  TTempFile notes(NotesFile(FolderEntry("F") + NoteEntry("a\x02\x02" "1", 1) + FolderEntry("G") +
                            NoteEntry("b\x02\x02" "in G", 2) + kFolderEnd + NoteEntry("b\x02\x02" "2", 3) +
                            NoteEntry("a\x02\x02" "again", 4) + FolderEntry("F") + kFolderEnd + kFolderEnd +
                            FolderEntry("F") + NoteEntry("c", 5) + kFolderEnd + NoteEntry("b", 6)));
  ExpectSameAsFreshWalks(notes.path);
}

// A note found before an entry that cannot be read still downloads, as a
// search that stops at the note finds it.
TEST(DownloadIndex, UnreadableEntryAfterTheNote) {
  TTempFile notes(NotesFile(FolderEntry("F") + NoteEntry("fine", 1) + "#NOTE\n\tID=seven\n\tNAME=bad\n\n" +
                            NoteEntry("after", 3) + kFolderEnd));
  ExpectSameAsFreshWalks(notes.path);
}

// The notes file changes between two downloads of one operation: the second
// gives what a fresh walk of the changed file gives.
TEST(DownloadIndex, NotesFileChangedInBetween) {
  const std::string before = NotesFile(FolderEntry("F") + NoteEntry("one\x02\x02" "1", 1) +
                                       NoteEntry("two\x02\x02" "2", 2) + kFolderEnd);
  const std::string after = NotesFile(FolderEntry("F") + NoteEntry("zero\x02\x02" "0", 9) +
                                      NoteEntry("two\x02\x02" "changed", 2) + NoteEntry("one\x02\x02" "1", 1) +
                                      kFolderEnd);
  TPluginNotes notes(before);
  char folder[] = "\\F";
  FsStatusInfo(folder, kStatusStart, kOperationGetMultiple);
  EXPECT_EQ(Download("\\F\\one", false), (TOutcome{kFileOk, "one\r\n1\r\n"}));
  std::ofstream(notes.file.path, std::ios::binary | std::ios::trunc) << after;
  EXPECT_EQ(Download("\\F\\two", false), (TOutcome{kFileOk, "two\r\nchanged\r\n"}));
  EXPECT_EQ(Download("\\F\\zero", false), (TOutcome{kFileOk, "zero\r\n0\r\n"}));
  std::ofstream(notes.file.path, std::ios::binary | std::ios::trunc) << before;
  EXPECT_EQ(Download("\\F\\zero", false).result, kFileFailed);
  EXPECT_EQ(Download("\\F\\two", false), (TOutcome{kFileOk, "two\r\n2\r\n"}));
  FsStatusInfo(folder, kStatusEnd, kOperationGetMultiple);
}

// A change of the same size that leaves a note of the asked name at the old
// place: only the file's changed time tells that the first "two" is now
// another note.
TEST(DownloadIndex, SameSizeChangeIsNoticed) {
  const std::string before = NotesFile(FolderEntry("F") + NoteEntry("owt\x02\x02x", 1) +
                                       NoteEntry("two\x02\x02" "2", 2) + kFolderEnd);
  const std::string after = NotesFile(FolderEntry("F") + NoteEntry("two\x02\x02x", 1) +
                                      NoteEntry("two\x02\x02" "2", 2) + kFolderEnd);
  TPluginNotes notes(before);
  char folder[] = "\\F";
  FsStatusInfo(folder, kStatusStart, kOperationGetMultiple);
  EXPECT_EQ(Download("\\F\\two", false), (TOutcome{kFileOk, "two\r\n2\r\n"}));
  std::filesystem::file_time_type changed = std::filesystem::last_write_time(notes.file.path);
  std::ofstream(notes.file.path, std::ios::binary | std::ios::trunc) << after;
  std::filesystem::last_write_time(notes.file.path, changed + std::chrono::seconds(2));
  EXPECT_EQ(Download("\\F\\two", false), (TOutcome{kFileOk, "two\r\nx\r\n"}));
  FsStatusInfo(folder, kStatusEnd, kOperationGetMultiple);
}

}  // namespace
