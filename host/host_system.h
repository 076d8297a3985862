// What the host program needs of the operating system, in one small seam:
// host_system_win32.cpp and host_system_posix.cpp implement it, and each
// holds the program's entry point, which hands the command line, as wide
// text, to HostMain. Everything else of the host program is the same source
// on both systems.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "PLUGIN_Types/host_types.h"

// The host program itself, after the system's entry point: returns the exit code.
int HostMain(const std::vector<std::wstring>& words);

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

// --- Local files ---

bool LocalPathExists(const std::wstring& path);
void CreateLocalFolder(const std::wstring& path);

// `relative` below `folder` as a path that the system can open: on Windows
// a full path cut to MAX_PATH - 1 characters (never inside a surrogate pair).
std::wstring LocalFilePath(const std::wstring& folder, const std::wstring& relative);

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
