// Note download through FsStatusInfo and FsGetFile: what is written, where,
// when the host says so, what the host is told when it fails, and what is
// left then.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>

#include "platform/platform.h"
#include "tag_types/text_file.h"
#include "tag_types/utf.h"
#include "tests/plugin_fixture.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <linux/capability.h>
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
// Runs `body` without the powers that let root write anywhere, so that file
// permissions bite as they do for a user (the tests may run as root). Only
// the calling thread's effective powers are dropped, and they come back.
int AsPlainUser(const std::function<int()>& body) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved[2] = {}, dropped[2] = {};
  if (::syscall(SYS_capget, &header, saved) != 0) return body();
  std::copy(std::begin(saved), std::end(saved), std::begin(dropped));
  dropped[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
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
// of entry points, and leaves the local folder as it was: nothing written,
// no temporary file, an old file whole.
TEST(Download, FailuresTellTheHostWhy) {
  for (const TFailure& failure : Failures()) {
    for (bool unicode : {false, true}) {
      std::string what = failure.what + (unicode ? ", Unicode" : ", ANSI");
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
// the notes file is held from one download to the next; and with blocks of
// the notes file small enough that the note is read in many of them.
TEST(Download, FailureAtEveryStepLeavesNothingBehind) {
  using platform::TFault;
  TPluginNotes notes(NotesFile("#NOTE\n\tID=1\n\tNAME=Заметка\x02\x02" + std::string(150 * 1024, 'x') +
                               "\n\tCREATED=1301917631\n\n"));
  const std::pair<std::size_t, bool> runs[] = {{0, false}, {0, true}, {16 * 1024, false}, {16 * 1024, true}};
  for (const auto& [blockSize, inOperation] : runs) {
    SetTextBlockSize(blockSize);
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
                                 (inOperation ? ", in an operation" : "") + ", after " +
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
    SetTextBlockSize(0);
  }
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
    for (mode_t mode : {0600, 0640, 0755, 0444}) {
      std::string target = folder.Place("kept.txt");
      WriteFile(target, "old");
      ::chmod(target.c_str(), mode);
      int result = unicode ? GetFileW("\\Work\\Shopping", target, kCopyOverwrite)
                           : GetFile("\\Work\\Shopping", target, kCopyOverwrite);
      EXPECT_EQ(result, kFileOk) << mode;  // root may write a read-only file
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

}  // namespace
