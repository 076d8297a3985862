// Copies of one folder's notes timed in turns with a program that writes
// the same files: the plugin's entry points on one side, the system's own
// calls on the other.
#include "bench/copy_turns.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "VELNOR_WFX/VELNOR_WFX.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

// Prepare fills the name and date from the listing and the bytes from the plugin's first copy; the
// writing program then writes these bytes, so both sides produce the same files.
struct TNote {
  std::u16string name;       // as listed
  std::int64_t created = 0;  // a Unix time; 0 for a note without a date
  std::string bytes;         // what a copy writes
};

// The date a listing shows, as a Unix time; 0 for none.
std::int64_t UnixTime(const FILETIME& time) {
  // A FILETIME counts 100 ns ticks from 1601, split over two 32-bit halves. Zero and
  // 0xFFFFFFFFFFFFFFFE both stand for no date here.
  std::uint64_t ticks = static_cast<std::uint64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
  if (ticks == 0 || ticks == 0xFFFFFFFFFFFFFFFEull) return 0;
  // Ticks become whole seconds, then the seconds from 1601 to 1970 come off:
  // 116'444'736'010'000'000 ticks give 11'644'473'601 s, so Unix time 1. Fractions of a second are
  // dropped.
  return static_cast<std::int64_t>(ticks / 10'000'000) - 11'644'473'600LL;
}

// Copies unit by unit into a string of the host's character type; callers pass its data() to entry
// points that take a writable pointer.
std::basic_string<TWideChar> HostText(std::u16string_view text) {
  return std::basic_string<TWideChar>(text.begin(), text.end());
}

std::u16string PluginText(const TWideChar* text) {
  std::u16string copy;
  for (; *text != 0; ++text) copy += static_cast<char16_t>(*text);
  return copy;
}

// The root already ends in a backslash and gets no second one: "\" and "a" give "\a", "\b" and "a"
// give "\b\a".
std::u16string Join(const std::u16string& folder, const std::u16string& name) {
  return folder + (folder.ends_with(u'\\') ? u"" : u"\\") + name;
}

// Every entry of a folder, through the Unicode entry points.
std::vector<TFindDataW> ListFolder(const std::u16string& folder) {
  std::vector<TFindDataW> entries;
  std::basic_string<TWideChar> path = HostText(folder);
  TFindDataW record;
  HANDLE listing = FsFindFirstW(path.data(), &record);
  if (listing == kNoListing) return entries;
  // FsFindFirstW has already filled the record, so it is stored before the next one is asked for.
  do entries.push_back(record);
  while (FsFindNextW(listing, &record) == kEntryFilled);
  FsFindClose(listing);
  return entries;
}

bool IsFolder(const TFindDataW& entry) { return (entry.dwFileAttributes & kDirectoryAttribute) != 0; }

// CPU time of the calling thread alone, kernel and user together; work done on other threads shows
// only in the real time.
double ThreadCpuMs() {
#ifdef _WIN32
  FILETIME created, exited, kernel, user;
  ::GetThreadTimes(::GetCurrentThread(), &created, &exited, &kernel, &user);
  auto ms = [](const FILETIME& time) {
    // 10'000 ticks of 100 ns make a millisecond: 156'250 ticks are 15.625 ms.
    return static_cast<double>(static_cast<std::uint64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime) / 1e4;
  };
  return ms(kernel) + ms(user);
#else
  timespec time{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
  return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_nsec) / 1e6;
#endif
}

// --- The writing program's side: the system's calls, as a plain program makes them ---

#ifdef _WIN32
bool MoveOver(const fs::path& from, const fs::path& to) {
  return ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

bool WriteDated(const fs::path& path, const TNote& note, bool inPlace) {
  // CREATE_NEW fails when the file exists and TRUNCATE_EXISTING when it does not, so a turn run on
  // the wrong folder state fails instead of timing another kind of write.
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              inPlace ? TRUNCATE_EXISTING : CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  ULARGE_INTEGER ticks;
  // The reverse of UnixTime: Unix time 1 becomes 116'444'736'010'000'000 ticks.
  ticks.QuadPart = static_cast<ULONGLONG>(note.created * 10'000'000LL + 116'444'736'000'000'000LL);
  FILETIME time{ticks.LowPart, ticks.HighPart};
  bool done = ::WriteFile(file, note.bytes.data(), static_cast<DWORD>(note.bytes.size()), &written, nullptr) &&
              written == note.bytes.size() && (note.created == 0 || ::SetFileTime(file, nullptr, nullptr, &time));
  // The handle is closed first, so it is released even when the write failed, and a failing close
  // fails the write too.
  return ::CloseHandle(file) && done;
}
#else
bool MoveOver(const fs::path& from, const fs::path& to) { return ::rename(from.c_str(), to.c_str()) == 0; }

bool WriteDated(const fs::path& path, const TNote& note, bool inPlace) {
  // O_EXCL refuses an existing file, while O_TRUNC without O_CREAT needs one, which keeps new
  // writes and overwrites apart.
  int file = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | (inPlace ? O_TRUNC : O_CREAT | O_EXCL), 0666);
  if (file < 0) return false;
  // The access time is left alone; the modification time is set to a whole second.
  const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(note.created), 0}};
  bool done = ::write(file, note.bytes.data(), note.bytes.size()) == static_cast<ssize_t>(note.bytes.size()) &&
              (note.created == 0 || ::futimens(file, times) == 0);
  return ::close(file) == 0 && done;
}
#endif

// --- The turns ---

struct TTurns {
  std::u16string remoteFolder;
  std::vector<TNote> notes;
  fs::path pluginFolder, writeFolder;
};

// With flags 0 the plugin folder must be empty, with kCopyOverwrite it holds the files of the copy
// before. The two status calls are part of the timed turn, as they belong to the operation.
bool CopyThroughPlugin(const TTurns& turns, int flags) {
  std::basic_string<TWideChar> folder = HostText(turns.remoteFolder);
  FsStatusInfoW(folder.data(), kStatusStart, kOperationGetMultiple);
  bool copied = true;
  for (const TNote& note : turns.notes) {
    std::basic_string<TWideChar> remote = HostText(Join(turns.remoteFolder, note.name));
    std::basic_string<TWideChar> local = HostText((turns.pluginFolder / note.name).u16string());
    // The call stands before "&& copied" so that a failure does not stop the remaining notes from
    // being copied.
    copied = FsGetFileW(remote.data(), local.data(), flags, nullptr) == kFileOk && copied;
  }
  FsStatusInfoW(folder.data(), kStatusEnd, kOperationGetMultiple);
  return copied;
}

bool WriteAll(const TTurns& turns, bool inPlace) {
  bool written = true;
  for (const TNote& note : turns.notes) written = WriteDated(turns.writeFolder / note.name, note, inPlace) && written;
  return written;
}

// Each file written anew beside the old one and moved over it.
bool WriteAllBeside(const TTurns& turns) {
  bool written = true;
  for (const TNote& note : turns.notes) {
    // The new file stands in the same folder as the old one, so the move is a rename within one
    // file system.
    fs::path path = turns.writeFolder / note.name, beside = turns.writeFolder / (note.name + u".new~");
    // A file that was not written completely is never moved over the old one.
    written = WriteDated(beside, note, false) && MoveOver(beside, path) && written;
  }
  return written;
}

bool Empty(const fs::path& folder) {
  std::error_code error;
  fs::remove_all(folder, error);
  // create_directories returns true only when it made the folder, so one that remove_all could not
  // remove counts as a failure although its error is overwritten.
  return fs::create_directories(folder, error) && !error;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The same bytes in both folders, and the same date where the note has one.
bool SameFiles(const TTurns& turns) {
  for (const TNote& note : turns.notes) {
    fs::path ours = turns.pluginFolder / note.name, theirs = turns.writeFolder / note.name;
    if (ReadBytes(ours) != note.bytes || ReadBytes(theirs) != note.bytes) return false;
    // The two files' dates are compared with each other, not with note.created, and must match to
    // the file system's full precision.
    if (note.created != 0 && fs::last_write_time(ours) != fs::last_write_time(theirs)) return false;
  }
  return true;
}

struct TSamples {
  std::vector<double> real, cpu;
};

// The CPU readings lie inside the real-time interval. A sample is stored even for a failed turn,
// but MeasureCopies then gives up without using it.
bool Timed(TSamples& samples, const std::function<bool()>& turn) {
  auto start = std::chrono::steady_clock::now();
  double cpuStart = ThreadCpuMs();
  bool ok = turn();
  samples.cpu.push_back(ThreadCpuMs() - cpuStart);
  samples.real.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  return ok;
}

// Takes a copy because it sorts. The list must not be empty; 1, 2, 4, 9 give (2 + 4) / 2 = 3, and
// an odd count gives the middle value.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

TCopyTiming MedianOf(const TSamples& samples) { return {Median(samples.real), Median(samples.cpu)}; }

bool Fail(const char* what) {
  std::fprintf(stderr, "copy turns: %s\n", what);
  return false;
}

// The notes of the folder with their dates, and the bytes a first copy
// (not timed) writes for each.
bool Prepare(TTurns& turns) {
  for (const TFindDataW& entry : ListFolder(turns.remoteFolder)) {
    if (!IsFolder(entry)) turns.notes.push_back({PluginText(entry.cFileName), UnixTime(entry.ftLastWriteTime), {}});
  }
  if (turns.notes.empty()) return Fail("the folder holds no notes");
  // The folder is emptied first because flags 0 do not ask for overwriting. This copy must come
  // before the bytes are read back below, as they are what it wrote.
  if (!Empty(turns.pluginFolder) || !CopyThroughPlugin(turns, 0)) return Fail("the first copy fails");
  for (TNote& note : turns.notes) note.bytes = ReadBytes(turns.pluginFolder / note.name);
  return true;
}

}  // namespace

// At least one round is needed, since the medians are taken over one sample per round. After a
// failure the two folders stay in workDir.
bool MeasureCopies(const std::u16string& folder, const std::string& workDir, int rounds, TCopyMeasures& measures) {
  TTurns turns{folder, {}, fs::path(workDir) / "copy-plugin", fs::path(workDir) / "copy-write"};
  if (!Prepare(turns)) return false;
  TSamples pluginNew, writeNew, pluginOver, writeInPlace, writeBeside;
  for (int round = 0; round < rounds; ++round) {
    // The order matters: each new copy needs its folder just emptied, and each overwrite needs the
    // files that the earlier turns left. Empty stands outside Timed. Running all five in every
    // round spreads slow spells of the machine over both sides.
    bool ok = Empty(turns.pluginFolder) && Timed(pluginNew, [&] { return CopyThroughPlugin(turns, 0); }) &&
              Empty(turns.writeFolder) && Timed(writeNew, [&] { return WriteAll(turns, false); }) &&
              Timed(pluginOver, [&] { return CopyThroughPlugin(turns, kCopyOverwrite); }) &&
              Timed(writeInPlace, [&] { return WriteAll(turns, true); }) &&
              Timed(writeBeside, [&] { return WriteAllBeside(turns); });
    if (!ok) return Fail("a turn fails");
  }
  // Checks what the last round left: the plugin's overwritten files against those written beside
  // and moved.
  if (!SameFiles(turns)) return Fail("the plugin and the writing program wrote different files");
  measures = {turns.notes.size(), MedianOf(pluginNew), MedianOf(writeNew), MedianOf(pluginOver),
              MedianOf(writeInPlace), MedianOf(writeBeside)};
  std::error_code ignored;
  fs::remove_all(turns.pluginFolder, ignored);
  fs::remove_all(turns.writeFolder, ignored);
  return true;
}

std::u16string FolderWithMostNotes() {
  std::u16string best = u"\\";
  std::size_t mostNotes = 0;
  // Folders still to be listed, used as a stack. Each listing is read to its end and closed before
  // the next opens.
  std::vector<std::u16string> folders{u"\\"};
  while (!folders.empty()) {
    std::u16string folder = folders.back();
    folders.pop_back();
    std::size_t notes = 0;
    for (const TFindDataW& entry : ListFolder(folder)) {
      if (IsFolder(entry)) folders.push_back(Join(folder, PluginText(entry.cFileName)));
      else ++notes;
    }
    // On a tie the folder visited first wins; a tree without notes yields the root.
    if (notes > mostNotes) {
      mostNotes = notes;
      best = folder;
    }
  }
  return best;
}
