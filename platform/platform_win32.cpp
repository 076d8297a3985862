// Win32 implementation of the platform layer.
#include "platform/platform.h"

#include <windows.h>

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

std::wstring WidePathFromUtf8(const std::string& path) {
  int size = ::MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
  if (size > 0) ::MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), wide.data(), size);
  return wide;
}

std::uint64_t Ticks(const FILETIME& time) {
  return static_cast<std::uint64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
}

}  // namespace

TFileHandle OpenFileForReading(const std::string& path) {
  if (path.empty()) return kNoFile;
  TFileHandle file = DiskFileOnly(Counted(::CreateFileW(WidePathFromUtf8(path).c_str(), GENERIC_READ,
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
      !::GetFileAttributesExW(WidePathFromUtf8(path).c_str(), GetFileExInfoStandard, &data))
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

// --- The library and its settings ---

std::string ReadIniString(const std::string& iniPath, const char* section, const char* key,
                          std::size_t bufferSize) {
  if (bufferSize == 0) return {};
  std::string value(bufferSize, '\0');
  DWORD length = ::GetPrivateProfileStringA(section, key, "", value.data(), static_cast<DWORD>(bufferSize),
                                            iniPath.c_str());
  value.resize(length);
  return value;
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
