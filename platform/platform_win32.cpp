// Win32 implementation of the platform layer.
#include "platform/platform.h"

#include <windows.h>

#include <algorithm>
#include <atomic>

namespace platform {

// --- Files ---

namespace {

HANDLE AsHandle(TFileHandle file) { return reinterpret_cast<HANDLE>(file); }

TFileHandle FromHandle(HANDLE handle) {
  return handle == INVALID_HANDLE_VALUE ? kNoFile : reinterpret_cast<TFileHandle>(handle);
}

constexpr DWORD kLargestTransfer = 0x40000000;

std::atomic<std::size_t> openFiles{0};

TFileHandle Counted(TFileHandle file) {
  if (file != kNoFile) ++openFiles;
  return file;
}

std::wstring UnicodeApiPath(std::string_view utf8Path);

}  // namespace

TFileHandle OpenFileForReading(const std::string& path) {
  if (path.empty()) return kNoFile;
  return Counted(FromHandle(::CreateFileW(UnicodeApiPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN,
                                          nullptr)));
}

TFileHandle CreateFileForWriting(const std::string& path) {
  if (path.empty()) return kNoFile;
  return Counted(FromHandle(::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr)));
}

std::ptrdiff_t ReadFileBlock(TFileHandle file, char* buffer, std::size_t size) {
  DWORD wanted = size > kLargestTransfer ? kLargestTransfer : static_cast<DWORD>(size);
  DWORD count = 0;
  if (!::ReadFile(AsHandle(file), buffer, wanted, &count, nullptr)) return -1;
  return static_cast<std::ptrdiff_t>(count);
}

bool SeekFile(TFileHandle file, std::uint64_t offset) {
  LARGE_INTEGER distance;
  distance.QuadPart = static_cast<LONGLONG>(offset);
  return ::SetFilePointerEx(AsHandle(file), distance, nullptr, FILE_BEGIN) != 0;
}

bool FileStampOf(TFileHandle file, TFileStamp& stamp) {
  BY_HANDLE_FILE_INFORMATION information;
  if (!::GetFileInformationByHandle(AsHandle(file), &information)) return false;
  stamp.size = static_cast<std::uint64_t>(information.nFileSizeHigh) << 32 | information.nFileSizeLow;
  stamp.modified = static_cast<std::uint64_t>(information.ftLastWriteTime.dwHighDateTime) << 32 |
                   information.ftLastWriteTime.dwLowDateTime;
  return true;
}

bool WriteFileBlock(TFileHandle file, const char* data, std::size_t size) {
  while (size > 0) {
    DWORD wanted = size > kLargestTransfer ? kLargestTransfer : static_cast<DWORD>(size);
    DWORD count = 0;
    if (!::WriteFile(AsHandle(file), data, wanted, &count, nullptr) || count == 0) return false;
    data += count;
    size -= count;
  }
  return true;
}

void CloseFile(TFileHandle file) {
  if (file != kNoFile && ::CloseHandle(AsHandle(file))) --openFiles;
}

bool PathExists(const std::string& path) {
  return !path.empty() && ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool DeleteFileAt(const std::string& path) { return ::DeleteFileA(path.c_str()) != 0; }

namespace {
std::wstring WindowsPath(const std::u16string& path) { return std::wstring(path.begin(), path.end()); }
}  // namespace

TFileHandle CreateFileForWriting(const std::u16string& path) {
  if (path.empty()) return kNoFile;
  return FromHandle(::CreateFileW(WindowsPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool PathExists(const std::u16string& path) {
  return !path.empty() && ::GetFileAttributesW(WindowsPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool DeleteFileAt(const std::u16string& path) { return ::DeleteFileW(WindowsPath(path).c_str()) != 0; }

std::size_t OpenFileCount() { return openFiles; }

// --- Last error ---

void SetLastErrorCode(std::uint32_t code) { ::SetLastError(code); }

std::uint32_t LastErrorCode() { return ::GetLastError(); }

// --- The ANSI code page ---

std::string WideToAnsi(std::u16string_view wide) {
  if (wide.empty()) return {};
  auto* units = reinterpret_cast<const wchar_t*>(wide.data());
  int unitCount = static_cast<int>(wide.size());
  int size = ::WideCharToMultiByte(CP_ACP, 0, units, unitCount, nullptr, 0, nullptr, nullptr);
  std::string ansi(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) ::WideCharToMultiByte(CP_ACP, 0, units, unitCount, ansi.data(), size, nullptr, nullptr);
  return ansi;
}

std::u16string AnsiToWide(std::string_view ansi) {
  if (ansi.empty()) return {};
  int byteCount = static_cast<int>(ansi.size());
  int size = ::MultiByteToWideChar(CP_ACP, 0, ansi.data(), byteCount, nullptr, 0);
  std::u16string wide(static_cast<std::size_t>(size > 0 ? size : 0), u'\0');
  if (size > 0) {
    ::MultiByteToWideChar(CP_ACP, 0, ansi.data(), byteCount, reinterpret_cast<wchar_t*>(wide.data()), size);
  }
  return wide;
}

bool IsAnsiLeadByte(unsigned char byte) { return ::IsDBCSLeadByteEx(CP_ACP, byte) != 0; }

unsigned AnsiCodePage() { return ::GetACP(); }

bool UseAnsiCodePage(unsigned codePage) { return ::GetACP() == codePage; }

// --- UTF-8 paths for the Unicode API ---

namespace {

std::wstring WideFromUtf8(std::string_view utf8) {
  if (utf8.empty()) return {};
  int byteCount = static_cast<int>(utf8.size());
  int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), byteCount, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
  if (size > 0) ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), byteCount, wide.data(), size);
  return wide;
}

std::string Utf8FromWide(std::wstring_view wide) {
  if (wide.empty()) return {};
  int unitCount = static_cast<int>(wide.size());
  int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), unitCount, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), unitCount, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

// The longest path the plain form takes, its terminating zero not counted.
constexpr std::size_t kPlainPathLimit = MAX_PATH - 1;

bool IsDriveAbsolute(std::wstring_view path) {
  return path.size() >= 3 && path[1] == L':' && path[2] == L'\\' &&
         ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'));
}

bool IsUncPath(std::wstring_view path) { return path.size() > 2 && path.starts_with(L"\\\\"); }

// The path with its "." and ".." parts resolved, as the plain form would
// resolve them; the long form takes every part literally.
std::wstring FullPath(const std::wstring& path) {
  DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::wstring full(size, L'\0');
  DWORD length = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return path;
  full.resize(length);
  return full;
}

// A UTF-8 path as CreateFileW and its kin take it at any length: "/" becomes
// "\", and a path longer than the plain form allows is made absolute and
// given the long form, "\\?\C:\..." or "\\?\UNC\server\share\...".
std::wstring UnicodeApiPath(std::string_view utf8Path) {
  std::wstring path = WideFromUtf8(utf8Path);
  std::replace(path.begin(), path.end(), L'/', L'\\');
  if (path.size() <= kPlainPathLimit || path.starts_with(L"\\\\?\\") || path.starts_with(L"\\\\.\\")) return path;
  std::wstring full = FullPath(path);
  if (IsDriveAbsolute(full)) return L"\\\\?\\" + full;
  if (IsUncPath(full)) return L"\\\\?\\UNC\\" + full.substr(2);
  return path;
}

}  // namespace

// --- The library itself ---

// The module that holds this code: the plugin library, or the test program
// that links the same code.
std::string ModulePath() {
  HMODULE module = nullptr;
  if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&ModulePath), &module))
    return {};
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = ::GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) return Utf8FromWide(std::wstring_view(path.data(), length));
    path.resize(path.size() * 2);  // cut short: try a larger buffer
  }
}

// --- Small whole files ---

std::optional<std::string> ReadSmallFile(const std::string& utf8Path, std::size_t sizeLimit) {
  HANDLE file = ::CreateFileW(UnicodeApiPath(utf8Path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<std::string> bytes;
  LARGE_INTEGER size;
  if (::GetFileSizeEx(file, &size) && static_cast<ULONGLONG>(size.QuadPart) <= sizeLimit) {
    std::string read(static_cast<std::size_t>(size.QuadPart), '\0');
    DWORD count = 0;
    if (read.empty() || (::ReadFile(file, read.data(), static_cast<DWORD>(read.size()), &count, nullptr) &&
                         count == read.size()))
      bytes = std::move(read);
  }
  ::CloseHandle(file);
  return bytes;
}

bool FileExists(const std::string& utf8Path) {
  if (utf8Path.empty()) return false;
  DWORD attributes = ::GetFileAttributesW(UnicodeApiPath(utf8Path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// --- The user's environment ---

TPathSyntax PathSyntax() { return TPathSyntax::Windows; }

std::optional<std::string> EnvironmentVariable(std::string_view name) {
  std::wstring wideName = WideFromUtf8(name);
  if (wideName.empty()) return std::nullopt;
  std::wstring value(64, L'\0');
  for (;;) {
    ::SetLastError(ERROR_SUCCESS);
    DWORD length = ::GetEnvironmentVariableW(wideName.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (length == 0 && ::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    if (length < value.size()) return Utf8FromWide(std::wstring_view(value.data(), length));
    value.resize(length);  // the size it needs, its terminating zero included
  }
}

// --- Local time ---

TLocalTime LocalTimeOf(std::int64_t unixSeconds) {
  ULARGE_INTEGER ticks;
  ticks.QuadPart = static_cast<ULONGLONG>(unixSeconds * 10'000'000LL + 116'444'736'000'000'000LL);
  FILETIME utcTime{ticks.LowPart, ticks.HighPart};
  SYSTEMTIME utc{}, local{};
  ::FileTimeToSystemTime(&utcTime, &utc);
  if (!::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) local = utc;
  return {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
}

// --- Windows and message boxes ---

TWindow FindTopLevelWindow(const char* className) { return ::FindWindowA(className, nullptr); }

void ShowMessageBox(TWindow owner, std::u16string_view text, std::u16string_view caption, unsigned style) {
  std::wstring wideText(text.begin(), text.end()), wideCaption(caption.begin(), caption.end());
  ::MessageBoxW(static_cast<HWND>(owner), wideText.c_str(), wideCaption.c_str(), style);
}

bool MessageBoxesAreRecorded() { return false; }

std::vector<TMessageBox> TakeRecordedMessageBoxes() { return {}; }

}  // namespace platform
