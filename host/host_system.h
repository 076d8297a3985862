// What the host program needs of the operating system, in one small seam:
// host_system_win32.cpp and host_system_posix.cpp implement it, and each
// holds the program's entry point, which hands the command line, as wide
// text, to HostMain. Everything else of the host program is the same source
// on both systems.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "PLUGIN_Types/host_types.h"

// The host program itself, after the system's entry point: returns the exit
// code. `program` is the name it was started by (argv[0]).
int HostMain(const std::wstring& program, const std::vector<std::wstring>& words);

// --- The program itself ---

// The folder of the program's own file, links resolved: the installed
// plugin stands beside it.
std::wstring ProgramFolder();

// The plugin library's file name on this system ("VELNOR_WFX.wfx64" for a
// 64-bit Windows program, "VELNOR_WFX.wfx" otherwise).
extern const wchar_t* const kPluginFileName;

// True when the name the program was started by is `name` (on Windows
// without regard to case and with or without ".exe").
bool ProgramIsNamed(const std::wstring& program, std::wstring_view name);

// --- The plugin library ---

using TLibrary = void*;

// nullptr when the library cannot be loaded; `error` then says why.
TLibrary OpenLibrary(const std::wstring& path, std::string& error);
void* LibraryFunction(TLibrary library, const char* name);
void CloseLibrary(TLibrary library);

// --- Text in the ANSI code page, as the plugin's ANSI entry points take it ---
// (Windows: the system's code page; Linux: the character set of the user's
// locale, UTF-8 for the plain C locale, as the plugin itself takes it.)

std::string AnsiFromWide(std::wstring_view wide);
std::wstring WideFromAnsi(std::string_view ansi);

// --- Message boxes ---

// Starts answering every message box the plugin shows: each is printed (its
// caption, then each line of its text, indented) and closed, so that no run
// waits for a person. `owner` receives the window that stands in for the file
// manager's main window (none on Linux, where the plugin shows its boxes
// through the function that the host hands it at load).
void StartAnsweringBoxes(TLibrary library, HWND& owner);

// Stops; returns the number of boxes answered.
int StopAnsweringBoxes();

// --- Paths ---

// The separator of the remote paths that the file manager passes to the
// plugin ("\" on Windows, "/" on Linux).
extern const wchar_t kRemoteSeparator;

// The separator of local paths.
extern const wchar_t kLocalSeparator;

// True when two names of the tree name the same entry (on Windows without
// regard to case, as the plugin finds them there).
bool SameRemoteName(const std::wstring& one, const std::wstring& other);

// --- Local files ---

bool LocalPathExists(const std::wstring& path);

// Makes the folder (one that is there already counts); on failure, false
// with the system's reason in `why`.
bool CreateLocalFolder(const std::wstring& path, std::wstring& why);

// `relative` below `folder`, as a path that the system can open, however
// long (on Windows a full path, which the plugin takes in its long form).
std::wstring LocalFilePath(const std::wstring& folder, const std::wstring& relative);

// Why the system takes no file at `path`, when its length is the reason
// (a name or the whole path longer than the system holds; through the ANSI
// entry points, a path longer than their file managers take); empty when
// its length is no reason.
std::wstring PathLengthTrouble(const std::wstring& path, bool ansiEntryPoints);

// The size of a local file; 0 when it cannot be read.
std::uint64_t LocalFileSize(const std::wstring& path);

// A new folder of this run's own in the system's temporary folder; empty
// when none can be made (`why` says why).
std::wstring CreateTemporaryFolder(std::wstring& why);
void RemoveLocalFile(const std::wstring& path);
void RemoveLocalFolder(const std::wstring& path);

// Local files are read in blocks of this size.
inline constexpr std::size_t kLocalReadBlock = 64 * 1024;

// Reads a local file in blocks, handing each to `take`; false when it cannot
// be opened or read.
bool ReadLocalFile(const std::wstring& path, const std::function<void(std::string_view)>& take);

// The folder into which a note that the plugin leaves to the host is
// downloaded to be opened, and how to show that folder in a report
// (%TEMP%\velnor on Windows, $TMPDIR/velnor or /tmp/velnor on Linux).
struct TOpenFolder {
  std::wstring path;
  std::wstring shown;
};
TOpenFolder FolderForOpening();

// True when standard input is a terminal (a typed answer is echoed there).
bool InputIsInteractive();

// True when standard error is a terminal, where a line of progress can be
// redrawn in place.
bool ErrorIsTerminal();

// --- Text of copies ---

// The length of the longest start of `bytes`, text in the ANSI code page,
// that ends between characters: a block of a copy read in pieces is decoded
// up to there.
std::size_t AnsiWholeCharacters(std::string_view bytes);

// --- The environment ---

// Sets the variable that "NAME=VALUE" gives; false when it gives none.
bool SetVariable(const std::wstring& assignment);

// --- Whether the notes file is released ---

// Why the notes file is not free, as the system tells it.
enum class THold {
  Free = 0,
  CannotOpenAlone = 1,  // Windows: it cannot be opened without sharing
  CannotRename = 2,     // Windows: it cannot be renamed
  ProbeFailed = 3,      // Windows: the process that checks did not answer
  OpenInThisProcess = 4 // Linux: a descriptor of this process refers to it
};

// Asks whether the notes file at `path` is held. `inProcess` asks from this
// process; otherwise from another one where that makes a difference (Windows).
THold NotesFileHold(const std::wstring& path, bool inProcess);
