// Win32 implementation of the platform layer.
#include "platform/platform.h"

#include <windows.h>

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

}  // namespace

TFileHandle OpenFileForReading(const std::string& path) {
  if (path.empty()) return kNoFile;
  return Counted(FromHandle(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr)));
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
