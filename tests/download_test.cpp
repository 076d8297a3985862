// Note download through FsStatusInfo and FsGetFile.
#include <filesystem>
#include <gtest/gtest.h>

#include "VELNOR_WFX/plugin_state.h"
#include "platform/platform.h"
#include "tests/plugin_fixture.h"

namespace {

// A local target in the temporary folder, removed afterwards.
struct TLocalFile {
  TLocalFile() : path(UniqueTempPath()) {}
  ~TLocalFile() {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
  std::string path;
};

int GetFile(std::string remote, std::string local, int flags = 0) {
  int result = FsGetFile(remote.data(), local.data(), flags, nullptr);
  EXPECT_FALSE(NotesFileIsOpen()) << remote;
  if (result == kFileFailed) {
    EXPECT_EQ(platform::LastErrorCode(), kErrorNoMoreFiles) << remote;
  }
  return result;
}

// The bytes a download of `remote` writes, or nothing when it fails.
std::optional<std::string> Download(const std::string& remote) {
  TLocalFile local;
  if (GetFile(remote, local.path) != kFileOk) return std::nullopt;
  return ReadWholeFile(local.path);
}

TEST(Download, WritesTheBodyWithCrLfLineBreaks) {
  TPluginNotes notes(kExampleNotes);
  EXPECT_EQ(Download("\\Work\\Shopping"), "Shopping\r\nmilk\r\n");
  EXPECT_EQ(Download("\\Call the bank"), "Call the bank\r\n");
  EXPECT_EQ(Walk.CurrentPath, "\\");  // a root note leaves the walk at the root
}

// The note taken stands directly in the requested folder; notes of the same
// name elsewhere in the file are not taken.
TEST(Download, TakesTheNoteOfTheRequestedFolderOnly) {
  TPluginNotes notes(NotesFile(FolderEntry("Work") + FolderEntry("Sub") + NoteEntry("Memo\x02\x02sub", 1) +
                               kFolderEnd + NoteEntry("Memo\x02\x02work", 2) + NoteEntry("Shopping\x02\x02work", 3) +
                               kFolderEnd + NoteEntry("Shopping\x02\x02root", 4) + FolderEntry("Empty") +
                               kFolderEnd + NoteEntry("Later\x02\x02root", 5)));
  EXPECT_EQ(Download("\\Work\\Memo"), "Memo\r\nwork\r\n");
  EXPECT_EQ(Download("\\Shopping"), "Shopping\r\nroot\r\n");
  EXPECT_EQ(Download("\\Work\\Sub\\Memo"), "Memo\r\nsub\r\n");
  EXPECT_EQ(Download("\\Work\\Later"), std::nullopt);   // only after the folder's end
  EXPECT_EQ(Download("\\Empty\\Later"), std::nullopt);
  EXPECT_EQ(Download("\\Memo"), std::nullopt);          // only inside folders
}

TEST(Download, EqualNamesGiveTheFirstNote) {
  TPluginNotes notes(NotesFile(NoteEntry("Twin\x02\x02one", 1) + NoteEntry("Twin\x02\x02two", 2)));
  EXPECT_EQ(Download("\\Twin"), "Twin\r\none\r\n");
}

TEST(Download, EmptyTextsAndNames) {
  TPluginNotes notes(NotesFile(FolderEntry("F") + NoteEntry("", 1) + kFolderEnd + NoteEntry("x", 2)));
  EXPECT_EQ(Download("\\F\\"), "\r\n");  // the note whose display name is empty
  EXPECT_EQ(Download("\\"), std::nullopt);  // no such note at the root
}

TEST(Download, UnknownFoldersAndNamesFail) {
  TPluginNotes notes(kExampleNotes);
  for (const char* remote : {"\\Nowhere\\Shopping", "\\Work\\Nothing", "\\work\\Shopping", "Shopping",
                             "\\Work\\Shopping\\x"}) {
    EXPECT_EQ(Download(remote), std::nullopt) << remote;
  }
  UseNotesFile(UniqueTempPath());
  EXPECT_EQ(Download("\\Work\\Shopping"), std::nullopt);
}

TEST(Download, LocalNameWithoutFileNameWritesNothing) {
  TPluginNotes notes(kExampleNotes);
  std::string folder = UniqueTempPath() + "\\";
  EXPECT_EQ(GetFile("\\Work\\Shopping", folder), kFileOk);
  EXPECT_FALSE(std::filesystem::exists(folder));
}

// An existing local file is replaced only when the host says so.
TEST(Download, ExistingLocalFileNeedsTheOverwriteFlag) {
  TPluginNotes notes(kExampleNotes);
  TLocalFile local;
  TTempFile existing("precious");
  EXPECT_EQ(GetFile("\\Work\\Shopping", existing.path, 0), kFileExists);
  EXPECT_EQ(ReadWholeFile(existing.path), "precious");
  EXPECT_EQ(GetFile("\\Work\\Shopping", existing.path, kCopyExistsSameCase), kFileExists);
  EXPECT_EQ(GetFile("\\Work\\Shopping", existing.path, kCopyOverwrite), kFileOk);
  EXPECT_EQ(ReadWholeFile(existing.path), "Shopping\r\nmilk\r\n");
  EXPECT_EQ(GetFile("\\Work\\Nothing", existing.path, 0), kFileFailed);  // a missing note is not "exists"
}

TEST(Download, FailedWriteLeavesNoFile) {
  TPluginNotes notes(kExampleNotes);
  std::string inMissingFolder = (std::filesystem::path(UniqueTempPath()) / "note.txt").string();
  EXPECT_EQ(GetFile("\\Work\\Shopping", inMissingFolder), kFileFailed);
  // A name the file system would take, but longer than the host's 259 characters.
  std::filesystem::path longFolder = std::filesystem::path(UniqueTempPath() + std::string(150, 'd'));
  std::filesystem::create_directory(longFolder);
  std::string tooLong = (longFolder / std::string(260 - longFolder.string().size(), 'x')).string();
  EXPECT_EQ(GetFile("\\Work\\Shopping", tooLong), kFileFailed);
  std::error_code ignored;
  EXPECT_FALSE(std::filesystem::exists(tooLong, ignored));
  std::filesystem::remove_all(longFolder, ignored);
}

TEST(Download, SeveralNotesInOneOperation) {
  TPluginNotes notes(NotesFile(FolderEntry("F") + NoteEntry("a\x02\x02" "1", 1) + FolderEntry("G") +
                               NoteEntry("b", 9) + kFolderEnd + NoteEntry("b\x02\x02" "2", 2) +
                               NoteEntry("c\x02\x02" "3", 3) + kFolderEnd));
  Walk.FolderDepth = 4;  // whatever it was before the operation comes back at its end
  char folder[] = "\\F";
  FsStatusInfo(folder, kStatusStart, kOperationGetMultiple);
  EXPECT_EQ(Download("\\F\\c"), "c\r\n3\r\n");
  EXPECT_EQ(Download("\\F\\a"), "a\r\n1\r\n");
  EXPECT_EQ(Download("\\F\\b"), "b\r\n2\r\n");
  EXPECT_EQ(Walk.CurrentPath, "\\F");
  FsStatusInfo(folder, kStatusEnd, kOperationGetMultiple);
  EXPECT_EQ(Walk.FolderDepth, 4);
  EXPECT_EQ(Walk.CurrentPath, "\\");
}

TEST(Download, FolderNamesWithColonsAndBackslashes) {
  TPluginNotes notes(NotesFile(FolderEntry("a:b") + NoteEntry("n\x02\x02" "1", 1) + kFolderEnd +
                               FolderEntry("c\\d") + NoteEntry("n\x02\x02" "2", 2) + kFolderEnd));
  EXPECT_EQ(Download("\\a:b\\n"), "n\r\n1\r\n");
  EXPECT_EQ(Download("\\c\\d\\n"), "n\r\n2\r\n");
}

// In code page 932 the folder ソ ends in the byte of "\"; its notes are still
// found under it.
TEST(Download, TrailByteIsNotASeparator) {
  REQUIRE_CODE_PAGE(932);
  TPluginNotes notes(NotesFile(FolderEntry("\xE3\x82\xBD") + NoteEntry("n\x02\x02x", 1) + kFolderEnd));
  EXPECT_EQ(Download("\\\x83\x5C\\n"), "n\r\nx\r\n");
}

// A long name is cut to whole characters: a lone lead byte at its end would
// swallow the "\" after it, and the folder's notes could not be found.
TEST(Download, LongDoubleByteFolderNameIsCutBetweenCharacters) {
  REQUIRE_CODE_PAGE(932);
  std::string so;  // ソ, two bytes in code page 932, the second that of "\"
  for (int i = 0; i < 200; ++i) so += "\xE3\x82\xBD";
  TPluginNotes notes(NotesFile(FolderEntry(so) + NoteEntry("n\x02\x02x", 1) + kFolderEnd));
  std::string shown;
  for (int i = 0; i < 129; ++i) shown += "\x83\x5C";  // 258 bytes: a 130th would not fit in 259
  EXPECT_EQ(ListFolder("\\"), (std::vector<TListedEntry>{Dir(shown)}));
  EXPECT_EQ(Download("\\" + shown + "\\n"), "n\r\nx\r\n");
}

TEST(Download, NotesFileNeverChanges) {
  TPluginNotes notes(kExampleNotes);
  TLocalFile local;
  GetFile("\\Work\\Shopping", local.path, kCopyOverwrite);
  EXPECT_EQ(GetFile("\\Call the bank", notes.file.path, 0), kFileExists);
  EXPECT_EQ(GetFile("\\Call the bank", notes.file.path, kCopyOverwrite), kFileFailed);  // onto itself
  EXPECT_EQ(ReadWholeFile(notes.file.path), kExampleNotes);
}

}  // namespace
