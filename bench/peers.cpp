// The peers of the whole-tree export, timed in turns with it.
#include "bench/peers.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>

#include "bench/host_calls.h"
#include "bench/operations.h"
#include "bench/tree_export.h"

namespace {

namespace fs = std::filesystem;

// One run of a program: wall time, and the CPU time the system accounts to
// it. (Its peak memory is not told: a program started from this one is
// accounted this one's memory too, up to its start.)
struct TProgramRun {
  bool ok = false;
  double realMs = NAN;
  double cpuMs = NAN;
};

double Milliseconds(const timeval& time) { return static_cast<double>(time.tv_sec) * 1e3 + time.tv_usec / 1e3; }

TProgramRun RunProgram(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  auto start = std::chrono::steady_clock::now();
  pid_t child = ::fork();
  if (child == 0) {
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || ::wait4(child, &status, 0, &usage) != child) return {};
  double realMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return {ok, realMs, Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime)};
}

double ThreadCpuMs() {
  timespec time{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
  return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_nsec) / 1e6;
}

// The plugin's export in this thread, from a fresh state: the model is read within it.
TProgramRun RunPluginExport(const TBenchFile& file, const std::string& target) {
  UseNotes(file.path);
  if (!MakeEmptyFolder(target)) return {};
  TExportCount count;
  auto start = std::chrono::steady_clock::now();
  double cpuStart = ThreadCpuMs();
  bool ok = ExportTree(target, count);
  double cpuMs = ThreadCpuMs() - cpuStart;
  double realMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  ok = ok && count.folders == file.manifest.folders && count.notes == file.manifest.notes;
  return {ok, realMs, cpuMs};
}

// --- The limit ---

// A tree as the limit writes it: folders in the order they must be made,
// and each file's path below the target, bytes and date.
struct TPreparedFile {
  std::string path;
  std::size_t offset = 0, size = 0;  // of its bytes in `TPreparedTree::bytes`
  timespec modified{};
};

struct TPreparedTree {
  std::vector<std::string> folders;
  std::vector<TPreparedFile> files;
  std::string bytes;
};

timespec ModifiedOf(const std::string& path) {
  struct stat status {};
  ::stat(path.c_str(), &status);
  return status.st_mtim;
}

// Everything below `root`, each folder before what it holds.
TPreparedTree PrepareTree(const std::string& root) {
  TPreparedTree tree;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    std::string relative = fs::relative(entry.path(), root).string();
    if (entry.is_directory()) {
      tree.folders.push_back(relative);
      continue;
    }
    std::string bytes = ReadText(entry.path().string());
    tree.files.push_back({relative, tree.bytes.size(), bytes.size(), ModifiedOf(entry.path().string())});
    tree.bytes += bytes;
  }
  return tree;
}

// How the limit makes each file: under its name at once, or unnamed in its
// folder and linked in under its name once whole, as the plugin must so that
// no note shows under its name before it is whole.
enum class TLimitFiles { Named, Unnamed };

// A new file of the limit's tree, open for writing.
int OpenLimitFile(int folder, const std::string& path, TLimitFiles files) {
  if (files == TLimitFiles::Named) return ::openat(folder, path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  std::string::size_type slash = path.rfind('/');
  std::string parent = slash == std::string::npos ? "." : path.substr(0, slash);
  return ::openat(folder, parent.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
}

// An unnamed file given its name: through the descriptor where the system
// lets its opener, else through its entry in /proc.
bool LinkLimitFile(int local, int folder, const std::string& path) {
  if (::linkat(local, "", folder, path.c_str(), AT_EMPTY_PATH) == 0) return true;
  std::string entry = "/proc/self/fd/" + std::to_string(local);
  return ::linkat(AT_FDCWD, entry.c_str(), folder, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// The limit's work: one read of the notes file, then the tree written with
// four calls a file (open, write, set the time, close), five when the files
// are made unnamed (the link).
bool WriteLimitTree(const TBenchFile& file, const TPreparedTree& tree, const std::string& target, TLimitFiles files) {
  if (CountLineBreaks(file.path) <= 0) return false;
  int folder = ::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return false;
  bool written = true;
  for (const std::string& path : tree.folders) written = ::mkdirat(folder, path.c_str(), 0755) == 0 && written;
  for (const TPreparedFile& prepared : tree.files) {
    int local = OpenLimitFile(folder, prepared.path, files);
    if (local < 0) {
      written = false;
      continue;
    }
    const timespec times[2] = {{0, UTIME_OMIT}, prepared.modified};
    written = ::write(local, tree.bytes.data() + prepared.offset, prepared.size) ==
                  static_cast<ssize_t>(prepared.size) &&
              ::futimens(local, times) == 0 && written;
    if (files == TLimitFiles::Unnamed) written = LinkLimitFile(local, folder, prepared.path) && written;
    written = ::close(local) == 0 && written;
  }
  ::close(folder);
  return written;
}

TProgramRun RunLimit(const TBenchFile& file, const TPreparedTree& tree, const std::string& target, TLimitFiles files) {
  if (!MakeEmptyFolder(target)) return {};
  auto start = std::chrono::steady_clock::now();
  double cpuStart = ThreadCpuMs();
  bool ok = WriteLimitTree(file, tree, target, files);
  double cpuMs = ThreadCpuMs() - cpuStart;
  double realMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  ok = ok && static_cast<int>(tree.folders.size()) == file.manifest.folders &&
       static_cast<int>(tree.files.size()) == file.manifest.notes;
  return {ok, realMs, cpuMs};
}

double Median(std::vector<double> values) {
  if (values.empty()) return NAN;  // not run
  std::sort(values.begin(), values.end());
  std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The runs of one program, for their medians.
struct TRuns {
  std::vector<double> real, cpu;

  bool Add(const TProgramRun& run) {
    real.push_back(run.realMs);
    cpu.push_back(run.cpuMs);
    return run.ok;
  }
  TTiming Timing() const { return {Median(real), Median(cpu), {}}; }
};

struct TTreeEntry {
  bool folder = false;
  fs::file_time_type modified;
};

std::map<std::string, TTreeEntry> TreeEntries(const std::string& root) {
  std::map<std::string, TTreeEntry> entries;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    entries[fs::relative(entry.path(), root).string()] = {entry.is_directory(), entry.last_write_time()};
  }
  return entries;
}

TTreeComparison CompareTrees(const std::string& ours, const std::string& theirs) {
  TTreeComparison comparison;
  std::map<std::string, TTreeEntry> ourEntries = TreeEntries(ours), theirEntries = TreeEntries(theirs);
  for (const auto& [path, entry] : ourEntries) {
    ++(entry.folder ? comparison.folders : comparison.files);
    auto their = theirEntries.find(path);
    if (their == theirEntries.end() || their->second.folder != entry.folder) {
      if (comparison.onlyOurs++ < 3) std::fprintf(stderr, "velnor_bench: only the plugin wrote %s\n", path.c_str());
      continue;
    }
    if (entry.folder || ReadText(ours + "/" + path) != ReadText(theirs + "/" + path)) continue;
    ++comparison.sameBytes;
    if (entry.modified == their->second.modified) ++comparison.sameDates;
  }
  for (const auto& [path, entry] : theirEntries) {
    auto our = ourEntries.find(path);
    if (our == ourEntries.end() || our->second.folder != entry.folder) {
      if (comparison.onlyTheirs++ < 3) std::fprintf(stderr, "velnor_bench: only Python wrote %s\n", path.c_str());
    }
  }
  return comparison;
}

}  // namespace

bool MeasureExports(const TBenchFile& file, const TPeerPrograms& peers, const std::string& workDir, int rounds,
                    bool withPeers, TExportMeasures& measures) {
  std::string ours = workDir + "/export-plugin", theirs = workDir + "/export-python", copy = workDir + "/export-copy",
              limitTree = workDir + "/export-limit";
  TLinuxHostCodePage codePage;
  TRuns plugin, python, copied, limit, unnamedLimit;
  TPreparedTree prepared;
  bool ok = true;
  std::error_code ignored;
  for (int round = 0; round < rounds && ok; ++round) {
    ok = plugin.Add(RunPluginExport(file, ours));
    if (ok && round == 0) prepared = PrepareTree(ours);
    if (withPeers) {
      fs::remove_all(copy, ignored);
      ok = ok && copied.Add(RunProgram({"cp", "-r", ours, copy}));
      fs::remove_all(copy, ignored);
    }
    if (!withPeers) fs::remove_all(ours, ignored);  // room for the limit's tree
    ok = ok && limit.Add(RunLimit(file, prepared, limitTree, TLimitFiles::Named));
    fs::remove_all(limitTree, ignored);
    TProgramRun unnamed = ok ? RunLimit(file, prepared, limitTree, TLimitFiles::Unnamed) : TProgramRun{};
    if (unnamed.ok) unnamedLimit.Add(unnamed);  // a storage without unnamed files leaves it unmeasured
    fs::remove_all(limitTree, ignored);
    if (withPeers) {
      fs::remove_all(theirs, ignored);
      ok = ok && python.Add(RunProgram({peers.python, peers.exporter, file.path, theirs}));
    }
  }
  if (!ok) {
    std::fprintf(stderr, "velnor_bench: %s: an export, the limit or a peer failed\n", file.path.c_str());
    return false;
  }
  measures = {plugin.Timing(), python.Timing(), copied.Timing(), limit.Timing(), unnamedLimit.Timing(), {}, rounds,
              withPeers};
  if (withPeers) measures.outputs = CompareTrees(ours, theirs);
  const TTreeComparison& outputs = measures.outputs;
  for (const std::string& tree : {ours, theirs, copy, limitTree}) {
    fs::remove_all(tree, ignored);  // the memory of the storage is the machine's
  }
  if (outputs.onlyOurs > 0 || outputs.onlyTheirs > 0) {
    std::fprintf(stderr, "velnor_bench: %s: the Python exporter and the plugin wrote different files\n",
                 file.path.c_str());
    return false;
  }
  return true;
}
