// The one layer that talks to the operating system. Everything above it is
// platform-neutral; platform_win32.cpp and platform_posix.cpp implement it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

// --- Files, each with an owner ---

using TFileHandle = std::intptr_t;
inline constexpr TFileHandle kNoFile = -1;

// Closes a file; kNoFile is ignored.
void CloseFile(TFileHandle file);

// A file this layer opened, closed when its owner goes out of scope or is
// given another: every open file has one owner, so that no path, an
// exception's included, leaves a file open. It moves and is never copied.
struct TFile {
  TFileHandle handle = kNoFile;

  TFile() = default;
  explicit TFile(TFileHandle opened) : handle(opened) {}
  TFile(TFile&& other) noexcept : handle(std::exchange(other.handle, kNoFile)) {}
  TFile& operator=(TFile&& other) noexcept {
    if (this != &other) CloseFile(std::exchange(handle, std::exchange(other.handle, kNoFile)));
    return *this;
  }
  TFile(const TFile&) = delete;
  TFile& operator=(const TFile&) = delete;
  ~TFile() { CloseFile(handle); }
};

inline bool IsOpen(const TFile& file) { return file.handle != kNoFile; }

// Gives up ownership: the caller closes the handle.
inline TFileHandle Release(TFile& file) { return std::exchange(file.handle, kNoFile); }
inline TFileHandle Release(TFile&& file) { return Release(file); }

// --- The notes file: read only, in large blocks ---

// Opens an existing regular file for reading, named by a UTF-8 path of any
// length. Other programs may read it while it is open, but not write it.
// Not open on failure, and for anything that is not a regular disk file (a
// device, a pipe, a folder); opening never waits for a pipe's writer.
TFile OpenFileForReading(const std::string& path);

// Reads up to `size` bytes; returns the count, 0 at end of file, -1 on error.
std::ptrdiff_t ReadFileBlock(TFileHandle file, char* buffer, std::size_t size);

// Reads up to `size` bytes from `offset` on, in one call where the platform
// can; the count, 0 at end of file, -1 on error.
std::ptrdiff_t ReadFileBlockAt(TFileHandle file, std::uint64_t offset, char* buffer, std::size_t size);

// What tells one version of a file from the next without reading it: its
// size and times, and where the platform gives them cheaply, its identity.
// The stamp of a path and that of an open handle of the same file are equal.
struct TFileStamp {
  std::uint64_t size = 0;
  std::uint64_t modified = 0;
  std::uint64_t changed = 0;  // a second time the platform keeps (status change, or creation)
  std::uint64_t device = 0;
  std::uint64_t fileIndex = 0;
  bool operator==(const TFileStamp&) const = default;
};
bool FileStampAt(const std::string& path, TFileStamp& stamp);
bool FileStampOf(TFileHandle file, TFileStamp& stamp);

// --- Local files that downloads write ---
//
// Paths are UTF-16 and reach files of any length the system takes: on
// Windows the long form ("\\?\") is used where the plain one is too long.

enum class TPathKind { Missing, RegularFile, Other };

// What stands at a local path. A symbolic link counts as what it leads to,
// and one that leads nowhere as a regular file with nothing to keep: a copy
// replaces the link. A file that replaces a regular one takes over from it
// what `keeps` says it has: `kept`, its permission bits (POSIX) or its
// attributes (Windows), and on POSIX its user and group where the system
// lets the plugin give them. `writable` is false for a file that is
// read-only (no write permission for anyone, or none for the user; on
// Windows the read-only attribute), whoever the user is, and for one this
// layer has open for reading (the notes file): as Windows does for a file
// open with read sharing only, nothing replaces it.
struct TLocalFile {
  TPathKind kind = TPathKind::Missing;
  bool keeps = false;
  std::uint32_t kept = 0;
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
  bool writable = false;
};
TLocalFile LocalFileAt(const std::u16string& path);

bool DeleteFileAt(const std::u16string& path);

// A local file being written, which stands under its name only once it is
// complete: on Linux an unnamed file (O_TMPFILE), linked in then; on Windows
// a file under its name that the system deletes when it is closed, until it
// is complete; where the file system offers neither, a file beside its
// target under a name of the plugin's own (`path`), moved to it then. A file
// that replaces another lies beside it under such a name for the moment
// between its completion and its move. Whatever stops the writing, even a
// kill of the process where the system allows, no part of a note is left:
// its owner going without PutFileInPlace removes it. Other programs may
// read it while it is open, but not write or delete it.
struct TFileInProgress {
  TFile file;
  std::u16string target;
  std::string targetName;   // `target` as the system names it where that is not UTF-16 (POSIX: UTF-8), made once
  std::u16string path;      // its own name meanwhile; empty while it has none
  bool replaces = false;    // a file stands at `target` and is to be replaced
  bool provisional = false; // the system removes it by itself unless it is completed
  bool placed = false;      // under its name: its owner leaves it there

  TFileInProgress() = default;
  TFileInProgress(const TFileInProgress&) = delete;
  TFileInProgress& operator=(const TFileInProgress&) = delete;
  ~TFileInProgress() {
    file = TFile();
    if (placed || path.empty()) return;
    try {
      DeleteFileAt(path);
    } catch (...) {
    }
  }
};

// Starts a new file that is to stand at `target`; fails when the folder
// cannot take it, and when what was opened is not a regular disk file. What
// stands at `target` already need not fail it (a file under its name does
// on Windows): putting the file in place tells. On failure nothing is left
// open or made.
bool StartNewFile(const std::u16string& target, TFileInProgress& file);

// Starts a file that is to replace `replaced` at `target` once complete, with
// what `replaced` keeps.
bool StartReplacingFile(const std::u16string& target, const TLocalFile& replaced, TFileInProgress& file);

// Makes sure that `size` bytes written from the start of a new file will
// find room on the disk, so that no write can fail for want of space once it
// has been accepted: NotOffered where the file system cannot promise that
// (a file that replaces another is then flushed before it does), Failed
// where there is no room (a full disk, a quota).
enum class TSpace { Reserved, NotOffered, Failed };
TSpace ReserveFileSpace(TFileHandle file, std::uint64_t size);

// Writes all `size` bytes; false when that fails.
bool WriteFileBlock(TFileHandle file, const char* data, std::size_t size);

// Makes sure what was written has reached the disk.
bool FlushFile(TFileHandle file);

// Sets the time of the file's last change (a Unix time, in seconds).
bool SetModifiedTime(TFileHandle file, std::int64_t unixSeconds);

// Puts a complete file under its name in one step and closes it: a new one
// only while nothing stands there (TargetTaken when something came
// meanwhile), a replacing one over what stands there, which then holds
// either its old bytes or all of the new ones. Failed when the system
// refuses, or reports that what was written did not all arrive; the file is
// then removed by its owner.
enum class TPlacing { Placed, TargetTaken, Failed };
TPlacing PutFileInPlace(TFileInProgress& file);

// --- What names a file may have here ---

// FileNameRules() gives this system's; what makes names is handed them, and
// tests hand it those of the other system too.
struct TFileNameRules {
  bool dropsTrailingDotsAndSpaces;  // names ending in "." or " " lose them
  bool reservesDeviceNames;         // CON, NUL, COM1 and the like name devices
  // Where Memo and MEMO are one file, names are compared with their case
  // folded by this; nullptr where case counts.
  std::u16string (*foldCase)(std::u16string_view name);
  std::size_t ansiLimit;            // the longest name, in bytes of the ANSI code page
  std::size_t unicodeLimit;         // the longest name in UTF-16 units, or UTF-8 bytes...
  bool unicodeLimitInUtf8;          // ...when this is set
  // The longest local path a download takes: through the ANSI entry points
  // in bytes of the ANSI code page, through the Unicode ones in UTF-16 units
  // or UTF-8 bytes, as above.
  std::size_t ansiPathLimit;
  std::size_t unicodePathLimit;
};
const TFileNameRules& FileNameRules();

// --- The calling thread's last-error value, which the host reads ---

void SetLastErrorCode(std::uint32_t code);
std::uint32_t LastErrorCode();

// --- The ANSI code page (of the calling thread) ---

// UTF-16 to ANSI text with the platform's default conversion: best-fit
// mappings where the platform has them, otherwise the code page's default
// character ("?" on the Western code pages), one per UTF-16 unit.
std::string WideToAnsi(std::u16string_view wide);

// ANSI text to UTF-16.
std::u16string AnsiToWide(std::string_view ansi);

// True when `byte` is the first byte of a two-byte character.
bool IsAnsiLeadByte(unsigned char byte);

// The number of the ANSI code page; kUtf8CodePage when it is UTF-8, where a
// character takes 1 to 4 bytes.
unsigned AnsiCodePage();
inline constexpr unsigned kUtf8CodePage = 65001;

// Makes `codePage` the ANSI code page where the platform lets a program
// choose it (the POSIX build, whose default is 1252); on Windows it follows
// the system. True when `codePage` is in use afterwards.
bool UseAnsiCodePage(unsigned codePage);

// --- The library itself ---

// Full path of the plugin library, in UTF-8, of any length; "" when the
// system does not tell it.
std::string ModulePath();

// Hands the platform what the plugin releases when a host unloads the
// library (the last function given counts; nullptr takes it back). Windows
// runs it when the host lets go of the library, and not at the process's
// end, when other threads may have stopped inside a call that holds what it
// releases and the system takes everything back anyway. The Linux library
// has no unload hook (it would run after the state's own destructors at
// exit), and runs nothing.
void ReleaseAtUnload(void (*release)());

// --- Small whole files, named by UTF-8 paths of any length ---

// The bytes of a regular file of at most `sizeLimit` bytes (a settings
// file); nothing when it is missing, cannot be read, is larger, or is no
// regular file (a pipe, a device): opening it never waits.
std::optional<std::string> ReadSmallFile(const std::string& utf8Path, std::size_t sizeLimit);

// True when a file, not a folder, exists at the path.
bool FileExists(const std::string& utf8Path);

// --- The user's environment ---

// How paths are written here: Windows style (drive letters and UNC names,
// "\" between folders, %VARIABLE%) or POSIX style ("/" between folders,
// $VARIABLE and ${VARIABLE}, a leading "~/" for the home folder).
enum class TPathSyntax { Windows, Posix };
TPathSyntax PathSyntax();

// The value of an environment variable in UTF-8; nothing when it is not set.
std::optional<std::string> EnvironmentVariable(std::string_view name);

// --- Local time ---

struct TLocalTime {
  int year, month, day, hour, minute, second;
};

// A Unix time (seconds) as local date and time.
TLocalTime LocalTimeOf(std::int64_t unixSeconds);

// --- Windows and message boxes ---

using TWindow = void*;

// The top-level window of that class, or nullptr.
TWindow FindTopLevelWindow(const char* className);

// Shows a modal message box and returns when the user has closed it. `style`
// holds the platform's message box flags (buttons and icon). On POSIX the
// host's own box shows it (UseHostMessageBox); without one it is skipped.
void ShowMessageBox(TWindow owner, std::u16string_view text, std::u16string_view caption, unsigned style);

// --- What hosts on this system expect ---

// The separator of the paths that a host passes to the plugin.
#ifdef _WIN32
inline constexpr char kHostPathSeparator = '\\';
#else
inline constexpr char kHostPathSeparator = '/';

// A host's own message box: UTF-8 texts, Windows message box flags.
using THostMessageBox = int (*)(char* text, char* caption, long flags);

// Shows every later box through `box`; nullptr goes back to the default.
void UseHostMessageBox(THostMessageBox box);

// Called once when a host loads the plugin as a shared library (the test
// programs link the same code and keep the default, code page 1252): the
// ANSI code page becomes the character set of the user's locale. A box is
// shown through the host's own message box, or skipped, as under a host
// without a display.
void PrepareHostedLibrary();
#endif

}  // namespace platform
