// POSIX implementation of the platform layer, for the native tests and for
// the plugin library that a host loads on Linux; its ANSI code page is
// code_pages_posix.cpp. The library shows boxes through the host's own
// message box where it gives one; the test build records them.
#include "platform/platform.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/code_pages_posix.h"
#include "platform/hook_points.h"

namespace platform {

// --- Files ---

// Windows lets no one write or replace a file that is open with read sharing
// only. The native build keeps the same promise for the files it has open
// for reading, so that a download never writes over the notes file.
namespace {

// The files open for reading, with what identifies each, taken when it was
// opened; any thread opens, closes and asks.
struct TReadingFile {
  int descriptor;
  dev_t device;
  ino_t inode;
};
std::mutex readingFilesLock;
std::vector<TReadingFile> readingFiles;

bool IsOpenForReading(const struct stat& target) {
  std::lock_guard lock(readingFilesLock);
  return std::any_of(readingFiles.begin(), readingFiles.end(), [&](const TReadingFile& open) {
    return open.device == target.st_dev && open.inode == target.st_ino;
  });
}

TFileStamp StampOf(const struct stat& status) {
  auto nanoseconds = [](const timespec& time) {
    return static_cast<std::uint64_t>(time.tv_sec) * 1'000'000'000u + static_cast<std::uint64_t>(time.tv_nsec);
  };
  return {static_cast<std::uint64_t>(status.st_size), nanoseconds(status.st_mtim), nanoseconds(status.st_ctim),
          static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

int Counted(int descriptor) {
  if (descriptor >= 0) hooks::FileOpened();
  return descriptor;
}

}  // namespace

// Opened without waiting, so that a pipe cannot hang the host; it is refused
// right after, with every other file that is not a regular one.
TFile OpenFileForReading(const std::string& path) {
  if (path.empty() || hooks::FaultHere(TFault::OpenNotes)) return TFile();
  int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (descriptor < 0) return TFile();
  struct stat status;
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
      ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) != 0) {
    ::close(descriptor);
    return TFile();
  }
  TFile file(Counted(descriptor));
  {
    std::lock_guard lock(readingFilesLock);
    readingFiles.push_back({descriptor, status.st_dev, status.st_ino});
  }
  hooks::NotesOpened();
  return file;
}

std::ptrdiff_t ReadFileBlock(TFileHandle file, char* buffer, std::size_t size) {
  if (hooks::FaultHere(TFault::ReadNotes)) return -1;
  for (;;) {
    ssize_t count = ::read(static_cast<int>(file), buffer, size);
    if (count >= 0) {
      hooks::NotesRead(static_cast<std::uint64_t>(count));
      return count;
    }
    if (errno != EINTR) return -1;
  }
}

std::ptrdiff_t ReadFileBlockAt(TFileHandle file, std::uint64_t offset, char* buffer, std::size_t size) {
  if (hooks::FaultHere(TFault::ReadNotes)) return -1;
  for (;;) {
    ssize_t count = ::pread(static_cast<int>(file), buffer, size, static_cast<off_t>(offset));
    if (count >= 0) {
      hooks::NotesRead(static_cast<std::uint64_t>(count));
      return count;
    }
    if (errno != EINTR) return -1;
  }
}

bool FileStampAt(const std::string& path, TFileStamp& stamp) {
  struct stat status;
  if (path.empty() || ::stat(path.c_str(), &status) != 0) return false;
  stamp = StampOf(status);
  return true;
}

bool FileStampOf(TFileHandle file, TFileStamp& stamp) {
  struct stat status;
  if (::fstat(static_cast<int>(file), &status) != 0) return false;
  stamp = StampOf(status);
  return true;
}

namespace {

// Closes a descriptor this layer counted; the result of close().
int CloseCounted(int descriptor) {
  {
    std::lock_guard lock(readingFilesLock);
    std::erase_if(readingFiles, [&](const TReadingFile& open) { return open.descriptor == descriptor; });
  }
  int result = ::close(descriptor);
  if (result == 0 || errno != EBADF) hooks::FileClosed();  // closed, also when close() reports an error
  return result;
}

// The permission bits a replacing file takes over; set-user-ID, set-group-ID
// and sticky bits are no business of a text file's.
constexpr mode_t kKeptModeBits = 0777;

}  // namespace

void CloseFile(TFileHandle file) {
  if (file != kNoFile) CloseCounted(static_cast<int>(file));
}

namespace {

// Writes the UTF-8 form of one character at `out`; where it ends.
char* PutUtf8(char* out, char32_t character) {
  auto byte = [](char32_t bits) { return static_cast<char>(bits); };
  if (character < 0x80) {
    *out++ = byte(character);
  } else if (character < 0x800) {
    *out++ = byte(0xC0 | character >> 6);
    *out++ = byte(0x80 | (character & 0x3F));
  } else if (character < 0x10000) {
    *out++ = byte(0xE0 | character >> 12);
    *out++ = byte(0x80 | (character >> 6 & 0x3F));
    *out++ = byte(0x80 | (character & 0x3F));
  } else {
    *out++ = byte(0xF0 | character >> 18);
    *out++ = byte(0x80 | (character >> 12 & 0x3F));
    *out++ = byte(0x80 | (character >> 6 & 0x3F));
    *out++ = byte(0x80 | (character & 0x3F));
  }
  return out;
}

// The UTF-8 name of a local path, encoded here rather than by iconv: a copy
// names a file on every call; false for one that no file here has: a UTF-16
// unit without its pair (a lone surrogate) has no UTF-8 form, and would name
// another file ("?"). No unit takes more than three bytes, a pair four.
// Runs of ASCII, most of a path, go four units at a time.
bool LocalName(std::u16string_view path, std::string& name) {
  if (path.empty()) return false;
  name.resize(path.size() * 3);
  char* out = name.data();
  for (std::size_t at = 0; at < path.size(); ++at) {
    char32_t unit = path[at];
    if (std::uint64_t units; unit < 0x80 && at + 4 <= path.size()) {
      std::memcpy(&units, path.data() + at, sizeof units);
      if ((units & 0xFF80FF80FF80FF80ull) == 0) {
        for (int i = 0; i < 4; ++i) *out++ = static_cast<char>(path[at + i]);
        at += 3;
        continue;
      }
    }
    if (unit < 0x80) {
      *out++ = static_cast<char>(unit);
      continue;
    }
    bool high = unit >= 0xD800 && unit <= 0xDBFF, low = unit >= 0xDC00 && unit <= 0xDFFF;
    if (high && at + 1 < path.size() && path[at + 1] >= 0xDC00 && path[at + 1] <= 0xDFFF) {
      out = PutUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (path[++at] - 0xDC00));
    } else if (high || low) {
      return false;
    } else {
      out = PutUtf8(out, unit);
    }
  }
  name.resize(static_cast<std::size_t>(out - name.data()));
  return true;
}

// The folder part of a path, up to and with its last "/"; empty for none.
template <typename TText>
TText FolderPart(const TText& path) {
  return path.substr(0, path.rfind('/') + 1);
}

// ".velnor-" and six letters and digits: short, so that it fits where its
// target fits, and hidden from a plain listing. Each call gives another.
std::string TemporaryName() {
  static std::atomic<std::uint64_t> next{static_cast<std::uint64_t>(::getpid()) << 32 ^
                                         static_cast<std::uint64_t>(::time(nullptr))};
  std::uint64_t number = next++ * 0x9E3779B97F4A7C15ull;  // neighbouring calls far apart
  number ^= number >> 29;
  constexpr std::string_view kDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::string name = ".velnor-";
  for (int digit = 0; digit < 6; ++digit, number /= kDigits.size()) name += kDigits[number % kDigits.size()];
  return name;
}

constexpr int kNameAttempts = 100;

}  // namespace

// A file open for reading through this layer is not writable: as on
// Windows, nothing replaces it while it is open. Nor is one without any
// write permission, also for root, who could write it.
TLocalFile LocalFileAt(const std::u16string& path) {
  struct stat status;
  std::string name;
  if (!LocalName(path, name) || ::lstat(name.c_str(), &status) != 0) return {};
  if (S_ISLNK(status.st_mode) && ::stat(name.c_str(), &status) != 0) return {TPathKind::RegularFile, false, 0, 0, 0, true};
  if (!S_ISREG(status.st_mode)) return {TPathKind::Other, false, 0, 0, 0, false};
  bool writable = (status.st_mode & 0222) != 0 && !IsOpenForReading(status) &&
                  ::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) == 0;
  return {TPathKind::RegularFile, true, static_cast<std::uint32_t>(status.st_mode & kKeptModeBits), status.st_uid,
          status.st_gid, writable};
}

bool DeleteFileAt(const std::u16string& path) {
  std::string name;
  return LocalName(path, name) && ::unlink(name.c_str()) == 0;
}

namespace {

// An unnamed file in the folder of the file's target, where the file system
// offers them; with the permissions the user's umask gives new files. The
// folder is named by the start of the target's name, ended for the call
// where the file name starts: no copy of it is made.
bool OpenUnnamed(TFileInProgress& file) {
  if (!hooks::ProvisionalFilesUsed()) return false;
  std::string& name = file.targetName;
  std::size_t fileNameStart = name.rfind('/') + 1;
  char first = name[fileNameStart];
  name[fileNameStart] = '\0';
  int opened = ::open(fileNameStart == 0 ? "." : name.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  name[fileNameStart] = first;
  file.file = TFile(Counted(opened));
  file.provisional = IsOpen(file.file);
  return file.provisional;
}

// A file beside the target under a name of the plugin's own, where the file
// system has no unnamed files.
bool OpenBeside(const std::string& targetName, TFileInProgress& file) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = TemporaryName();
    file.file = TFile(Counted(::open((FolderPart(targetName) + name).c_str(),
                                     O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666)));
    if (IsOpen(file.file)) {
      file.path = FolderPart(file.target) + std::u16string(name.begin(), name.end());
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

// The user and group of the replaced file, where the system lets them be
// given (root gives any, a user a group of their own).
void KeepOwner(int descriptor, const TLocalFile& replaced) {
  if (::fchown(descriptor, replaced.owner, replaced.group) != 0)
    ::fchown(descriptor, static_cast<uid_t>(-1), replaced.group);
}

}  // namespace

// The target's UTF-8 name is made here once and kept with the file, for
// its placing.
bool StartNewFile(const std::u16string& target, TFileInProgress& file) {
  if (!LocalName(target, file.targetName) || hooks::FaultHere(TFault::CreateLocal)) return false;
  file.target = target;
  return OpenUnnamed(file) || OpenBeside(file.targetName, file);
}

// The owner first: a change of owner drops the permission bits' set-ID
// bits, and the bits are set after it.
bool StartReplacingFile(const std::u16string& target, const TLocalFile& replaced, TFileInProgress& file) {
  if (!LocalName(target, file.targetName) || hooks::FaultHere(TFault::CreateLocal)) return false;
  file.target = target;
  file.replaces = true;
  if (!OpenUnnamed(file) && !OpenBeside(file.targetName, file)) return false;
  if (!replaced.keeps) return true;
  int descriptor = static_cast<int>(file.file.handle);
  KeepOwner(descriptor, replaced);
  return ::fchmod(descriptor, static_cast<mode_t>(replaced.kept & kKeptModeBits)) == 0;
}

// fallocate() rather than posix_fallocate(), which on a file system without
// it writes a byte into every block instead: that is the flush's work twice.
TSpace ReserveFileSpace(TFileHandle file, std::uint64_t size) {
  if (hooks::FaultHere(TFault::WriteLocal)) return TSpace::Failed;
  if (size == 0) return TSpace::Reserved;
  for (;;) {
    if (::fallocate(static_cast<int>(file), 0, 0, static_cast<off_t>(size)) == 0) return TSpace::Reserved;
    if (errno == EINTR) continue;
    if (errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL) return TSpace::NotOffered;
    return TSpace::Failed;
  }
}

bool WriteFileBlock(TFileHandle file, const char* data, std::size_t size) {
  if (hooks::FaultHere(TFault::WriteLocal)) return false;
  while (size > 0) {
    ssize_t count = ::write(static_cast<int>(file), data, size);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    data += count;
    size -= static_cast<std::size_t>(count);
  }
  return true;
}

bool FlushFile(TFileHandle file) { return ::fsync(static_cast<int>(file)) == 0; }

bool SetModifiedTime(TFileHandle file, std::int64_t unixSeconds) {
  if (hooks::FaultHere(TFault::WriteLocal)) return false;
  const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<std::time_t>(unixSeconds), 0}};
  return ::futimens(static_cast<int>(file), times) == 0;
}

namespace {

// Closes a written file; false when the system reports that what was written
// did not all arrive (or a test says so, in `fault`).
bool CloseWritten(TFileInProgress& file, bool fault) {
  return CloseCounted(static_cast<int>(Release(file.file))) == 0 && !fault;
}

// Gives an unnamed file a name, never over another file: through the
// descriptor itself (since Linux 6.10 its opener may; root always could),
// else through its entry in /proc. False with errno EEXIST when the name is
// taken.
bool LinkDescriptor(int descriptor, const std::string& name) {
  if (::linkat(descriptor, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return true;
  if (errno != ENOENT) return false;
  std::string entry = "/proc/self/fd/" + std::to_string(descriptor);
  return ::linkat(AT_FDCWD, entry.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// A new unnamed file linked in under its name, then closed; the name goes
// again when the close reports a loss.
TPlacing LinkUnnamed(TFileInProgress& file, const std::string& target) {
  bool fault = hooks::FaultHere(TFault::WriteLocal);
  if (!LinkDescriptor(static_cast<int>(file.file.handle), target))
    return errno == EEXIST ? TPlacing::TargetTaken : TPlacing::Failed;
  if (!CloseWritten(file, fault)) {
    ::unlink(target.c_str());
    return TPlacing::Failed;
  }
  file.placed = true;
  return TPlacing::Placed;
}

// An unnamed file that is to replace another gets a name of the plugin's own
// beside it first: a link never replaces, a move does.
bool NameBeside(TFileInProgress& file, const std::string& target) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = TemporaryName();
    if (LinkDescriptor(static_cast<int>(file.file.handle), FolderPart(target) + name)) {
      file.path = FolderPart(file.target) + std::u16string(name.begin(), name.end());
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

// A named file moved to a name where nothing may stand: with renameat2's
// no-replace where the file system has it, else with a hard link and the
// old name's removal; on a file system with neither, with a plain move once
// the name is seen free.
TPlacing MoveToFreeName(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return TPlacing::Placed;
  if (errno == EEXIST) return TPlacing::TargetTaken;
  if (errno != EINVAL && errno != ENOSYS) return TPlacing::Failed;
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return TPlacing::Placed;
  }
  if (errno == EEXIST) return TPlacing::TargetTaken;
  if (errno != EPERM && errno != EOPNOTSUPP) return TPlacing::Failed;
  struct stat status;
  if (::lstat(to.c_str(), &status) == 0) return TPlacing::TargetTaken;
  return ::rename(from.c_str(), to.c_str()) == 0 ? TPlacing::Placed : TPlacing::Failed;
}

}  // namespace

TPlacing PutFileInPlace(TFileInProgress& file) {
  const std::string& target = file.targetName;
  std::string beside;
  if (!IsOpen(file.file) || target.empty() || hooks::FaultHere(TFault::ReplaceLocal)) return TPlacing::Failed;
  if (file.provisional && !file.replaces) return LinkUnnamed(file, target);
  if (file.provisional && !NameBeside(file, target)) return TPlacing::Failed;
  if (!CloseWritten(file, hooks::FaultHere(TFault::WriteLocal)) || !LocalName(file.path, beside)) return TPlacing::Failed;
  TPlacing placing = TPlacing::Failed;
  if (!file.replaces) placing = MoveToFreeName(beside, target);
  else if (::rename(beside.c_str(), target.c_str()) == 0) placing = TPlacing::Placed;
  file.placed = placing == TPlacing::Placed;
  return placing;
}

// --- What names a file may have here ---

const TFileNameRules& FileNameRules() {
  // A path holds 4,095 bytes, as PATH_MAX (with its final zero) allows.
  static const TFileNameRules rules{false, false, nullptr, 255, 255, true, 4095, 4095};
  return rules;
}

// --- Last error ---

namespace {
thread_local std::uint32_t lastErrorCode = 0;
}

void SetLastErrorCode(std::uint32_t code) { lastErrorCode = code; }

std::uint32_t LastErrorCode() { return lastErrorCode; }

// --- The library itself ---

std::string ModulePath() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&ModulePath), &info) == 0 || info.dli_fname == nullptr) return {};
  return info.dli_fname;
}

// --- Small whole files ---

// Opened without waiting, so that a pipe cannot hang the host; anything but
// a regular file is refused before it is read.
std::optional<std::string> ReadSmallFile(const std::string& utf8Path, std::size_t sizeLimit) {
  TFile file(Counted(::open(utf8Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)));
  struct stat status;
  if (!IsOpen(file) || ::fstat(static_cast<int>(file.handle), &status) != 0 || !S_ISREG(status.st_mode) ||
      static_cast<std::uint64_t>(status.st_size) > sizeLimit)
    return std::nullopt;
  std::string read(static_cast<std::size_t>(status.st_size), '\0');
  std::size_t filled = 0;
  while (filled < read.size()) {
    ssize_t count = ::read(static_cast<int>(file.handle), read.data() + filled, read.size() - filled);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return std::nullopt;
    filled += static_cast<std::size_t>(count);
  }
  return read;
}

bool FileExists(const std::string& utf8Path) {
  struct stat status;
  return !utf8Path.empty() && ::stat(utf8Path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// --- The user's environment ---

TPathSyntax PathSyntax() { return TPathSyntax::Posix; }

std::optional<std::string> EnvironmentVariable(std::string_view name) {
  const char* value = ::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return value;
}

// --- Local time ---

TLocalTime LocalTimeOf(std::int64_t unixSeconds) {
  std::time_t time = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  ::localtime_r(&time, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

// --- Windows and message boxes: the host's own boxes ---

// Boxes are shown from any thread, outside the plugin's lock.
namespace {
std::atomic<THostMessageBox> hostMessageBox{nullptr};
}  // namespace

TWindow FindTopLevelWindow(const char*) { return nullptr; }

void ShowMessageBox(TWindow owner, std::u16string_view text, std::u16string_view caption, unsigned style) {
  if (THostMessageBox box = hostMessageBox) {
    std::string hostText = Utf8Text(text), hostCaption = Utf8Text(caption);
    box(hostText.data(), hostCaption.data(), static_cast<long>(style));
  } else {
    hooks::RecordBox(owner, text, caption, style);
  }
}

void UseHostMessageBox(THostMessageBox box) { hostMessageBox = box; }

void PrepareHostedLibrary() { UseLocaleCharacterSet(); }

}  // namespace platform
