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
#include "host/text.h"

namespace {

// Converts in two passes: the first call, given no buffer, returns the bytes needed, the second
// fills a string of that size. The input length is passed explicitly, so the count includes no
// ending zero. With flags 0, a character that the code page lacks becomes a replacement and does
// not fail the call.
std::string Narrow(UINT codePage, std::wstring_view wide) {
  // The system call rejects a length of 0 as an invalid parameter, so empty text is answered here.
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

// Shared by StartAnsweringBoxes, which fills and starts it, and StopAnsweringBoxes, which ends it
// and takes its count.
TBoxWatcher watcher;

// The longest path that the long form takes, in UTF-16 units.
constexpr std::size_t kLongestPath = 32767 - 4;

// The full path of `path` (as the system resolves "." and ".."), of any length.
std::wstring FullPath(const std::wstring& path) {
  // Asked with no buffer, the call returns the size with the ending zero; the second call returns
  // the length without it. For "C:\a" that is 5, then 4, so the resize drops the zero.
  DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::wstring full(size, L'\0');
  DWORD length = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  // A length that no longer fits means that the answer changed between the two calls; the path is
  // then used as given.
  if (length == 0 || length >= size) return path;
  full.resize(length);
  return full;
}

// A path as the wide functions take it at any length: a full path past
// the plain form's 259 characters gets the long form, "\\?\".
std::wstring LongForm(const std::wstring& path) {
  // 260 - 12 = 248: a path of 248 units is passed on unchanged, one of 249 gets the prefix.
  constexpr std::size_t kPlainLimit = MAX_PATH - 12;  // CreateDirectoryW leaves room for a 8.3 name
  if (path.size() <= kPlainLimit || path.starts_with(L"\\\\?\\")) return path;
  // The prefix turns off the system's own parsing, so relative parts, "." and ".." and forward
  // slashes must be resolved before it is added.
  std::wstring full = FullPath(path);
  // A network path needs its own prefix: "\\server\share\a" becomes "\\?\UNC\server\share\a", with
  // the two leading backslashes cut off.
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

std::wstring SystemMessage(DWORD error) {
  wchar_t* text = nullptr;
  // The system allocates the text, hence the cast of the pointer's address and the LocalFree
  // below, which accepts null when there was no message. Inserts are ignored because no arguments
  // are passed for placeholders such as %1.
  DWORD length = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message = length > 0 ? std::wstring(text, length) : L"error " + std::to_wstring(error);
  ::LocalFree(text);
  // Messages end with a full stop and a line break; without them the reason fits into a line of a
  // report.
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L'.'))
    message.pop_back();
  return message;
}

// Stands in for the file manager's main window, which owns the plugin's boxes.
HWND CreateMainWindow() {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = ::DefWindowProcW;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"TTOTAL_CMD";
  ::RegisterClassW(&windowClass);
  // The style lacks WS_VISIBLE, so the window can own boxes without appearing on the screen.
  return ::CreateWindowExW(0, L"TTOTAL_CMD", L"velnor_host", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                           nullptr, windowClass.hInstance, nullptr);
}

// Opened alone, renamed and renamed back: then no one holds the file.
THold HoldSeenHere(const std::wstring& path) {
  // Share mode 0 makes the open fail while another handle has the file open for reading or
  // writing. A missing file gives the same answer, since OPEN_EXISTING creates none. The handle is
  // closed before the rename, which it would otherwise block itself.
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
  // The quotes keep a path with spaces as one word: HostMain takes the probe only when it gets
  // exactly two words.
  std::wstring commandLine = L"\"" + std::wstring(self) + L"\" --probe-free \"" + path + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line, so it gets the string's own buffer. Handles
  // are not inherited (FALSE): an inherited one could keep the file open in the very process that
  // tests it.
  if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
    return THold::ProbeFailed;
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exitCode = static_cast<DWORD>(THold::ProbeFailed);
  ::GetExitCodeProcess(process.hProcess, &exitCode);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  // The child's exit code is its THold value, of which HoldSeenHere yields 0 to 2. Any other code,
  // such as that of a crash, counts as a failed probe.
  return exitCode <= static_cast<DWORD>(THold::CannotRename) ? static_cast<THold>(exitCode) : THold::ProbeFailed;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // UTF-8 as it is, with LF line ends, on both streams.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  return HostMain(argc > 0 ? argv[0] : L"", std::vector<std::wstring>(argv + 1, argv + argc));
}

#ifdef _WIN64
const wchar_t* const kPluginFileName = L"VELNOR_WFX.wfx64";
#else
const wchar_t* const kPluginFileName = L"VELNOR_WFX.wfx";
#endif

std::wstring ProgramFolder() {
  std::wstring self(32768, L'\0');
  DWORD length = ::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
  // A path that does not fit is cut and the buffer's size returned, so that case falls back to the
  // current folder as an error does.
  if (length == 0 || length >= self.size()) return L".";
  self.resize(length);
  return self.substr(0, self.find_last_of(L"\\/"));
}

bool ProgramIsNamed(const std::wstring& program, std::wstring_view name) {
  // Without a separator find_last_of gives npos, and npos + 1 is 0, which keeps the whole name.
  // The colon covers "C:velnor.exe", a path relative to a drive's current folder.
  std::wstring own = program.substr(program.find_last_of(L"\\/:") + 1);
  if (own.size() > 4 && ::CompareStringOrdinal(own.c_str() + own.size() - 4, 4, L".exe", 4, TRUE) == CSTR_EQUAL)
    own.resize(own.size() - 4);
  return ::CompareStringOrdinal(own.c_str(), static_cast<int>(own.size()), name.data(), static_cast<int>(name.size()),
                                TRUE) == CSTR_EQUAL;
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
  // The owner must be set before the watcher starts, since its thread may read it from then on.
  watcher.expectedOwner = owner;
  StartBoxWatcher(watcher);
}

int StopAnsweringBoxes() { return StopBoxWatcher(watcher); }

const wchar_t kRemoteSeparator = L'\\';
const wchar_t kLocalSeparator = L'\\';

// An ordinal comparison ignores case without the rules of the user's language, so the result is
// the same under every locale.
bool SameRemoteName(const std::wstring& one, const std::wstring& other) {
  return ::CompareStringOrdinal(one.c_str(), static_cast<int>(one.size()), other.c_str(), static_cast<int>(other.size()),
                                TRUE) == CSTR_EQUAL;
}

bool LocalPathExists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool CreateLocalFolder(const std::wstring& path, std::wstring& why) {
  std::wstring longForm = LongForm(path);
  if (::CreateDirectoryW(longForm.c_str(), nullptr)) return true;
  // The error is read before the attributes are asked for, because that call can overwrite it.
  DWORD error = ::GetLastError();
  DWORD attributes = ::GetFileAttributesW(longForm.c_str());
  // A plain file of the same name also gives ERROR_ALREADY_EXISTS; the attribute tells it from a
  // folder, and it stays a failure.
  if (error == ERROR_ALREADY_EXISTS && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return true;
  why = SystemMessage(error);
  return false;
}

std::wstring LocalFilePath(const std::wstring& folder, const std::wstring& relative) {
  return FullPath(folder) + L"\\" + relative;
}

std::wstring PathLengthTrouble(const std::wstring& path, bool ansiEntryPoints) {
  // NTFS and FAT hold names of 255 UTF-16 units.
  constexpr std::size_t kLongestName = 255;
  for (std::size_t start = 0; start < path.size();) {
    // The last name has no separator after it; the minimum turns npos into the end of the path.
    std::size_t end = std::min(path.find_first_of(L"\\/", start), path.size());
    if (end - start > kLongestName) {
      return L"a name of " + std::to_wstring(end - start) + L" characters in its path, longer than the " +
             std::to_wstring(kLongestName) + L" a Windows file name holds";
    }
    start = end + 1;
  }
  // The ANSI limit counts bytes after conversion: 130 characters of two bytes each make 260, one
  // more than the 259 allowed, though the wide path has 130 units.
  std::size_t length = ansiEntryPoints ? AnsiFromWide(path).size() : path.size();
  std::size_t longest = ansiEntryPoints ? MAX_PATH - 1 : kLongestPath;
  if (length <= longest) return {};
  return L"the local path is " + std::to_wstring(length) + (ansiEntryPoints ? L" bytes" : L" characters") +
         L" long, longer than the " + std::to_wstring(longest) +
         (ansiEntryPoints ? L" the ANSI entry points take" : L" Windows takes");
}

std::uint64_t LocalFileSize(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(LongForm(path).c_str(), GetFileExInfoStandard, &data)) return 0;
  // The size comes in two 32-bit halves; widening the high one first keeps its bits in the shift.
  // High 1 and low 5 give 4,294,967,301.
  return static_cast<std::uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

std::wstring CreateTemporaryFolder(std::wstring& why) {
  wchar_t temporary[MAX_PATH + 1] = {};
  ::GetTempPathW(MAX_PATH + 1, temporary);
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    // GetTempPathW ends its path with a backslash, so the name follows directly. The process
    // number and the tick count make a clash unlikely, and each further attempt adds one to the
    // count.
    std::wstring folder = std::wstring(temporary) + L"velnor-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                          std::to_wstring(::GetTickCount() + attempt);
    if (::CreateDirectoryW(folder.c_str(), nullptr)) return folder;
    // CreateDirectoryW fails on a name that exists, so a success means that the folder is new.
    // Only a taken name is worth another attempt; any other error would repeat.
    if (::GetLastError() != ERROR_ALREADY_EXISTS) {
      why = folder + L": " + SystemMessage(::GetLastError());
      return {};
    }
  }
  why = std::wstring(temporary) + L": no new folder can be made there";
  return {};
}

void RemoveLocalFile(const std::wstring& path) { ::DeleteFileW(LongForm(path).c_str()); }
// The system removes only an empty folder, so its files must be deleted first.
void RemoveLocalFolder(const std::wstring& path) { ::RemoveDirectoryW(LongForm(path).c_str()); }

bool ReadLocalFile(const std::wstring& path, const std::function<void(std::string_view)>& take) {
  // Sharing reads, writes and deletion lets the file be read while another program has it open for
  // these.
  HANDLE file = ::CreateFileW(LongForm(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::string block(kLocalReadBlock, '\0');
  DWORD count = 0;
  bool read = true;
  // At the end of the file ReadFile succeeds with a count of 0, which leaves `read` true; an error
  // leaves it false. Each view points into the one block that the next read overwrites, so `take`
  // must use or copy it before returning.
  while ((read = ::ReadFile(file, block.data(), static_cast<DWORD>(block.size()), &count, nullptr)) && count > 0)
    take(std::string_view(block.data(), count));
  ::CloseHandle(file);
  return read;
}

TOpenFolder FolderForOpening() {
  wchar_t temporary[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temporary);
  return {std::wstring(temporary) + L"velnor", L"%TEMP%\\velnor"};
}

bool InputIsInteractive() {
  DWORD mode;
  // The call succeeds for a console handle alone; a file or a pipe makes it fail.
  return ::GetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

bool ErrorIsTerminal() {
  DWORD mode;
  return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

// Whole characters of the ANSI code page: a lead byte of a two-byte
// character takes the next byte along; UTF-8 as UTF-8.
std::size_t AnsiWholeCharacters(std::string_view bytes) {
  if (::GetACP() == CP_UTF8) return Utf8WholeCharacters(bytes);
  std::size_t at = 0;
  // The walk has to begin at the start: a second byte can have a lead byte's value, so the last
  // byte alone does not tell where a character ends.
  while (at < bytes.size()) {
    std::size_t length = ::IsDBCSLeadByte(static_cast<BYTE>(bytes[at])) ? 2 : 1;
    // A lead byte at the very end is left for the next block: of five bytes that hold characters
    // of 1, 2 and 1 bytes and then a lead byte, 4 are returned.
    if (at + length > bytes.size()) break;
    at += length;
  }
  return at;
}

bool SetVariable(const std::wstring& assignment) {
  std::size_t equals = assignment.find(L'=');
  if (equals == 0 || equals == std::wstring::npos) return false;
  // The split is at the first "=", so "A=b=c" sets A to "b=c". This changes the process's
  // environment but not the C runtime's copy, so getenv here would not see it.
  return ::SetEnvironmentVariableW(assignment.substr(0, equals).c_str(), assignment.c_str() + equals + 1) != 0;
}

THold NotesFileHold(const std::wstring& path, bool inProcess) {
  // The child started with --probe-free calls this with `inProcess` true, so it tests the file
  // itself and starts no further process.
  return inProcess ? HoldSeenHere(path) : HoldSeenByAnotherProcess(path);
}
