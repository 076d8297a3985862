// Note download through FsStatusInfo and FsGetFile: what is written, where,
// when the host says so, and what is left when writing fails.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "tests/plugin_fixture.h"

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

namespace {

namespace fs = std::filesystem;

// A local target in the temporary folder, removed afterwards.
struct TLocalFile {
  TLocalFile() : path(UniqueTempPath()) {}
  ~TLocalFile() {
    std::error_code ignored;
    fs::remove(path, ignored);
  }
  std::string path;
};

// A folder of the test's own in the temporary folder.
struct TLocalFolder {
  TLocalFolder() : path(UniqueTempPath()) { fs::create_directory(path); }
  ~TLocalFolder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path)) names.push_back(entry.path().filename().string());
    return names;
  }
  fs::path path;
};

TEST(Download, WritesTheBodyWithCrLfLineBreaks) {
  TPluginNotes notes(kExampleNotes);
  EXPECT_EQ(Download("\\Work\\Shopping"), "Shopping\r\nmilk\r\n");
  EXPECT_EQ(Download("\\Call the bank"), "Call the bank\r\n");
  EXPECT_EQ(Download("/Work/Shopping"), "Shopping\r\nmilk\r\n");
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
  EXPECT_EQ(Download("\\Work\\Later"), std::nullopt);
  EXPECT_EQ(Download("\\Empty\\Later"), std::nullopt);
  EXPECT_EQ(Download("\\Memo"), std::nullopt);
}

// Notes of one first line are each reachable by their own name.
TEST(Download, EqualFirstLinesGiveEachNoteItsOwnName) {
  TPluginNotes notes(NotesFile(NoteEntry("Twin\x02\x02one", 1) + NoteEntry("Twin\x02\x02two", 2)));
  EXPECT_EQ(Download("\\Twin"), "Twin\r\none\r\n");
  EXPECT_EQ(Download("\\Twin (2)"), "Twin\r\ntwo\r\n");
}

TEST(Download, EmptyTextsAndFolders) {
  TPluginNotes notes(NotesFile(FolderEntry("F") + NoteEntry("", 1) + kFolderEnd + NoteEntry("x", 2)));
  EXPECT_EQ(Download("\\F\\Note 1"), "\r\n");  // a note with no text
  EXPECT_EQ(Download("\\F"), std::nullopt);     // a folder is no note
  EXPECT_EQ(Download("\\F\\"), std::nullopt);
  EXPECT_EQ(Download("\\"), std::nullopt);
}

TEST(Download, UnknownFoldersAndNamesFail) {
  TPluginNotes notes(kExampleNotes);
  for (const char* remote : {"\\Nowhere\\Shopping", "\\Work\\Nothing", "\\work\\Shopping", "Shopping",
                             "\\Work\\Shopping\\x", ""}) {
    EXPECT_EQ(Download(remote), std::nullopt) << remote;
  }
  UseNotesFile(UniqueTempPath());
  EXPECT_EQ(Download("\\Work\\Shopping"), std::nullopt);
}

// A local name that names a folder (or ends in a separator) is no file to
// write: the download fails rather than report a copy it did not make.
TEST(Download, LocalNameWithoutFileNameFails) {
  TPluginNotes notes(kExampleNotes);
  TLocalFolder folder;
  EXPECT_EQ(GetFile("\\Work\\Shopping", folder.path.string() + "/"), kFileFailed);
  EXPECT_EQ(GetFile("\\Work\\Shopping", folder.path.string(), kCopyOverwrite), kFileFailed);
  EXPECT_TRUE(folder.Names().empty());
}

// An existing local file is replaced only when the host says so.
TEST(Download, ExistingLocalFileNeedsTheOverwriteFlag) {
  TPluginNotes notes(kExampleNotes);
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
  std::string inMissingFolder = (fs::path(UniqueTempPath()) / "note.txt").string();
  EXPECT_EQ(GetFile("\\Work\\Shopping", inMissingFolder), kFileFailed);
  // A name the file system would take, but longer than the host's 259 characters.
  TLocalFolder folder;
  fs::path longFolder = folder.path / std::string(150, 'd');
  fs::create_directory(longFolder);
  std::string tooLong = (longFolder / std::string(260 - longFolder.string().size(), 'x')).string();
  EXPECT_EQ(GetFile("\\Work\\Shopping", tooLong), kFileFailed);
  EXPECT_TRUE(fs::is_empty(longFolder));
}

TEST(Download, SeveralNotesInOneOperation) {
  TPluginNotes notes(NotesFile(FolderEntry("F") + NoteEntry("a\x02\x02" "1", 1) + FolderEntry("G") +
                               NoteEntry("b", 9) + kFolderEnd + NoteEntry("b\x02\x02" "2", 2) +
                               NoteEntry("c\x02\x02" "3", 3) + kFolderEnd));
  InDownloadOperation([] {
    EXPECT_EQ(Download("\\F\\c"), "c\r\n3\r\n");
    EXPECT_EQ(Download("\\F\\a"), "a\r\n1\r\n");
    EXPECT_EQ(Download("\\F\\b"), "b\r\n2\r\n");
    EXPECT_EQ(Download("\\F\\G\\b"), "b\r\n");
  });
}

TEST(Download, FolderNamesWithColonsAndBackslashes) {
  TPluginNotes notes(NotesFile(FolderEntry("a:b") + NoteEntry("n\x02\x02" "1", 1) + kFolderEnd +
                               FolderEntry("c\\d") + NoteEntry("n\x02\x02" "2", 2) + kFolderEnd));
  EXPECT_EQ(Download("\\a_b\\n"), "n\r\n1\r\n");
  EXPECT_EQ(Download("\\c_d\\n"), "n\r\n2\r\n");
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
  for (std::size_t i = 0; i < platform::FileNameRules().ansiLimit / 2; ++i) shown += "\x83\x5C";
  EXPECT_EQ(ListFolder("\\"), (TEntries{Dir(shown)}));
  EXPECT_EQ(Download("\\" + shown + "\\n"), "n\r\nx\r\n");
}

TEST(Download, NotesFileNeverChanges) {
  TPluginNotes notes(kExampleNotes);
  TLocalFile local;
  GetFile("\\Work\\Shopping", local.path, kCopyOverwrite);
  EXPECT_EQ(GetFile("\\Call the bank", notes.file.path, 0), kFileExists);
  EXPECT_EQ(GetFile("\\Call the bank", notes.file.path, kCopyOverwrite), kFileFailed);  // onto itself
  InDownloadOperation([&] { EXPECT_EQ(GetFile("\\Call the bank", notes.file.path, kCopyOverwrite), kFileFailed); });
  EXPECT_EQ(ReadWholeFile(notes.file.path), kExampleNotes);
}

// Devices and pipes are no files to write to: a download into one fails at
// once, where it would hang or write nothing and report a copy.
TEST(Download, DevicesAndPipesAreRefused) {
  TPluginNotes notes(kExampleNotes);
  TLocalFolder folder;
  std::vector<std::string> targets;
  if (platform::FileNameRules().reservesDeviceNames) {
    for (const char* device : {"NUL", "nul.txt", "COM1", "con.note.txt", "LPT3 .log", "CONOUT$"})
      targets.push_back((folder.path / device).string());
  }
#ifndef _WIN32
  ASSERT_EQ(::mkfifo((folder.path / "pipe").c_str(), 0600), 0);
  targets.push_back((folder.path / "pipe").string());
  targets.push_back("/dev/null");
#endif
  ASSERT_FALSE(targets.empty());
  for (const std::string& target : targets) {
    EXPECT_EQ(GetFile("\\Work\\Shopping", target, 0), kFileFailed) << target;
    EXPECT_EQ(GetFile("\\Work\\Shopping", target, kCopyOverwrite), kFileFailed) << target;
  }
}

// Only a regular file is read as the notes file: a pipe would hang the host,
// a device be read without end.
TEST(Download, NotesFileMustBeARegularFile) {
#ifdef _WIN32
  std::vector<std::string> notesPaths{"NUL", "CON"};
#else
  TLocalFolder folder;
  ASSERT_EQ(::mkfifo((folder.path / "pipe").c_str(), 0600), 0);
  std::vector<std::string> notesPaths{(folder.path / "pipe").string(), "/dev/zero", folder.path.string()};
#endif
  for (const std::string& path : notesPaths) {
    UseNotesFile(path);
    EXPECT_EQ(ListFolder("\\"), std::nullopt) << path;
    EXPECT_EQ(Download("\\x"), std::nullopt) << path;
  }
  ResetPluginState();
}

#ifndef _WIN32
// Writing fails halfway (here: past a file-size limit, as on a full disk).
// A file that was to be replaced keeps its old bytes, and no partial file is
// left, beside it or in its place.
TEST(Download, FailedOverwriteKeepsTheOldFile) {
  TPluginNotes notes(NotesFile(NoteEntry("Big\x02\x02" + std::string(64 * 1024, 'b'), 1)));
  TLocalFolder folder;
  std::string target = (folder.path / "Big.txt").string(), added = (folder.path / "New.txt").string();
  std::ofstream(target) << "old text";
  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &previous);
  rlimit limit{}, saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  limit = {16 * 1024, saved.rlim_max};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  int overwrite = GetFile("\\Big", target, kCopyOverwrite);
  int fresh = GetFile("\\Big", added, 0);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::sigaction(SIGXFSZ, &previous, nullptr);
  EXPECT_EQ(overwrite, kFileFailed);
  EXPECT_EQ(fresh, kFileFailed);
  EXPECT_EQ(ReadWholeFile(target), "old text");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"Big.txt"});
}
#endif

}  // namespace

namespace {

// A local file's time of last change, in seconds since 1970.
std::int64_t ModifiedTime(const std::string& path) {
  auto time = std::chrono::file_clock::to_sys(fs::last_write_time(path));
  return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

// A copied note keeps the date the panel shows it with: its creation time
// becomes the file's modification time, through both sets of entry points,
// new and replaced files alike. A note without a date keeps the time of the
// copy.
TEST(Download, CopiedNoteIsDatedByItsCreation) {
  TPluginNotes notes(NotesFile("#NOTE\n\tID=1\n\tNAME=Dated\n\tCREATED=1301917631\n\n" + NoteEntry("Undated", 2)));
  TLocalFolder folder;
  std::string dated = (folder.path / "dated.txt").string(), undated = (folder.path / "undated.txt").string();
  for (bool unicode : {false, true}) {
    fs::remove(dated);
    fs::remove(undated);
    for (int flags : {0, kCopyOverwrite}) {
      ASSERT_EQ(unicode ? GetFileW("\\Dated", dated, flags) : GetFile("\\Dated", dated, flags), kFileOk);
      EXPECT_EQ(ModifiedTime(dated), 1301917631) << unicode << flags;
      ASSERT_EQ(unicode ? GetFileW("\\Undated", undated, flags) : GetFile("\\Undated", undated, flags), kFileOk);
      std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch()).count();
      EXPECT_NEAR(static_cast<double>(ModifiedTime(undated)), static_cast<double>(now), 600) << unicode << flags;
    }
  }
}

}  // namespace
