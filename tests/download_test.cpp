// Note download through FsStatusInfo and FsGetFile: what is written, where,
// when the host says so, what the host is told when it fails, and what is
// left then.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>

#include "VELNOR_WFX/plugin_state.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "tag_types/text_file.h"
#include "tag_types/utf.h"
#include "tests/plugin_fixture.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <linux/capability.h>
#include <spawn.h>
#include <sys/wait.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

using TContents = std::map<std::string, std::string>;  // file name: bytes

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
  // Every file in it with its bytes (of a long file, its size and a hash of
  // them); a folder with "/" for its bytes, and anything else (a pipe) "|".
  TContents Contents() const {
    TContents contents;
    for (const auto& entry : fs::directory_iterator(path)) {
      std::string bytes = entry.is_directory() ? "/" : entry.is_regular_file() ? ReadWholeFile(entry.path()) : "|";
      if (bytes.size() > 64) bytes = std::to_string(bytes.size()) + " bytes, " + std::to_string(std::hash<std::string>{}(bytes));
      contents[entry.path().filename().string()] = bytes;
    }
    return contents;
  }
  std::string Place(const std::string& name) const { return (path / name).string(); }
  fs::path path;
};

std::string ResultName(int result) {
  constexpr const char* kNames[] = {"ok", "exists", "not found", "read error", "write error", "aborted",
                                    "not supported"};
  return result >= 0 && result <= 6 ? kNames[result] : "unknown result " + std::to_string(result);
}

#ifndef _WIN32
// Runs `body` without the powers that let root write anywhere and give
// files away, so that file permissions and owners bite as they do for a user
// (the tests may run as root). Only the calling thread's effective powers
// are dropped, and they come back.
int AsPlainUser(const std::function<int()>& body) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved[2] = {}, dropped[2] = {};
  if (::syscall(SYS_capget, &header, saved) != 0) return body();
  std::copy(std::begin(saved), std::end(saved), std::begin(dropped));
  dropped[0].effective &=
      ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER) | (1u << CAP_CHOWN));
  ::syscall(SYS_capset, &header, dropped);
  int result = body();
  ::syscall(SYS_capset, &header, saved);
  return result;
}

// Runs `body` with writes limited to `bytes` per file, as on a nearly full
// disk: a write past it fails (EFBIG) instead of stopping the process.
int WithFileSizeLimit(rlim_t bytes, const std::function<int()>& body) {
  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &previous);
  rlimit limit{}, saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  limit = {bytes, saved.rlim_max};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  int result = body();
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::sigaction(SIGXFSZ, &previous, nullptr);
  return result;
}
#endif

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

TEST(Download, UnknownFoldersAndNamesAreNotFound) {
  TPluginNotes notes(kExampleNotes);
  TLocalFile local;
  for (const char* remote : {"\\Nowhere\\Shopping", "\\Work\\Nothing", "\\work\\Shopping", "Shopping",
                             "\\Work\\Shopping\\x", "", "\\Work", "\\"}) {
    EXPECT_EQ(GetFile(remote, local.path), kFileNotFound) << remote;
    EXPECT_EQ(GetFileW(remote, local.path), kFileNotFound) << remote;
  }
  EXPECT_FALSE(fs::exists(local.path));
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
  EXPECT_EQ(GetFile("\\Work\\Nothing", existing.path, 0), kFileNotFound);  // a missing note is not "exists"
}

// A note over a block, so that a download tells its progress as it goes.
const std::string kBigText = "Big\x02\x02" + std::string(600 * 1024, 'b');

const std::string kTableNotes =
    NotesFile(FolderEntry("Work") + NoteEntry("Shopping\x02\x02milk", 2) + kFolderEnd + NoteEntry(kBigText, 3));

// Where a download of the failure table goes, and what surrounds it.
struct TScene {
  TLocalFolder folder;
  std::string notesPath;
  std::string target;
  std::size_t stopAtCall = 0;  // the progress callback asks to stop from this call on
  bool plainUser = false;      // without root's powers (POSIX)
  std::uint64_t fileSizeLimit = 0;  // a "full disk" (POSIX)
  std::function<void()> restore;    // undoes what the scene changed, after the download
};

struct TFailure {
  std::string what;
  int expected;
  std::function<void(TScene&)> prepare;
  std::string remote = "\\Work\\Shopping";
  int flags = 0;
};

void WriteFile(const std::string& path, std::string_view bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::vector<TFailure> Failures() {
  auto oldFile = [](TScene& scene) { WriteFile(scene.target, "old text"); };
  std::vector<TFailure> failures = {
      {"missing note", kFileNotFound, {}, "\\Work\\Nothing"},
      {"a folder for a note", kFileNotFound, {}, "\\Work"},
      {"notes file gone", kFileReadError, [](TScene& scene) { fs::remove(scene.notesPath); }},
      {"folder as target", kFileWriteError, [](TScene& scene) { scene.target = scene.folder.path.string(); }},
      {"folder as target, overwrite", kFileWriteError,
       [](TScene& scene) { scene.target = scene.folder.path.string(); }, "\\Work\\Shopping", kCopyOverwrite},
      {"no file name", kFileWriteError,
       [](TScene& scene) { scene.target = scene.folder.path.string() + platform::kHostPathSeparator; }},
      {"missing folder", kFileWriteError, [](TScene& scene) { scene.target = scene.folder.Place("no/such.txt"); }},
      {"too-long path", kFileWriteError,
       [](TScene& scene) {
         std::size_t limit = platform::FileNameRules().unicodePathLimit;
         scene.target = scene.folder.path.string() + platform::kHostPathSeparator +
                        std::string(limit - scene.folder.path.string().size(), 'x');
       }},
      {"abort at the start", kFileUserAbort, [](TScene& scene) { scene.stopAtCall = 1; }},
      {"abort halfway, overwrite", kFileUserAbort,
       [&](TScene& scene) {
         oldFile(scene);
         scene.stopAtCall = 20;
       },
       "\\Big", kCopyOverwrite},
      {"abort while writing, new file", kFileUserAbort, [](TScene& scene) { scene.stopAtCall = 15; }, "\\Big"},
      {"move", kFileNotSupported, {}, "\\Work\\Shopping", kCopyMove},
      {"resume", kFileNotSupported, oldFile, "\\Work\\Shopping", kCopyResume},
  };
#ifdef _WIN32
  for (const char* device : {"NUL", "con.txt", "COM1", "LPT3 .log", "CONOUT$"}) {
    for (int flags : {0, kCopyOverwrite}) {
      failures.push_back({std::string("device ") + device, kFileWriteError,
                          [device](TScene& scene) { scene.target = scene.folder.Place(device); }, "\\Work\\Shopping",
                          flags});
    }
  }
  failures.push_back({"read-only file", kFileWriteError,
                      [&](TScene& scene) {
                        oldFile(scene);
                        ::SetFileAttributesW(fs::path(scene.target).c_str(), FILE_ATTRIBUTE_READONLY);
                        scene.restore = [target = scene.target] {
                          ::SetFileAttributesW(fs::path(target).c_str(), FILE_ATTRIBUTE_NORMAL);
                        };
                      },
                      "\\Work\\Shopping", kCopyOverwrite});
#else
  for (int flags : {0, kCopyOverwrite}) {
    failures.push_back({"device", kFileWriteError, [](TScene& scene) { scene.target = "/dev/null"; },
                        "\\Work\\Shopping", flags});
    failures.push_back({"pipe", kFileWriteError, [](TScene& scene) { ::mkfifo(scene.target.c_str(), 0600); },
                        "\\Work\\Shopping", flags});
  }
  for (int flags : {0, kCopyOverwrite}) {
    failures.push_back({"full disk", kFileWriteError,
                        [&](TScene& scene) {
                          if (flags != 0) oldFile(scene);
                          scene.fileSizeLimit = 16 * 1024;
                        },
                        "\\Big", flags});
  }
  auto readOnly = [](const std::string& path, mode_t mode) {
    ::chmod(path.c_str(), mode);
    return [path] { ::chmod(path.c_str(), 0700); };
  };
  failures.push_back({"read-only folder", kFileWriteError, [readOnly](TScene& scene) {
                        scene.plainUser = true;
                        scene.restore = readOnly(scene.folder.path.string(), 0500);
                      }});
  failures.push_back({"read-only folder, overwrite", kFileWriteError,
                      [oldFile, readOnly](TScene& scene) {
                        oldFile(scene);
                        scene.plainUser = true;
                        scene.restore = readOnly(scene.folder.path.string(), 0500);
                      },
                      "\\Work\\Shopping", kCopyOverwrite});
  failures.push_back({"read-only file", kFileWriteError,
                      [oldFile, readOnly](TScene& scene) {
                        oldFile(scene);
                        scene.plainUser = true;
                        scene.restore = readOnly(scene.target, 0400);
                      },
                      "\\Work\\Shopping", kCopyOverwrite});
  // Root could write it, but a file that no one may write is not replaced.
  failures.push_back({"read-only file, whoever the user", kFileWriteError,
                      [oldFile, readOnly](TScene& scene) {
                        oldFile(scene);
                        scene.restore = readOnly(scene.target, 0444);
                      },
                      "\\Work\\Shopping", kCopyOverwrite});
#endif
  return failures;
}

int DownloadIn(const TScene& scene, const TFailure& failure, bool unicode) {
  std::function<int()> download = [&] {
    return unicode ? GetFileW(failure.remote, scene.target, failure.flags)
                   : GetFile(failure.remote, scene.target, failure.flags);
  };
#ifndef _WIN32
  if (scene.fileSizeLimit != 0) download = [&, inner = download] { return WithFileSizeLimit(scene.fileSizeLimit, inner); };
  if (scene.plainUser) download = [inner = download] { return AsPlainUser(inner); };
#endif
  return download();
}

// Every failure gives the host the result that names it, through both sets
// of entry points and with local files written as on a file system without
// provisional files, and leaves the local folder as it was: nothing
// written, no temporary file, an old file whole.
TEST(Download, FailuresTellTheHostWhy) {
  for (const TFailure& failure : Failures()) {
    const std::pair<bool, bool> modes[] = {{false, true}, {true, true}, {true, false}};  // Unicode, provisional
    for (auto [unicode, provisional] : modes) {
      platform::UseProvisionalFiles(provisional);
      std::string what = failure.what + (unicode ? ", Unicode" : ", ANSI") + (provisional ? "" : ", named files");
      TPluginNotes notes(kTableNotes);
      ASSERT_NE(ListFolder("\\"), std::nullopt);  // the host lists before it copies
      TScene scene;
      scene.notesPath = notes.file.path;
      scene.target = scene.folder.Place("note.txt");
      if (failure.prepare) failure.prepare(scene);
      TContents before = scene.folder.Contents();
      TProgressRecord progress;
      progress.stopAtCall = scene.stopAtCall;
      int result = DownloadIn(scene, failure, unicode);
      if (scene.restore) scene.restore();
      EXPECT_EQ(ResultName(result), ResultName(failure.expected)) << what;
      EXPECT_EQ(scene.folder.Contents(), before) << what;
    }
  }
  platform::UseProvisionalFiles(true);
}

TEST(Download, SeveralNotesInOneOperation) {
  TPluginNotes notes(NotesFile(FolderEntry("F") + NoteEntry("a\x02\x02" "1", 1) + FolderEntry("G") +
                               NoteEntry("b", 9) + kFolderEnd + NoteEntry("b\x02\x02" "2", 2) +
                               NoteEntry("c\x02\x02" "3", 3) + kFolderEnd));
  DuringHostCopy([] {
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
  EXPECT_EQ(GetFile("\\Call the bank", notes.file.path, kCopyOverwrite), kFileWriteError);  // onto itself
  DuringHostCopy([&] { EXPECT_EQ(GetFile("\\Call the bank", notes.file.path, kCopyOverwrite), kFileWriteError); });
  EXPECT_EQ(ReadWholeFile(notes.file.path), kExampleNotes);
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
    PointPluginAt(path);
    EXPECT_EQ(ListFolder("\\"), std::nullopt) << path;
    EXPECT_EQ(Download("\\x"), std::nullopt) << path;
  }
  PointPluginAtNothing();
}

// --- Failures at every step ---

int ExpectedAfterFault(platform::TFault step, bool thrown) {
  if (thrown || step == platform::TFault::Convert) return kFileWriteError;  // an exception: the copy was not made
  return step == platform::TFault::OpenNotes || step == platform::TFault::ReadNotes ? kFileReadError : kFileWriteError;
}

// A download made to fail at each call of each of its steps in turn (the
// notes file opened and read, text converted, the local file created,
// written and put in place), by a failed call and by an exception: the host
// gets the step's result, no file stays open, no temporary file is left,
// and an old file keeps its bytes. Within a download operation too, where
// the notes file is held from one download to the next; with blocks of the
// notes file small enough that the note is read in many of them; and with
// local files written as on a file system without provisional files.
TEST(Download, FailureAtEveryStepLeavesNothingBehind) {
  using platform::TFault;
  TPluginNotes notes(NotesFile("#NOTE\n\tID=1\n\tNAME=Заметка\x02\x02" + std::string(150 * 1024, 'x') +
                               "\n\tCREATED=1301917631\n\n"));
  struct TRun {
    std::size_t blockSize;
    bool inOperation;
    bool provisional;  // files as the system offers them, or as a file system without them
  };
  const TRun runs[] = {{0, false, true}, {0, true, true}, {16 * 1024, false, true}, {16 * 1024, true, true},
                       {0, true, false}};
  for (const auto& [blockSize, inOperation, provisional] : runs) {
    platform::SetTextBlockSize(blockSize);
    platform::UseProvisionalFiles(provisional);
    PointPluginAt(notes.file.path);
    if (inOperation) HostStartsCopy();
    for (bool unicode : {false, true}) {
      std::optional<TEntries> root = unicode ? ListFolderW("\\") : ListFolder("\\");
      ASSERT_TRUE(root && root->size() == 1);
      std::string remote = "\\" + root->front().name;
      for (TFault step : {TFault::OpenNotes, TFault::ReadNotes, TFault::Convert, TFault::CreateLocal,
                          TFault::WriteLocal, TFault::ReplaceLocal}) {
        for (bool throws : {false, true}) {
          for (bool overwrite : {false, true}) {
            for (std::size_t callsBefore = 0;; ++callsBefore) {
              std::string what = "step " + std::to_string(static_cast<int>(step)) + (throws ? ", thrown" : "") +
                                 ", blocks of " + std::to_string(blockSize) +
                                 (overwrite ? ", overwrite" : "") + (unicode ? ", Unicode" : ", ANSI") +
                                 (inOperation ? ", in an operation" : "") +
                                 (provisional ? "" : ", named files") + ", after " +
                                 std::to_string(callsBefore) + " calls";
              TLocalFolder folder;
              std::string target = folder.Place("note.txt");
              if (overwrite) WriteFile(target, "old text");
              TContents before = folder.Contents();
              platform::InjectFault(step, callsBefore, throws);
              int flags = overwrite ? kCopyOverwrite : 0;
              int result = unicode ? GetFileW(remote, target, flags) : GetFile(remote, target, flags);
              bool met = !platform::FaultPending();
              platform::ClearFault();
              if (!met) {  // every call of the step has failed once
                EXPECT_EQ(ResultName(result), ResultName(kFileOk)) << what;
                EXPECT_TRUE(ReadWholeFile(target).ends_with("x\r\n")) << what;
                break;
              }
              EXPECT_EQ(ResultName(result), ResultName(ExpectedAfterFault(step, throws))) << what;
              EXPECT_EQ(folder.Contents(), before) << what;
              ASSERT_LT(callsBefore, 1000u) << what;
            }
          }
        }
      }
    }
    if (inOperation) HostEndsCopy();
    platform::SetTextBlockSize(0);
  }
  platform::UseProvisionalFiles(true);
}

// --- What an overwrite keeps ---

#ifndef _WIN32
// The new file takes over the old one's permission bits, whatever the
// umask; a new file gets what the umask gives.
TEST(Download, OverwriteKeepsThePermissions) {
  TPluginNotes notes(kExampleNotes);
  TLocalFolder folder;
  mode_t umask = ::umask(077);
  for (bool unicode : {false, true}) {
    for (mode_t mode : {0600, 0640, 0755, 0604}) {
      std::string target = folder.Place("kept.txt");
      WriteFile(target, "old");
      ::chmod(target.c_str(), mode);
      int result = unicode ? GetFileW("\\Work\\Shopping", target, kCopyOverwrite)
                           : GetFile("\\Work\\Shopping", target, kCopyOverwrite);
      EXPECT_EQ(result, kFileOk) << mode;
      struct stat status {};
      ::stat(target.c_str(), &status);
      EXPECT_EQ(status.st_mode & 0777, mode) << std::oct << mode;
      EXPECT_EQ(ReadWholeFile(target), "Shopping\r\nmilk\r\n");
      fs::remove(target);
    }
    std::string fresh = folder.Place("new.txt");
    EXPECT_EQ(unicode ? GetFileW("\\Work\\Shopping", fresh) : GetFile("\\Work\\Shopping", fresh), kFileOk);
    struct stat status {};
    ::stat(fresh.c_str(), &status);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    fs::remove(fresh);
  }
  ::umask(umask);
}
#else
// The new file takes over the old one's attributes, and is marked for the
// next backup ("archive"), as a file written in place would be.
TEST(Download, OverwriteKeepsTheAttributes) {
  TPluginNotes notes(kExampleNotes);
  TLocalFolder folder;
  constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  for (bool unicode : {false, true}) {
    for (DWORD attributes : {kKept, DWORD{FILE_ATTRIBUTE_HIDDEN}, DWORD{FILE_ATTRIBUTE_NORMAL}}) {
      std::string target = folder.Place("kept.txt");
      WriteFile(target, "old");
      std::wstring wide = fs::path(target).wstring();
      ASSERT_TRUE(::SetFileAttributesW(wide.c_str(), attributes));
      ASSERT_EQ(::GetFileAttributesW(wide.c_str()) & kKept, attributes & kKept);
      int result = unicode ? GetFileW("\\Work\\Shopping", target, kCopyOverwrite)
                           : GetFile("\\Work\\Shopping", target, kCopyOverwrite);
      EXPECT_EQ(result, kFileOk) << attributes;
      EXPECT_EQ(::GetFileAttributesW(wide.c_str()) & (kKept | FILE_ATTRIBUTE_ARCHIVE),
                (attributes & kKept) | FILE_ATTRIBUTE_ARCHIVE);
      EXPECT_EQ(ReadWholeFile(target), "Shopping\r\nmilk\r\n");
      ::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
      fs::remove(target);
    }
  }
}
#endif

// --- Progress ---

// The host hears of a download at its start (0) and before its end (100);
// of a note over a block also as it goes, in rising steps. Its callback
// gets the names as the host passed them, through the callback of the
// download's set, or the other when the host gave only that one.
TEST(Download, ProgressIsToldWithTheHostsNames) {
  TPluginNotes notes(kTableNotes);
  TLocalFolder folder;
  std::string local = folder.Place("note.txt");
  std::string names = "\\Work\\Shopping > " + local;
  {
    TProgressRecord progress;
    ASSERT_EQ(GetFileW("\\Work\\Shopping", local), kFileOk);
    ASSERT_EQ(GetFile("\\Work\\Shopping", local, kCopyOverwrite), kFileOk);
    EXPECT_EQ(progress.calls, (std::vector<TProgressCall>{
                                  {'W', names, 0}, {'W', names, 100}, {'A', names, 0}, {'A', names, 100}}));
  }
  for (bool unicodeOnly : {false, true}) {
    TProgressRecord progress(unicodeOnly, !unicodeOnly);
    ASSERT_EQ(GetFileW("\\Work\\Shopping", local, kCopyOverwrite), kFileOk);
    ASSERT_EQ(GetFile("\\Work\\Shopping", local, kCopyOverwrite), kFileOk);
    char set = unicodeOnly ? 'W' : 'A';
    EXPECT_EQ(progress.calls, (std::vector<TProgressCall>{
                                  {set, names, 0}, {set, names, 100}, {set, names, 0}, {set, names, 100}}));
  }
  TProgressRecord progress;
  ASSERT_EQ(GetFileW("\\Big", local, kCopyOverwrite), kFileOk);
  ASSERT_GT(progress.calls.size(), 5u);
  EXPECT_EQ(progress.calls.front().percent, 0);
  EXPECT_EQ(progress.calls.back().percent, 100);
  for (std::size_t call = 1; call < progress.calls.size(); ++call)
    EXPECT_GT(progress.calls[call].percent, progress.calls[call - 1].percent) << call;
}

// --- Long local paths ---

// Every name a listing shows is one the local file system takes: a host
// that makes a folder and copies its note under the shown names (as a copy
// of a tree does) succeeds, through both sets of entry points, however long
// the titles. A name holds 255 bytes on Linux, 255 UTF-16 units on Windows.
TEST(Download, ShownNamesAreLocalNames) {
  TPluginNotes notes(NotesFile(FolderEntry(std::string(300, 'f')) + NoteEntry(std::string(300, 'n') + "\x02\x02inside", 1) +
                               kFolderEnd));
  for (bool unicode : {false, true}) {
    std::optional<TEntries> root = unicode ? ListFolderW("\\") : ListFolder("\\");
    ASSERT_TRUE(root && root->size() == 1u);
    std::string folderName = root->front().name, remoteFolder = "\\" + folderName;
    std::optional<TEntries> inside = unicode ? ListFolderW(remoteFolder) : ListFolder(remoteFolder);
    ASSERT_TRUE(inside && inside->size() == 1u);
    std::string noteName = inside->front().name;
    EXPECT_LE(folderName.size(), 255u);
    EXPECT_LE(noteName.size(), 255u);

    TLocalFolder local;
    std::error_code made;
    fs::create_directory(local.path / folderName, made);
    EXPECT_FALSE(made) << folderName.size() << "-byte folder name: " << made.message();
    std::string localNote = (local.path / folderName / noteName).string();
    if (!unicode && localNote.size() > platform::FileNameRules().ansiPathLimit) continue;  // more than an ANSI host hands over
    std::string remoteNote = remoteFolder + "\\" + noteName;
    int result = unicode ? GetFileW(remoteNote, localNote) : GetFile(remoteNote, localNote);
    EXPECT_EQ(ResultName(result), ResultName(kFileOk)) << noteName.size() << "-byte note name" << (unicode ? ", Unicode" : ", ANSI");
  }
}


#ifndef _WIN32
// A path of up to 4,095 bytes with names of up to 255 bytes: what Linux
// takes, through both sets of entry points; one byte more fails cleanly.
TEST(Download, LocalPathsAsLongAsLinuxAllows) {
  TPluginNotes notes(kExampleNotes);
  TLocalFolder folder;
  fs::path deep = folder.path;
  while (deep.string().size() < 4000) deep /= std::string(200, 'd');
  fs::create_directories(deep);
  auto pathOf = [&](std::size_t bytes) {
    std::string path = deep.string() + "/";
    std::string fromFolder = path.substr(0, bytes - 50);
    while (fromFolder.back() != '/') fromFolder.pop_back();  // the folder of the right depth
    return fromFolder + std::string(bytes - fromFolder.size(), 'n');
  };
  const std::pair<std::string, int> cases[] = {
      {pathOf(1000), kFileOk},
      {folder.Place(std::string(255, 'n')), kFileOk},
      {folder.Place(std::string(251, 'n') + "éé"), kFileOk},  // 255 bytes of UTF-8
      {pathOf(4095), kFileOk},
      {pathOf(4096), kFileWriteError},
      {folder.Place(std::string(256, 'n')), kFileWriteError},
  };
  for (bool unicode : {false, true}) {
    for (const auto& [local, expected] : cases) {
      if (!unicode && !IsAscii(local)) continue;  // the ANSI set names it in code page 1252
      int result = unicode ? GetFileW("\\Work\\Shopping", local) : GetFile("\\Work\\Shopping", local);
      EXPECT_EQ(ResultName(result), ResultName(expected)) << local.size() << (unicode ? " Unicode" : " ANSI");
      if (expected == kFileOk) {
        EXPECT_EQ(ReadWholeFile(local), "Shopping\r\nmilk\r\n");
      }
      std::error_code ignored;
      fs::remove(local, ignored);
    }
  }
}
#else
// Through the Unicode entry points a local path may be longer than 260
// characters; the ANSI ones keep to the host's buffers of 259 bytes.
TEST(Download, LongLocalPathsThroughTheUnicodeEntryPoints) {
  TPluginNotes notes(kExampleNotes);
  TLocalFolder folder;
  std::wstring deep = L"\\\\?\\" + fs::absolute(folder.path).wstring();
  while (deep.size() < 300) {
    deep += L"\\" + std::wstring(60, L'd');
    ASSERT_TRUE(::CreateDirectoryW(deep.c_str(), nullptr));
  }
  std::wstring plain = deep.substr(4) + L"\\Shopping.txt";
  ASSERT_GT(plain.size(), 300u);
  std::string local = EncodeUtf8(std::u16string(plain.begin(), plain.end()));
  EXPECT_EQ(GetFile("\\Work\\Shopping", local), kFileWriteError);
  EXPECT_EQ(GetFileW("\\Work\\Shopping", local), kFileOk);
  EXPECT_EQ(ReadWholeFile(fs::path(deep + L"\\Shopping.txt")), "Shopping\r\nmilk\r\n");
  EXPECT_EQ(GetFileW("\\Work\\Shopping", local), kFileExists);
  EXPECT_EQ(GetFileW("\\Work\\Shopping", local, kCopyOverwrite), kFileOk);
  EXPECT_EQ(ReadWholeFile(fs::path(deep + L"\\Shopping.txt")), "Shopping\r\nmilk\r\n");
  ::DeleteFileW((deep + L"\\Shopping.txt").c_str());
  while (deep.size() > 4 + fs::absolute(folder.path).wstring().size()) {
    ::RemoveDirectoryW(deep.c_str());
    deep.resize(deep.rfind(L'\\'));
  }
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
// copy: the file is no older than one written just before it, and a replaced
// file loses its old date.
TEST(Download, CopiedNoteIsDatedByItsCreation) {
  TPluginNotes notes(NotesFile("#NOTE\n\tID=1\n\tNAME=Dated\n\tCREATED=1301917631\n\n" + NoteEntry("Undated", 2)));
  TLocalFolder folder;
  std::string dated = (folder.path / "dated.txt").string(), undated = (folder.path / "undated.txt").string();
  const std::string before = (folder.path / "before").string();
  constexpr std::int64_t kOldDate = 978307200;  // 2001-01-01
  for (bool unicode : {false, true}) {
    fs::remove(dated);
    fs::remove(undated);
    for (int flags : {0, kCopyOverwrite}) {
      ASSERT_EQ(unicode ? GetFileW("\\Dated", dated, flags) : GetFile("\\Dated", dated, flags), kFileOk);
      EXPECT_EQ(ModifiedTime(dated), 1301917631) << unicode << flags;
      if (fs::exists(undated)) fs::last_write_time(undated, fs::file_time_type::clock::from_sys(
                                                              std::chrono::sys_seconds(std::chrono::seconds(kOldDate))));
      std::ofstream(before).put('x');
      ASSERT_EQ(unicode ? GetFileW("\\Undated", undated, flags) : GetFile("\\Undated", undated, flags), kFileOk);
      EXPECT_GE(ModifiedTime(undated), ModifiedTime(before)) << unicode << flags;
      EXPECT_NE(ModifiedTime(undated), kOldDate) << unicode << flags;
    }
  }
}

// --- Short notes, made in one buffer ---

// A note at the root titled "Edge" whose entry is `entryBytes` long: its
// text `piece` repeated, then "p" to the length (which may cut the last
// piece within a character).
std::string NoteOfEntrySize(std::size_t entryBytes, std::string_view piece) {
  std::string text = "Edge\x02\x02";
  std::size_t textBytes = entryBytes - NoteEntry("", 1).size();
  while (text.size() < textBytes) text += piece;
  text.resize(textBytes, 'p');
  return NoteEntry(text, 1);
}

// A note of up to 64 KB of entry is made whole in memory and written at once;
// one longer, or one read in blocks too small to hold it, is planned and
// written in pieces. Around that size, one byte under, at and over it, in
// ASCII, in a script the code page holds or lacks, beyond the BMP and not
// UTF-8 at all, with and without front matter, through both sets: the file
// is the same by either way. Of ASCII text, it is the text with CR LF.
TEST(Download, ShortNotesAreCopiedAsLongOnes) {
  const std::string pieces[] = {"Line of text\x02\x02", "Строка\x02\x02", "語\xF0\x9F\x98\x80 e\x02\x02",
                                "\xC3x\xE2\x82\x02\x02\x02"};
  int codePagesRun = 0;
  for (unsigned codePage : {1252u, 1251u}) {
    TCodePageScope scope(codePage);
    if (!scope.active) continue;
    ++codePagesRun;
    for (std::size_t entryBytes = 64 * 1024 - 2; entryBytes <= 64 * 1024 + 2; ++entryBytes) {
      for (const std::string& piece : pieces) {
        TTempFile notes(NotesFile(NoteOfEntrySize(entryBytes, piece)));
        for (TNoteHeader header : {TNoteHeader::None, TNoteHeader::Yaml}) {
          PutSettingsInForce({.notesPath = notes.path, .noteExtension = u"", .header = header});
          for (bool unicode : {false, true}) {
            std::optional<std::string> whole = Download("\\Edge", unicode), inPieces;
            platform::SetTextBlockSize(4096);
            inPieces = Download("\\Edge", unicode);
            platform::SetTextBlockSize(0);
            ASSERT_NE(whole, std::nullopt) << entryBytes << piece << unicode;
            EXPECT_EQ(whole, inPieces) << entryBytes << " " << piece << (unicode ? " Unicode" : " ANSI")
                                       << (header == TNoteHeader::Yaml ? " header=yaml" : "") << " " << codePage;
            if (&piece == &pieces[0] && header == TNoteHeader::None) {
              std::string text = NoteOfEntrySize(entryBytes, piece);
              text = text.substr(text.find("NAME=") + 5);
              text.resize(text.size() - 2);
              for (std::size_t at; (at = text.find("\x02\x02")) != std::string::npos;) text.replace(at, 2, "\r\n");
              EXPECT_EQ(whole, text + "\r\n") << entryBytes;
            }
          }
        }
      }
    }
  }
  PointPluginAtNothing();
  if (codePagesRun == 0) GTEST_SKIP() << "runs in the ANSI code pages 1252 and 1251";
}

}  // namespace

namespace {

// --- A copy is one version of the note, and whole under its name ---

// A note of 1.5 MB: more than a download reads in one call, so that its text
// is read from the notes file twice, to plan the copy and to write it, and
// more than the blocks of its progress, so that it is told as it goes (its
// first half while planning, its second while writing).
const std::string kHugeText = "Huge\x02\x02" + std::string(1536 * 1024, 'h');
const std::string kHugeCopy = "Huge\r\n" + std::string(1536 * 1024, 'h') + "\r\n";
const std::string kHugeNotes = NotesFile(FolderEntry("Work") + NoteEntry("Shopping\x02\x02milk", 2) + kFolderEnd +
                                         NoteEntry(kHugeText, 3));

// A notes file last saved long ago, as the browser's mostly is: a change
// made now shows in its times whatever the clock's steps.
struct TSavedNotes : TPluginNotes {
  TSavedNotes() : TPluginNotes(kHugeNotes) {
    fs::last_write_time(file.path, fs::last_write_time(file.path) - std::chrono::hours(1));
  }
};

enum class TChange { CutShort, HeadAndTail };

// Changes the notes file in place, as a program that saves it without
// replacing it does: cut to half its size, or four bytes of the huge note's
// text overwritten near its start and near its end, the size kept. False
// when the system refuses.
bool ChangeInPlace(const std::string& path, TChange change) {
  std::error_code error;
  if (change == TChange::CutShort) {
    fs::resize_file(path, kHugeNotes.size() / 2, error);
    return !error;
  }
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  for (std::size_t at : {kHugeNotes.find("hhhh") + 100, kHugeNotes.rfind("hhhh") - 100}) {
    file.seekp(static_cast<std::streamoff>(at));
    file.write("XXXX", 4);
  }
  file.flush();
  return file.good();
}

// The notes file changed in place while its huge note is copied: before its
// text is read, while it is read to plan the copy, and while it is read to
// write it; cut short, or the note's head and tail overwritten. The copy is
// never a mix of versions, nor a version cut short: it answers a read error
// and leaves the local folder as it was (nothing new, an old file whole).
// On Windows the copy holds the notes file open for reading only, and no
// other program can change it meanwhile: the copy is the note as it was.
TEST(Download, NotesFileChangedDuringTheCopyFailsIt) {
  struct TCase {
    std::string what;
    TChange change;
    int atPercent;
  };
  const TCase cases[] = {{"cut short before the reading", TChange::CutShort, 0},
                         {"cut short while planning", TChange::CutShort, 25},
                         {"cut short while writing", TChange::CutShort, 75},
                         {"head and tail before the reading", TChange::HeadAndTail, 0},
                         {"head and tail while planning", TChange::HeadAndTail, 25},
                         {"head and tail while writing", TChange::HeadAndTail, 75}};
  for (const TCase& change : cases) {
    for (int flags : {0, kCopyOverwrite}) {
      std::string what = change.what + (flags != 0 ? ", over an old file" : ", new file");
      TSavedNotes notes;
      ASSERT_NE(ListFolder("\\"), std::nullopt);
      TLocalFolder folder;
      std::string target = folder.Place("note.txt");
      if (flags != 0) WriteFile(target, "old text");
      TContents before = folder.Contents();
      TProgressRecord progress;
      std::optional<bool> changed;
      progress.during = [&](int percent) {
        if (!changed && percent >= change.atPercent) changed = ChangeInPlace(notes.file.path, change.change);
      };
      int result = GetFileW("\\Huge", target, flags);
      ASSERT_TRUE(changed.has_value()) << what;
#ifdef _WIN32
      EXPECT_FALSE(*changed) << what;
      EXPECT_EQ(ResultName(result), ResultName(kFileOk)) << what;
      EXPECT_TRUE(ReadWholeFile(target) == kHugeCopy) << what;
#else
      ASSERT_TRUE(*changed) << what;
      EXPECT_EQ(ResultName(result), ResultName(kFileReadError)) << what;
      EXPECT_EQ(folder.Contents(), before) << what;
#endif
    }
  }
}

// Runs velnor_copy_child, which copies `remote` to `local` and ends itself
// as a kill does at its first progress call of `percent` or more; true when
// it was killed so, not ended by itself.
bool CopyKilledAt(const std::string& notesPath, const std::string& local, int flags, int percent, bool named) {
  std::vector<std::string> arguments{notesPath, "\\Huge", local, std::to_string(flags), std::to_string(percent)};
  if (named) arguments.push_back("named");
#ifdef _WIN32
  std::wstring command = L"\"" + fs::path(VELNOR_COPY_CHILD).wstring() + L"\"";
  for (const std::string& argument : arguments) command += L" \"" + fs::path(argument).wstring() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child))
    return false;
  ::WaitForSingleObject(child.hProcess, INFINITE);
  DWORD code = 0;
  ::GetExitCodeProcess(child.hProcess, &code);
  ::CloseHandle(child.hThread);
  ::CloseHandle(child.hProcess);
  return code == 137;
#else
  std::vector<char*> argv{const_cast<char*>(VELNOR_COPY_CHILD)};
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  if (::posix_spawn(&child, VELNOR_COPY_CHILD, nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
#endif
}

// The folder's files but for those of the plugin's own names, which a file
// system without provisional files keeps after a kill.
TContents WithoutOwnNames(TContents contents) {
  std::erase_if(contents, [](const auto& file) { return file.first.starts_with(".velnor-"); });
  return contents;
}

// A copy killed on its way, while it plans the file, while it writes it, and
// once it is complete but not yet under its name, leaves no part of the note
// under the note's name, and no file of its own: the local folder holds what
// it held, an old file whole. Where the file system offers no provisional
// files (natively: as if), a file of the plugin's own name may stay, but
// still nothing under the note's.
TEST(Download, KilledCopyLeavesNothingBehind) {
  TPluginNotes notes(kHugeNotes);
  for (bool named : {false, true}) {
#ifdef _WIN32
    if (named) continue;  // a file named beside stays after a kill on any system
#endif
    for (int flags : {0, kCopyOverwrite}) {
      for (int percent : {25, 75, 100}) {
        std::string what = std::to_string(percent) + " %" + (flags != 0 ? ", over an old file" : ", new file") +
                           (named ? ", named files" : "");
        TLocalFolder folder;
        std::string target = folder.Place("note.txt");
        if (flags != 0) WriteFile(target, "old text");
        TContents before = folder.Contents();
        ASSERT_TRUE(CopyKilledAt(notes.file.path, target, flags, percent, named)) << what;
        if (named) EXPECT_EQ(WithoutOwnNames(folder.Contents()), before) << what;
        else EXPECT_EQ(folder.Contents(), before) << what;
      }
    }
  }
}

#ifndef _WIN32
// While a copy goes on, nothing stands under the note's name but an old file
// it replaces: a program that looks there (a file manager listing the
// folder, a backup) never finds part of a note. On Windows a new file stands
// under its name from the start, deleted when it is closed unless complete,
// and other programs cannot open it meanwhile.
TEST(Download, NoteStandsUnderItsNameOnlyWhenWhole) {
  TPluginNotes notes(kHugeNotes);
  for (bool provisional : {true, false}) {
    platform::UseProvisionalFiles(provisional);
    for (int flags : {0, kCopyOverwrite}) {
      TLocalFolder folder;
      std::string target = folder.Place("note.txt");
      if (flags != 0) WriteFile(target, "old text");
      std::vector<std::string> seen;
      TProgressRecord progress;
      progress.during = [&](int percent) {
        if (percent >= 75 && seen.empty()) seen.push_back(fs::exists(target) ? ReadWholeFile(target) : "(nothing)");
      };
      ASSERT_EQ(GetFileW("\\Huge", target, flags), kFileOk);
      EXPECT_EQ(seen, std::vector<std::string>{flags != 0 ? "old text" : "(nothing)"}) << provisional;
      EXPECT_TRUE(ReadWholeFile(target) == kHugeCopy);
    }
  }
  platform::UseProvisionalFiles(true);
}
#endif

// A file that another program makes under the note's name while the note is
// copied there as a new file is not overwritten: the copy answers that a
// file is there, and the host asks the user as it does for any. On Windows
// the name is the copy's from the start, and the other program cannot make
// its file.
TEST(Download, FileMadeUnderTheNameMeanwhileIsKept) {
  TPluginNotes notes(kHugeNotes);
  for (bool provisional : {true, false}) {
    platform::UseProvisionalFiles(provisional);
    TLocalFolder folder;
    std::string target = folder.Place("note.txt");
    TProgressRecord progress;
    bool made = false;
    progress.during = [&](int percent) {
      if (percent >= 75 && !made) made = static_cast<bool>(std::ofstream(target, std::ios::binary) << "theirs");
    };
    int result = GetFileW("\\Huge", target);
#ifdef _WIN32
    if (provisional) {
      EXPECT_FALSE(made);
      EXPECT_EQ(ResultName(result), ResultName(kFileOk));
      EXPECT_TRUE(ReadWholeFile(target) == kHugeCopy);
      continue;
    }
#endif
    ASSERT_TRUE(made) << provisional;
    EXPECT_EQ(ResultName(result), ResultName(kFileExists)) << provisional;
    EXPECT_EQ(folder.Contents(), (TContents{{"note.txt", "theirs"}})) << provisional;
  }
  platform::UseProvisionalFiles(true);
}

// A copy of \Work\Shopping that a host starts from a progress callback,
// while the files of the copy under way are open.
int CopyFromTheCallback(const std::string& local, int flags) {
  std::basic_string<TWideChar> remote = HostWide("\\Work\\Shopping"), wideLocal = HostWide(local);
  return FsGetFileW(remote.data(), wideLocal.data(), flags, nullptr);
}

// A host that starts a copy from the progress callback of another onto the
// file that one writes has it refused, as the system refuses a second
// writer of a file: the first copy goes on and leaves its note, whole. A
// copy to another file goes on as any. Natively the same file named
// otherwise ("./") is not known for the same: the later copy makes it, and
// the first then finds a file there and says so instead of reporting a copy
// it did not leave.
TEST(Download, CopyStartedFromTheProgressOntoTheSameFileIsRefused) {
  TPluginNotes notes(kHugeNotes);
  for (bool provisional : {true, false}) {
    platform::UseProvisionalFiles(provisional);
    for (int flags : {0, kCopyOverwrite}) {
      std::string what = std::string(flags != 0 ? "over an old file" : "new file") + (provisional ? "" : ", named files");
      TLocalFolder folder;
      std::string target = folder.Place("note.txt"), other = folder.Place("other.txt");
      if (flags != 0) WriteFile(target, "old text");
      std::vector<int> inner;
      bool started = false;
      TProgressRecord progress;
      progress.during = [&](int percent) {
        if (percent < 75 || std::exchange(started, true)) return;
        inner.push_back(CopyFromTheCallback(target, kCopyOverwrite));
        inner.push_back(CopyFromTheCallback(target, 0));
        inner.push_back(CopyFromTheCallback(other, 0));
      };
      EXPECT_EQ(ResultName(GetFileW("\\Huge", target, flags)), ResultName(kFileOk)) << what;
      EXPECT_EQ(inner, (std::vector<int>{kFileWriteError, kFileWriteError, kFileOk})) << what;
      EXPECT_TRUE(ReadWholeFile(target) == kHugeCopy) << what;
      EXPECT_EQ(ReadWholeFile(other), "Shopping\r\nmilk\r\n") << what;
    }
#ifndef _WIN32
    TLocalFolder folder;
    std::string target = folder.Place("note.txt"), spelledOtherwise = folder.Place("./note.txt");
    std::vector<int> inner;
    bool started = false;
    TProgressRecord progress;
    progress.during = [&](int percent) {
      if (percent >= 75 && !std::exchange(started, true)) inner.push_back(CopyFromTheCallback(spelledOtherwise, 0));
    };
    EXPECT_EQ(ResultName(GetFileW("\\Huge", target, 0)), ResultName(kFileExists)) << provisional;
    EXPECT_EQ(inner, std::vector<int>{kFileOk}) << provisional;
    EXPECT_EQ(folder.Contents(), (TContents{{"note.txt", "Shopping\r\nmilk\r\n"}})) << provisional;
#endif
  }
  platform::UseProvisionalFiles(true);
}

// The disk's room for a file that replaces another: a reservation reported
// as made holds the room, and one that no disk holds (an exabyte) is never
// reported as made. Where the file system cannot reserve (Wine), that is
// said, and a replacing file is flushed before its move instead.
TEST(LocalFiles, ReservedRoomIsHeldAndImpossibleRoomRefused) {
  TLocalFolder folder;
  platform::TFileInProgress file;
  ASSERT_TRUE(platform::StartReplacingFile(DecodeUtf8(folder.Place("x")), {}, file));
  EXPECT_NE(platform::ReserveFileSpace(file.file.handle, std::uint64_t{1} << 60), platform::TSpace::Reserved);
  constexpr std::uint64_t kRoom = 1 << 20;
  platform::TSpace space = platform::ReserveFileSpace(file.file.handle, kRoom);
  ASSERT_NE(space, platform::TSpace::Failed);
  if (space == platform::TSpace::NotOffered) return;
#ifdef _WIN32
  FILE_STANDARD_INFO standard{};
  ASSERT_TRUE(::GetFileInformationByHandleEx(reinterpret_cast<HANDLE>(file.file.handle), FileStandardInfo, &standard,
                                             sizeof standard));
  EXPECT_GE(static_cast<std::uint64_t>(standard.AllocationSize.QuadPart), kRoom);
#else
  struct stat status {};
  ASSERT_EQ(::fstat(static_cast<int>(file.file.handle), &status), 0);
  EXPECT_GE(static_cast<std::uint64_t>(status.st_blocks) * 512, kRoom);
#endif
}

// A file written beside its target is put where the target's path leads,
// however the host spells it: with "/" or "\", through "..", or relative to
// the current folder. It replaces an old file there, or stands new where
// files are named beside first; nothing else is left in the folder.
TEST(LocalFiles, FileWrittenBesideLandsWhereItsPathLeads) {
  TPluginNotes notes(kExampleNotes);
  const fs::path started = fs::current_path();
  for (bool provisional : {true, false}) {
    platform::UseProvisionalFiles(provisional);
    for (int flags : {0, kCopyOverwrite}) {
      if (flags == 0 && provisional) continue;  // written under its own name: nothing to move
      TLocalFolder folder;
      fs::create_directory(folder.path / "sub");
      const std::string spellings[] = {folder.path.string() + "/sub/../note.txt",
                                       folder.path.string() + platform::kHostPathSeparator + "sub" +
                                           platform::kHostPathSeparator + ".." + platform::kHostPathSeparator +
                                           "note.txt",
                                       "note.txt"};
      for (const std::string& target : spellings) {
        std::string what = target + (flags != 0 ? ", over an old file" : ", new file") +
                           (provisional ? "" : ", named files");
        fs::remove(folder.path / "note.txt");
        if (flags != 0) WriteFile(folder.Place("note.txt"), "old text");
        fs::current_path(folder.path);
        int result = GetFileW("\\Work\\Shopping", target, flags);
        fs::current_path(started);
        EXPECT_EQ(ResultName(result), ResultName(kFileOk)) << what;
        EXPECT_EQ(folder.Contents(), (TContents{{"note.txt", "Shopping\r\nmilk\r\n"}, {"sub", "/"}})) << what;
      }
    }
  }
  platform::UseProvisionalFiles(true);
}

#ifndef _WIN32
// Run as root, a replaced file keeps its user and group besides its
// permissions, as a file written in place would. A user who may not give
// files away still replaces the file, which is then theirs.
TEST(Download, OverwriteKeepsTheOwnerWhereTheSystemLets) {
  if (::geteuid() != 0) GTEST_SKIP() << "runs as root";
  TPluginNotes notes(kExampleNotes);
  TLocalFolder folder;
  std::string target = folder.Place("kept.txt");
  for (bool root : {true, false}) {
    WriteFile(target, "old");
    ASSERT_EQ(::chown(target.c_str(), 4321, 8765), 0);
    ASSERT_EQ(::chmod(target.c_str(), root ? 0640 : 0666), 0);
    auto copy = [&] { return GetFileW("\\Work\\Shopping", target, kCopyOverwrite); };
    EXPECT_EQ(ResultName(root ? copy() : AsPlainUser(copy)), ResultName(kFileOk)) << root;
    struct stat status {};
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, root ? 4321u : 0u) << root;
    EXPECT_EQ(status.st_gid, root ? 8765u : 0u) << root;
    EXPECT_EQ(status.st_mode & 0777, root ? 0640u : 0666u) << root;
    EXPECT_EQ(ReadWholeFile(target), "Shopping\r\nmilk\r\n") << root;
  }
}

// A symbolic link in the way is replaced by the copy, a regular file, and
// what it leads to stays as it was; so is one that leads nowhere. Without
// the host's leave, either is a file that is there.
TEST(Download, SymbolicLinkInTheWayIsReplaced) {
  TPluginNotes notes(kExampleNotes);
  for (bool leadsNowhere : {false, true}) {
    TLocalFolder folder;
    std::string link = folder.Place("note.txt"), pointed = folder.Place("pointed.txt");
    if (!leadsNowhere) WriteFile(pointed, "pointed");
    fs::create_symlink(pointed, link);
    EXPECT_EQ(ResultName(GetFileW("\\Work\\Shopping", link, 0)), ResultName(kFileExists)) << leadsNowhere;
    EXPECT_EQ(ResultName(GetFileW("\\Work\\Shopping", link, kCopyOverwrite)), ResultName(kFileOk)) << leadsNowhere;
    EXPECT_FALSE(fs::is_symlink(link)) << leadsNowhere;
    EXPECT_EQ(ReadWholeFile(link), "Shopping\r\nmilk\r\n") << leadsNowhere;
    EXPECT_EQ(fs::exists(pointed), !leadsNowhere);
    if (!leadsNowhere) {
      EXPECT_EQ(ReadWholeFile(pointed), "pointed");
    }
  }
}

// A Linux file name is UTF-8, which a UTF-16 unit without its pair (a lone
// surrogate) has no form in: a local name holding one is a write error, and
// no file of another name is written instead. Pairs are names as any.
TEST(Download, LoneSurrogateInTheLocalNameIsAWriteError) {
  TPluginNotes notes(kExampleNotes);
  TLocalFolder folder;
  std::basic_string<TWideChar> remote = HostWide("\\Work\\Shopping");
  for (std::u16string name : {u"a\xD800.txt", u"a\xDC00.txt", u"a\xDC00\xD800.txt", u"a\xD800"}) {
    std::basic_string<TWideChar> local = HostWide(folder.path.string() + "/");
    local.append(name.begin(), name.end());
    for (int flags : {0, kCopyOverwrite})
      EXPECT_EQ(ResultName(FsGetFileW(remote.data(), local.data(), flags, nullptr)), ResultName(kFileWriteError));
  }
  EXPECT_EQ(folder.Contents(), TContents{});
  std::basic_string<TWideChar> paired = HostWide(folder.Place("a\xF0\x9F\x98\x80.txt"));  // U+1F600, a pair
  EXPECT_EQ(FsGetFileW(remote.data(), paired.data(), 0, nullptr), kFileOk);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"a\xF0\x9F\x98\x80.txt"});
}

// A local name is written as its UTF-8, characters of one to four bytes
// alike, at the edges of each length.
TEST(Download, LocalNamesAreTheirUtf8) {
  TPluginNotes notes(kExampleNotes);
  TLocalFolder folder;
  std::basic_string<TWideChar> remote = HostWide("\\Work\\Shopping");
  std::vector<std::string> names = {"\x7F", "\xC2\x80", "\xDF\xBF", "\xE0\xA0\x80", "\xEF\xBF\xBF",
                                    "\xF0\x90\x80\x80", "\xF4\x8F\xBF\xBF", "a\xD0\x96\xE6\x97\xA5\xF0\x9F\x98\x80z"};
  for (const std::string& name : names) {
    std::basic_string<TWideChar> local = HostWide(folder.Place(name));
    EXPECT_EQ(ResultName(FsGetFileW(remote.data(), local.data(), 0, nullptr)), ResultName(kFileOk)) << name;
  }
  std::vector<std::string> written = folder.Names();
  std::sort(names.begin(), names.end());
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, names);
}
#endif

}  // namespace
