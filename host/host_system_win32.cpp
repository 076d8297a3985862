// The host program's seam to Windows: the library through LoadLibraryW, the
// ANSI code page of the system, message boxes answered by a watcher thread
// and owned by a stand-in for the file manager's main window, local files
// through the wide functions.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "host/box_watcher.h"
#include "host/host_system.h"

namespace {

std::string Narrow(UINT codePage, std::wstring_view wide) {
  if (wide.empty()) return {};
  int size = ::WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                   nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size, nullptr,
                        nullptr);
  return text;
}

std::wstring Widen(UINT codePage, std::string_view text) {
  if (text.empty()) return {};
  int size = ::MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

TBoxWatcher watcher;

// Stands in for the file manager's main window, which owns the plugin's boxes.
HWND CreateMainWindow() {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = ::DefWindowProcW;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"TTOTAL_CMD";
  ::RegisterClassW(&windowClass);
  return ::CreateWindowExW(0, L"TTOTAL_CMD", L"velnor_host", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                           nullptr, windowClass.hInstance, nullptr);
}

// Opened alone, renamed and renamed back: then no one holds the file.
THold HoldSeenHere(const std::wstring& path) {
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return THold::CannotOpenAlone;
  ::CloseHandle(file);
  std::wstring moved = path + L".moved";
  if (!::MoveFileW(path.c_str(), moved.c_str())) return THold::CannotRename;
  return ::MoveFileW(moved.c_str(), path.c_str()) ? THold::Free : THold::CannotRename;
}

// Asks another process (this program with --probe-free) whether it can take
// the notes file.
THold HoldSeenByAnotherProcess(const std::wstring& path) {
  wchar_t self[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring commandLine = L"\"" + std::wstring(self) + L"\" --probe-free \"" + path + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
    return THold::ProbeFailed;
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exitCode = static_cast<DWORD>(THold::ProbeFailed);
  ::GetExitCodeProcess(process.hProcess, &exitCode);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return exitCode <= static_cast<DWORD>(THold::CannotRename) ? static_cast<THold>(exitCode) : THold::ProbeFailed;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // UTF-8 as it is, with LF line ends, on both streams.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  return HostMain(std::vector<std::wstring>(argv + 1, argv + argc));
}

TLibrary OpenLibrary(const std::wstring& path, std::string& error) {
  HMODULE library = ::LoadLibraryW(path.c_str());
  if (library == nullptr) error = "cannot load the plugin library";
  return library;
}

void* LibraryFunction(TLibrary library, const char* name) {
  return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(library), name));
}

void CloseLibrary(TLibrary library) { ::FreeLibrary(static_cast<HMODULE>(library)); }

std::string AnsiFromWide(std::wstring_view wide) { return Narrow(CP_ACP, wide); }
std::wstring WideFromAnsi(std::string_view ansi) { return Widen(CP_ACP, ansi); }

void StartAnsweringBoxes(TLibrary, HWND& owner) {
  owner = CreateMainWindow();
  watcher.expectedOwner = owner;
  StartBoxWatcher(watcher);
}

int StopAnsweringBoxes() { return StopBoxWatcher(watcher); }

const wchar_t kRemoteSeparator = L'\\';
const wchar_t kLocalSeparator = L'\\';

bool LocalPathExists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void CreateLocalFolder(const std::wstring& path) { ::CreateDirectoryW(path.c_str(), nullptr); }

std::wstring LocalFilePath(const std::wstring& folder, const std::wstring& relative) {
  wchar_t full[MAX_PATH] = {};
  DWORD length = ::GetFullPathNameW(folder.c_str(), MAX_PATH, full, nullptr);
  std::wstring path = (length > 0 && length < MAX_PATH ? std::wstring(full) : folder) + L"\\" + relative;
  std::size_t limit = MAX_PATH - 1;
  if (path.size() > limit && (path[limit] & 0xFC00) == 0xDC00) --limit;
  return path.substr(0, std::min(path.size(), limit));
}

TOpenFolder FolderForOpening() {
  wchar_t temporary[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temporary);
  return {std::wstring(temporary) + L"velnor", L"%TEMP%\\velnor"};
}

bool InputIsInteractive() {
  DWORD mode;
  return ::GetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

bool SetVariable(const std::wstring& assignment) {
  std::size_t equals = assignment.find(L'=');
  if (equals == 0 || equals == std::wstring::npos) return false;
  return ::SetEnvironmentVariableW(assignment.substr(0, equals).c_str(), assignment.c_str() + equals + 1) != 0;
}

THold NotesFileHold(const std::wstring& path, bool inProcess) {
  return inProcess ? HoldSeenHere(path) : HoldSeenByAnotherProcess(path);
}
