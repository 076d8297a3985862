// POSIX implementation of the platform layer, for the native tests and for
// the plugin library that a host loads on Linux; its ANSI code page is
// code_pages_posix.cpp. The tests read the message boxes, which are
// recorded; the library shows boxes through the host (PrepareHostedLibrary).
#include "platform/platform.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/code_pages_posix.h"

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
std::atomic<std::size_t> openFiles{0};
std::atomic<std::uint64_t> readOpens{0};
std::atomic<std::uint64_t> bytesRead{0};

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
  if (descriptor >= 0) ++openFiles;
  return descriptor;
}

}  // namespace

// Opened without waiting, so that a pipe cannot hang the host; it is refused
// right after, with every other file that is not a regular one.
TFile OpenFileForReading(const std::string& path) {
  if (path.empty() || FaultHere(TFault::OpenNotes)) return TFile();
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
  ++readOpens;
  return file;
}

std::ptrdiff_t ReadFileBlock(TFileHandle file, char* buffer, std::size_t size) {
  if (FaultHere(TFault::ReadNotes)) return -1;
  for (;;) {
    ssize_t count = ::read(static_cast<int>(file), buffer, size);
    if (count >= 0) {
      bytesRead += static_cast<std::uint64_t>(count);
      return count;
    }
    if (errno != EINTR) return -1;
  }
}

std::ptrdiff_t ReadFileBlockAt(TFileHandle file, std::uint64_t offset, char* buffer, std::size_t size) {
  if (FaultHere(TFault::ReadNotes)) return -1;
  for (;;) {
    ssize_t count = ::pread(static_cast<int>(file), buffer, size, static_cast<off_t>(offset));
    if (count >= 0) {
      bytesRead += static_cast<std::uint64_t>(count);
      return count;
    }
    if (errno != EINTR) return -1;
  }
}

bool SeekFile(TFileHandle file, std::uint64_t offset) {
  return ::lseek(static_cast<int>(file), static_cast<off_t>(offset), SEEK_SET) >= 0;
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

TReadCounts ReadCounts() { return {readOpens, bytesRead}; }

namespace {

// Closes a descriptor this layer counted; the result of close().
int CloseCounted(int descriptor) {
  {
    std::lock_guard lock(readingFilesLock);
    std::erase_if(readingFiles, [&](const TReadingFile& open) { return open.descriptor == descriptor; });
  }
  int result = ::close(descriptor);
  if (result == 0 || errno != EBADF) --openFiles;  // closed, also when close() reports an error
  return result;
}

// The permission bits a replacing file takes over; set-user-ID, set-group-ID
// and sticky bits are no business of a text file's.
constexpr mode_t kKeptModeBits = 0777;

}  // namespace

void CloseFile(TFileHandle file) {
  if (file != kNoFile) CloseCounted(static_cast<int>(file));
}

std::size_t OpenFileCount() { return openFiles; }

// A file open for reading through this layer is not writable: as on
// Windows, nothing replaces it while it is open.
TLocalFile LocalFileAt(const std::u16string& path) {
  struct stat status;
  std::string name = Utf8Text(path);
  if (path.empty() || ::stat(name.c_str(), &status) != 0) return {};
  if (!S_ISREG(status.st_mode)) return {TPathKind::Other, 0, false};
  bool writable = !IsOpenForReading(status) && ::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) == 0;
  return {TPathKind::RegularFile, static_cast<std::uint32_t>(status.st_mode & kKeptModeBits), writable};
}

// A new file gets the permissions the user's umask gives new files.
TFile CreateNewFile(const std::u16string& path) {
  if (path.empty() || FaultHere(TFault::CreateLocal)) return TFile();
  int descriptor = ::open(Utf8Text(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  return TFile(Counted(descriptor));
}

// Named ".velnor-" and six characters of mkostemp's choosing: short, so that
// it fits where its target fits, and hidden from a plain listing.
TFile CreateFileBeside(const std::u16string& target, const TLocalFile& replaced, std::u16string& path) {
  if (FaultHere(TFault::CreateLocal)) return TFile();
  std::u16string folder = target.substr(0, target.rfind(u'/') + 1);  // empty when there is no "/"
  constexpr std::string_view kTemporaryName = ".velnor-XXXXXX";
  std::string pattern = Utf8Text(folder).append(kTemporaryName);
  TFile file(Counted(::mkostemp(pattern.data(), O_CLOEXEC)));
  if (!IsOpen(file)) return file;
  path = folder + std::u16string(pattern.end() - kTemporaryName.size(), pattern.end());
  if (::fchmod(static_cast<int>(file.handle), static_cast<mode_t>(replaced.kept & kKeptModeBits)) != 0) {
    file = TFile();
    ::unlink(pattern.c_str());
  }
  return file;
}

// fallocate() rather than posix_fallocate(), which on a file system without
// it writes a byte into every block instead: that is the flush's work twice.
TSpace ReserveFileSpace(TFileHandle file, std::uint64_t size) {
  if (FaultHere(TFault::WriteLocal)) return TSpace::Failed;
  if (size == 0) return TSpace::Reserved;
  for (;;) {
    if (::fallocate(static_cast<int>(file), 0, 0, static_cast<off_t>(size)) == 0) return TSpace::Reserved;
    if (errno == EINTR) continue;
    if (errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL) return TSpace::NotOffered;
    return TSpace::Failed;
  }
}

bool WriteFileBlock(TFileHandle file, const char* data, std::size_t size) {
  if (FaultHere(TFault::WriteLocal)) return false;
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
  if (FaultHere(TFault::WriteLocal)) return false;
  const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<std::time_t>(unixSeconds), 0}};
  return ::futimens(static_cast<int>(file), times) == 0;
}

bool CloseWrittenFile(TFile& file) {
  if (!IsOpen(file)) return false;
  bool fault = FaultHere(TFault::WriteLocal);
  return CloseCounted(static_cast<int>(Release(file))) == 0 && !fault;
}

bool MoveFileOver(const std::u16string& from, const std::u16string& target) {
  if (FaultHere(TFault::ReplaceLocal)) return false;
  return ::rename(Utf8Text(from).c_str(), Utf8Text(target).c_str()) == 0;
}

bool DeleteFileAt(const std::u16string& path) { return ::unlink(Utf8Text(path).c_str()) == 0; }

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

// --- Windows and message boxes: the host's own boxes, or recorded ones ---

// Boxes are shown from any thread, outside the plugin's lock.
namespace {
std::mutex recordedBoxesLock;
std::vector<TMessageBox> recordedBoxes;
std::atomic<bool> recordBoxes{true};  // the tests read them; a hosted library skips them
std::atomic<THostMessageBox> hostMessageBox{nullptr};
}  // namespace

TWindow FindTopLevelWindow(const char*) { return nullptr; }

void ShowMessageBox(TWindow owner, std::u16string_view text, std::u16string_view caption, unsigned style) {
  if (THostMessageBox box = hostMessageBox) {
    std::string hostText = Utf8Text(text), hostCaption = Utf8Text(caption);
    box(hostText.data(), hostCaption.data(), static_cast<long>(style));
  } else if (recordBoxes) {
    TMessageBox recorded{owner, std::u16string(text), std::u16string(caption), style};
    std::lock_guard lock(recordedBoxesLock);
    recordedBoxes.push_back(std::move(recorded));
  }
}

bool MessageBoxesAreRecorded() { return recordBoxes && hostMessageBox.load() == nullptr; }

std::vector<TMessageBox> TakeRecordedMessageBoxes() {
  std::lock_guard lock(recordedBoxesLock);
  return std::exchange(recordedBoxes, {});
}

void UseHostMessageBox(THostMessageBox box) { hostMessageBox = box; }

void PrepareHostedLibrary() {
  recordBoxes = false;
  UseLocaleCharacterSet();
}

}  // namespace platform
