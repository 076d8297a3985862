// Win32 implementation of the platform layer.
#include "platform/platform.h"

#include "platform/file_time.h"
#include "platform/hook_points.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <cwchar>
#include <new>
#include <vector>

namespace platform {

// --- Files ---

namespace {

HANDLE AsHandle(TFileHandle file) { return reinterpret_cast<HANDLE>(file); }

constexpr DWORD kLargestTransfer = 0x40000000;

TFileHandle Counted(HANDLE handle) {
  if (handle == INVALID_HANDLE_VALUE) return kNoFile;
  hooks::FileOpened();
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
std::wstring LongFormWherever(std::wstring path);
std::wstring FullPath(const std::wstring& path);

// A local path as CreateFileW and its kin take it at any length.
std::wstring LocalApiPath(std::u16string_view path) { return LongFormWherever(WidePath(path)); }

std::uint64_t Ticks(const FILETIME& time) {
  return static_cast<std::uint64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
}

}  // namespace

TFile OpenFileForReading(const std::string& path) {
  if (path.empty() || hooks::FaultHere(TFault::OpenNotes)) return TFile();
  TFile file(DiskFileOnly(Counted(::CreateFileW(UnicodeApiPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN,
                                                nullptr))));
  if (IsOpen(file)) hooks::NotesOpened();
  return file;
}

std::ptrdiff_t ReadFileBlock(TFileHandle file, char* buffer, std::size_t size) {
  if (hooks::FaultHere(TFault::ReadNotes)) return -1;
  DWORD wanted = size > kLargestTransfer ? kLargestTransfer : static_cast<DWORD>(size);
  DWORD count = 0;
  if (!::ReadFile(AsHandle(file), buffer, wanted, &count, nullptr)) return -1;
  hooks::NotesRead(count);
  return static_cast<std::ptrdiff_t>(count);
}

// A read with an offset. A seek and a plain read cost Wine far less than
// ReadFile with an offset in an OVERLAPPED (about 18 times less, at small
// blocks); the two are one step under a lock, since threads may share the
// handle and its position.
namespace {
SRWLOCK positionedReads = SRWLOCK_INIT;
}  // namespace

std::ptrdiff_t ReadFileBlockAt(TFileHandle file, std::uint64_t offset, char* buffer, std::size_t size) {
  if (hooks::FaultHere(TFault::ReadNotes)) return -1;
  DWORD wanted = size > kLargestTransfer ? kLargestTransfer : static_cast<DWORD>(size);
  LARGE_INTEGER distance;
  distance.QuadPart = static_cast<LONGLONG>(offset);
  DWORD count = 0;
  ::AcquireSRWLockExclusive(&positionedReads);
  bool read = ::SetFilePointerEx(AsHandle(file), distance, nullptr, FILE_BEGIN) &&
              ::ReadFile(AsHandle(file), buffer, wanted, &count, nullptr);
  ::ReleaseSRWLockExclusive(&positionedReads);
  if (!read) return -1;
  hooks::NotesRead(count);
  return static_cast<std::ptrdiff_t>(count);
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

// Two small queries rather than GetFileInformationByHandle, which under Wine
// also looks up the file's name and volume, at about 2 ms a call: a copy
// asks twice.
bool FileStampOf(TFileHandle file, TFileStamp& stamp) {
  FILE_BASIC_INFO times;
  LARGE_INTEGER size;
  if (!::GetFileInformationByHandleEx(AsHandle(file), FileBasicInfo, &times, sizeof times) ||
      !::GetFileSizeEx(AsHandle(file), &size))
    return false;
  stamp = {static_cast<std::uint64_t>(size.QuadPart), static_cast<std::uint64_t>(times.LastWriteTime.QuadPart),
           static_cast<std::uint64_t>(times.CreationTime.QuadPart), 0, 0};
  return true;
}

void CloseFile(TFileHandle file) {
  if (file != kNoFile && ::CloseHandle(AsHandle(file))) hooks::FileClosed();
}

namespace {

// The attributes a replacing file takes over. The system sets "archive" on
// any file written, as it would on the old one written in place; a
// read-only file is refused before.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

}  // namespace

TLocalFile LocalFileAt(const std::u16string& path) {
  DWORD attributes = path.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(LocalApiPath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return {};
  if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) return {TPathKind::Other, false, 0, 0, 0, false};
  return {TPathKind::RegularFile, true, attributes & kKeptAttributes, 0, 0, (attributes & FILE_ATTRIBUTE_READONLY) == 0};
}

bool DeleteFileAt(const std::u16string& path) { return ::DeleteFileW(LocalApiPath(path).c_str()) != 0; }

namespace {

// "~vln" and eight hexadecimal digits: as short as a DOS name, so that it
// fits where its target fits. The digits start from the time and the
// process, and a name that is taken is followed by the next (one count for
// every thread). A file of that name made new in a folder is a disk file:
// its type needs no check.
std::u16string TemporaryName(unsigned number) {
  constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  std::u16string name = u"~vln";
  for (int shift = 28; shift >= 0; shift -= 4) name += kDigits[(number >> shift) & 0xF];
  return name + u".tmp";
}

// A new file for writing, which may be deleted on close: other programs may
// read it, but not write or delete it.
TFile CreateForWriting(const std::u16string& path, DWORD attributes) {
  return TFile(Counted(::CreateFileW(LocalApiPath(path).c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr,
                                     CREATE_NEW, attributes, nullptr)));
}

// Sets or clears the file's deletion when its handle is closed; the system
// deletes it also when the process is killed.
bool DeleteOnClose(const TFile& file, bool deleted) {
  FILE_DISPOSITION_INFO disposition{static_cast<BOOLEAN>(deleted)};
  return ::SetFileInformationByHandle(AsHandle(file.handle), FileDispositionInfo, &disposition,
                                      sizeof disposition) != 0;
}

// The file deleted on close until it is complete, where the file system
// offers that.
void MakeProvisional(TFileInProgress& file) {
  file.provisional = hooks::ProvisionalFilesUsed() && DeleteOnClose(file.file, true);
}

// A file beside the target under a name of the plugin's own.
bool OpenBeside(const std::u16string& target, DWORD attributes, TFileInProgress& file) {
  std::size_t folderEnd = target.find_last_of(u"\\/:");
  std::u16string folder = folderEnd == std::u16string::npos ? u"" : target.substr(0, folderEnd + 1);
  static std::atomic<unsigned> next{::GetTickCount() ^ (::GetCurrentProcessId() << 16)};
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::u16string path = folder + TemporaryName(next++);
    file.file = CreateForWriting(path, attributes);
    if (IsOpen(file.file)) {
      file.path = std::move(path);
      MakeProvisional(file);
      return true;
    }
    if (::GetLastError() != ERROR_FILE_EXISTS) return false;
  }
  return false;
}

}  // namespace

// Under its own name from the start, deleted on close until it is complete:
// it needs no move. Where the file system cannot delete on close, it is
// written beside its name and moved there.
bool StartNewFile(const std::u16string& target, TFileInProgress& file) {
  if (target.empty() || hooks::FaultHere(TFault::CreateLocal)) return false;
  file.target = target;
  if (!hooks::ProvisionalFilesUsed()) return OpenBeside(target, FILE_ATTRIBUTE_NORMAL, file);
  file.file = TFile(DiskFileOnly(Release(CreateForWriting(target, FILE_ATTRIBUTE_NORMAL))));
  if (!IsOpen(file.file)) return false;
  MakeProvisional(file);
  if (file.provisional) return true;
  file.file = TFile();
  ::DeleteFileW(LocalApiPath(target).c_str());
  return OpenBeside(target, FILE_ATTRIBUTE_NORMAL, file);
}

bool StartReplacingFile(const std::u16string& target, const TLocalFile& replaced, TFileInProgress& file) {
  if (hooks::FaultHere(TFault::CreateLocal)) return false;
  file.target = target;
  file.replaces = true;
  DWORD attributes = (replaced.keeps ? replaced.kept & kKeptAttributes : 0) | FILE_ATTRIBUTE_ARCHIVE;
  return OpenBeside(target, attributes, file);
}

namespace {

// Set once a file system answered that it takes no reservation at all (Wine
// answers so for every file): the files after it are not asked again, and
// are flushed before their move instead, which is safe wherever they lie.
std::atomic<bool> reservationRefused{false};

bool RefusesReservations(DWORD error) {
  return error == ERROR_CALL_NOT_IMPLEMENTED || error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION;
}

}  // namespace

// The room taken as the file's allocation, which the file system holds for
// it from then on (NTFS does). Wine does not offer it.
TSpace ReserveFileSpace(TFileHandle file, std::uint64_t size) {
  if (hooks::FaultHere(TFault::WriteLocal)) return TSpace::Failed;
  if (size == 0) return TSpace::Reserved;
  if (reservationRefused.load(std::memory_order_relaxed)) return TSpace::NotOffered;
  FILE_ALLOCATION_INFO allocation{};
  allocation.AllocationSize.QuadPart = static_cast<LONGLONG>(size);
  if (::SetFileInformationByHandle(AsHandle(file), FileAllocationInfo, &allocation, sizeof allocation))
    return TSpace::Reserved;
  DWORD error = ::GetLastError();
  bool full = error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL || error == ERROR_NOT_ENOUGH_QUOTA;
  if (full) return TSpace::Failed;
  if (RefusesReservations(error)) reservationRefused.store(true, std::memory_order_relaxed);
  return TSpace::NotOffered;
}

bool WriteFileBlock(TFileHandle file, const char* data, std::size_t size) {
  if (hooks::FaultHere(TFault::WriteLocal)) return false;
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
  if (hooks::FaultHere(TFault::WriteLocal)) return false;
  FILETIME time = FileTimeOf<FILETIME>(FileTimeTicksOf(unixSeconds));
  return ::SetFileTime(AsHandle(file), nullptr, nullptr, &time) != 0;
}

namespace {

// The open file given the target's name, in one step of the file system,
// replacing what stands there only when `replace` says so. Through the open
// handle: MoveFileExW would open the file again by its name and close it,
// three more round trips to the Wine server. The name is made full first,
// from the current folder as CreateFileW reads it, so that no layer under
// the rename reads a relative name its own way.
bool RenameOpenFile(TFileHandle file, const std::u16string& target, bool replace) {
  std::wstring name = LongFormWherever(FullPath(WidePath(target)));
  std::size_t nameBytes = name.size() * sizeof(wchar_t);
  std::size_t size = offsetof(FILE_RENAME_INFO, FileName) + nameBytes + sizeof(wchar_t);
  std::vector<std::max_align_t> buffer((size + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t));
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  rename->ReplaceIfExists = replace;
  rename->RootDirectory = nullptr;
  rename->FileNameLength = static_cast<DWORD>(nameBytes);
  std::memcpy(rename->FileName, name.c_str(), nameBytes + sizeof(wchar_t));
  return ::SetFileInformationByHandle(AsHandle(file), FileRenameInfo, rename, static_cast<DWORD>(size)) != 0;
}

}  // namespace

// Kept from deletion, and where it lies beside its target, renamed there
// while it is still open: a rename, which the file system makes in one step.
// Not ReplaceFileW: under Wine it drops the old file's attributes, leaves a
// file of its own behind when the target is in use, and costs more than the
// rename; the attributes are the new file's from its creation on. Without
// write-through: the bytes were accepted, and the rename needs no flush. A
// new file's move never replaces a file that came meanwhile. The mark is
// taken back before the rename, never after: a file renamed while marked is
// deleted under its new name when closed, and the old file with it. Closing
// a local file reports nothing of its bytes on Windows (a failed write, or
// the room a flush found missing, was told before), so a file that was
// renamed stays, however its close ends.
TPlacing PutFileInPlace(TFileInProgress& file) {
  if (!IsOpen(file.file) || hooks::FaultHere(TFault::ReplaceLocal)) return TPlacing::Failed;
  bool fault = hooks::FaultHere(TFault::WriteLocal);
  if (file.provisional && !DeleteOnClose(file.file, false)) return TPlacing::Failed;
  bool underItsName = file.path.empty();
  if (fault) {
    file.file = TFile();
    if (underItsName) ::DeleteFileW(LocalApiPath(file.target).c_str());
    return TPlacing::Failed;
  }
  if (!underItsName && !RenameOpenFile(file.file.handle, file.target, file.replaces)) {
    DWORD error = ::GetLastError();
    bool taken = !file.replaces && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS);
    return taken ? TPlacing::TargetTaken : TPlacing::Failed;
  }
  bool closed = ::CloseHandle(AsHandle(Release(file.file))) != 0;
  hooks::FileClosed();
  if (!closed && underItsName) {
    ::DeleteFileW(LocalApiPath(file.target).c_str());
    return TPlacing::Failed;
  }
  file.placed = true;
  return TPlacing::Placed;
}

// --- What names a file may have here ---

namespace {

// Upper case, as the file system compares names.
std::u16string FoldedName(std::u16string_view name) {
  std::wstring folded = WidePath(name);
  if (!folded.empty()) ::CharUpperBuffW(folded.data(), static_cast<DWORD>(folded.size()));
  return std::u16string(folded.begin(), folded.end());
}

}  // namespace

const TFileNameRules& FileNameRules() {
  // A name holds 255 UTF-16 units (NTFS, FAT's long names), fewer than the
  // host's record: a longer shown name could not be copied under itself.
  // ANSI paths fill the host's buffers of MAX_PATH; UTF-16 ones reach the
  // long form's 32,767 units.
  static const TFileNameRules rules{true, true, FoldedName, 255, 255, false, 259, 32767};
  return rules;
}

// --- Last error ---

void SetLastErrorCode(std::uint32_t code) { ::SetLastError(code); }

std::uint32_t LastErrorCode() { return ::GetLastError(); }

// --- The ANSI code page ---

namespace {

// UTF-16 units as bytes of a code page, with the system's own handling of
// what the code page lacks, and the other way round.
std::string BytesInCodePage(UINT codePage, std::wstring_view units) {
  if (units.empty()) return {};
  int unitCount = static_cast<int>(units.size());
  int size = ::WideCharToMultiByte(codePage, 0, units.data(), unitCount, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) ::WideCharToMultiByte(codePage, 0, units.data(), unitCount, bytes.data(), size, nullptr, nullptr);
  return bytes;
}

// TUnit is wchar_t, or char16_t of the same size.
template <typename TUnit>
std::basic_string<TUnit> UnitsFromCodePage(UINT codePage, std::string_view bytes) {
  static_assert(sizeof(TUnit) == sizeof(wchar_t));
  if (bytes.empty()) return {};
  int byteCount = static_cast<int>(bytes.size());
  int size = ::MultiByteToWideChar(codePage, 0, bytes.data(), byteCount, nullptr, 0);
  std::basic_string<TUnit> units(static_cast<std::size_t>(size > 0 ? size : 0), TUnit{});
  if (size > 0) {
    ::MultiByteToWideChar(codePage, 0, bytes.data(), byteCount, reinterpret_cast<wchar_t*>(units.data()), size);
  }
  return units;
}

}  // namespace

std::string WideToAnsi(std::u16string_view wide) {
  if (hooks::FaultHere(TFault::Convert)) throw std::bad_alloc();
  return BytesInCodePage(CP_ACP, std::wstring_view(reinterpret_cast<const wchar_t*>(wide.data()), wide.size()));
}

std::u16string AnsiToWide(std::string_view ansi) {
  if (hooks::FaultHere(TFault::Convert)) throw std::bad_alloc();
  return UnitsFromCodePage<char16_t>(CP_ACP, ansi);
}

bool IsAnsiLeadByte(unsigned char byte) { return ::IsDBCSLeadByteEx(CP_ACP, byte) != 0; }

unsigned AnsiCodePage() { return ::GetACP(); }

bool UseAnsiCodePage(unsigned codePage) { return ::GetACP() == codePage; }

// --- UTF-8 paths for the Unicode API ---

namespace {

std::wstring WideFromUtf8(std::string_view utf8) { return UnitsFromCodePage<wchar_t>(CP_UTF8, utf8); }

std::string Utf8FromWide(std::wstring_view wide) { return BytesInCodePage(CP_UTF8, wide); }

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

// A path as CreateFileW and its kin take it at any length: "/" becomes "\",
// and a path longer than the plain form allows is made absolute and given the
// long form, "\\?\C:\..." or "\\?\UNC\server\share\...".
std::wstring LongFormWherever(std::wstring path) {
  std::replace(path.begin(), path.end(), L'/', L'\\');
  if (path.size() <= kPlainPathLimit || path.starts_with(L"\\\\?\\") || path.starts_with(L"\\\\.\\")) return path;
  std::wstring full = FullPath(path);
  if (IsDriveAbsolute(full)) return L"\\\\?\\" + full;
  if (IsUncPath(full)) return L"\\\\?\\UNC\\" + full.substr(2);
  return path;
}

// The same for a UTF-8 path.
std::wstring UnicodeApiPath(std::string_view utf8Path) { return LongFormWherever(WideFromUtf8(utf8Path)); }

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

// A pipe or a device is refused by its type, before anything is read.
std::optional<std::string> ReadSmallFile(const std::string& utf8Path, std::size_t sizeLimit) {
  TFile file(DiskFileOnly(Counted(::CreateFileW(UnicodeApiPath(utf8Path).c_str(), GENERIC_READ,
                                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                                FILE_ATTRIBUTE_NORMAL, nullptr))));
  LARGE_INTEGER size;
  if (!IsOpen(file) || !::GetFileSizeEx(AsHandle(file.handle), &size) ||
      static_cast<ULONGLONG>(size.QuadPart) > sizeLimit)
    return std::nullopt;
  std::string read(static_cast<std::size_t>(size.QuadPart), '\0');
  DWORD count = 0;
  if (!read.empty() && (!::ReadFile(AsHandle(file.handle), read.data(), static_cast<DWORD>(read.size()), &count,
                                    nullptr) || count != read.size()))
    return std::nullopt;
  return read;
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
  FILETIME utcTime = FileTimeOf<FILETIME>(FileTimeTicksOf(unixSeconds));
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

}  // namespace platform
