// Win32 implementation of the platform layer.
#include "platform/platform.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cwchar>

namespace platform {

// --- Files ---

namespace {

HANDLE AsHandle(TFileHandle file) { return reinterpret_cast<HANDLE>(file); }

constexpr DWORD kLargestTransfer = 0x40000000;

std::atomic<std::size_t> openFiles{0};
std::atomic<std::uint64_t> readOpens{0};
std::atomic<std::uint64_t> bytesRead{0};

TFileHandle Counted(HANDLE handle) {
  if (handle == INVALID_HANDLE_VALUE) return kNoFile;
  ++openFiles;
  return reinterpret_cast<TFileHandle>(handle);
}

// A handle that is not a regular disk file (a console, a device, a pipe) is
// closed again: reading or writing it would not do what the user asked.
TFileHandle DiskFileOnly(TFileHandle file) {
  if (file != kNoFile && ::GetFileType(AsHandle(file)) != FILE_TYPE_DISK) {
    CloseFile(file);
    return kNoFile;
  }
  return file;
}

std::wstring WidePath(std::u16string_view path) { return std::wstring(path.begin(), path.end()); }

std::wstring UnicodeApiPath(std::string_view utf8Path);

std::uint64_t Ticks(const FILETIME& time) {
  return static_cast<std::uint64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
}

}  // namespace

TFileHandle OpenFileForReading(const std::string& path) {
  if (path.empty()) return kNoFile;
  TFileHandle file = DiskFileOnly(Counted(::CreateFileW(UnicodeApiPath(path).c_str(), GENERIC_READ,
                                                        FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr)));
  if (file != kNoFile) ++readOpens;
  return file;
}

std::ptrdiff_t ReadFileBlock(TFileHandle file, char* buffer, std::size_t size) {
  DWORD wanted = size > kLargestTransfer ? kLargestTransfer : static_cast<DWORD>(size);
  DWORD count = 0;
  if (!::ReadFile(AsHandle(file), buffer, wanted, &count, nullptr)) return -1;
  bytesRead += count;
  return static_cast<std::ptrdiff_t>(count);
}

// A read with an offset: one call, and the file's position is left alone
// in meaning (the next sequential read seeks first anyway).
std::ptrdiff_t ReadFileBlockAt(TFileHandle file, std::uint64_t offset, char* buffer, std::size_t size) {
  DWORD wanted = size > kLargestTransfer ? kLargestTransfer : static_cast<DWORD>(size);
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD count = 0;
  if (!::ReadFile(AsHandle(file), buffer, wanted, &count, &at)) return ::GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
  bytesRead += count;
  return static_cast<std::ptrdiff_t>(count);
}

bool SeekFile(TFileHandle file, std::uint64_t offset) {
  LARGE_INTEGER distance;
  distance.QuadPart = static_cast<LONGLONG>(offset);
  return ::SetFilePointerEx(AsHandle(file), distance, nullptr, FILE_BEGIN) != 0;
}

// Size, last write and creation time: what both a path and a handle give
// without opening or reading anything more.
bool FileStampAt(const std::string& path, TFileStamp& stamp) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (path.empty() ||
      !::GetFileAttributesExW(UnicodeApiPath(path).c_str(), GetFileExInfoStandard, &data))
    return false;
  stamp = {static_cast<std::uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow, Ticks(data.ftLastWriteTime),
           Ticks(data.ftCreationTime), 0, 0};
  return true;
}

bool FileStampOf(TFileHandle file, TFileStamp& stamp) {
  BY_HANDLE_FILE_INFORMATION information;
  if (!::GetFileInformationByHandle(AsHandle(file), &information)) return false;
  stamp = {static_cast<std::uint64_t>(information.nFileSizeHigh) << 32 | information.nFileSizeLow,
           Ticks(information.ftLastWriteTime), Ticks(information.ftCreationTime), 0, 0};
  return true;
}

TReadCounts ReadCounts() { return {readOpens, bytesRead}; }

void CloseFile(TFileHandle file) {
  if (file != kNoFile && ::CloseHandle(AsHandle(file))) --openFiles;
}

std::size_t OpenFileCount() { return openFiles; }

TPathKind PathKindAt(const std::u16string& path) {
  DWORD attributes = path.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(WidePath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return TPathKind::Missing;
  return attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE) ? TPathKind::Other : TPathKind::RegularFile;
}

TFileHandle CreateNewFile(const std::u16string& path) {
  if (path.empty()) return kNoFile;
  return DiskFileOnly(Counted(::CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                            CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr)));
}

TFileHandle CreateFileBeside(const std::u16string& target, std::u16string& path) {
  std::size_t folderEnd = target.find_last_of(u"\\/:");
  std::u16string folder = folderEnd == std::u16string::npos ? u"." : target.substr(0, folderEnd + 1);
  wchar_t name[MAX_PATH];
  if (::GetTempFileNameW(WidePath(folder).c_str(), L"vln", 0, name) == 0) return kNoFile;  // creates it
  path.assign(name, name + std::wcslen(name));
  TFileHandle file = DiskFileOnly(Counted(::CreateFileW(name, GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                                        TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)));
  if (file == kNoFile) ::DeleteFileW(name);
  return file;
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

bool FlushFile(TFileHandle file) { return ::FlushFileBuffers(AsHandle(file)) != 0; }

bool SetModifiedTime(TFileHandle file, std::int64_t unixSeconds) {
  ULARGE_INTEGER ticks;
  ticks.QuadPart = static_cast<ULONGLONG>(unixSeconds * 10'000'000LL + 116'444'736'000'000'000LL);
  FILETIME time{ticks.LowPart, ticks.HighPart};
  return ::SetFileTime(AsHandle(file), nullptr, nullptr, &time) != 0;
}

bool MoveFileOver(const std::u16string& from, const std::u16string& target) {
  return ::MoveFileExW(WidePath(from).c_str(), WidePath(target).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool DeleteFileAt(const std::u16string& path) { return ::DeleteFileW(WidePath(path).c_str()) != 0; }

// --- What names a file may have here ---

const TFileNameRules& FileNameRules() {
  static const TFileNameRules rules{true, true, true, 259, 259, false};
  return rules;
}

// Upper case, as the file system compares names.
std::u16string FoldedName(std::u16string_view name) {
  std::wstring folded = WidePath(name);
  if (!folded.empty()) ::CharUpperBuffW(folded.data(), static_cast<DWORD>(folded.size()));
  return std::u16string(folded.begin(), folded.end());
}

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
