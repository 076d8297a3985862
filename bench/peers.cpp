// The peers of the whole-tree export, timed in turns with it.
#include "bench/peers.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>

#include "bench/host_calls.h"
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

double Median(std::vector<double> values) {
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
                    TExportMeasures& measures) {
  std::string ours = workDir + "/export-plugin", theirs = workDir + "/export-python", copy = workDir + "/export-copy";
  TLinuxHostCodePage codePage;
  TRuns plugin, python, copied;
  bool ok = true;
  for (int round = 0; round < rounds && ok; ++round) {
    ok = plugin.Add(RunPluginExport(file, ours));
    std::error_code ignored;
    fs::remove_all(theirs, ignored);
    ok = ok && python.Add(RunProgram({peers.python, peers.exporter, file.path, theirs}));
    fs::remove_all(copy, ignored);
    ok = ok && copied.Add(RunProgram({"cp", "-r", ours, copy}));
  }
  if (!ok) {
    std::fprintf(stderr, "velnor_bench: %s: an export or its peers failed\n", file.path.c_str());
    return false;
  }
  measures = {plugin.Timing(), python.Timing(), copied.Timing(), CompareTrees(ours, theirs)};
  const TTreeComparison& outputs = measures.outputs;
  for (const std::string& tree : {ours, theirs, copy}) {
    std::error_code ignored;
    fs::remove_all(tree, ignored);  // the memory of the storage is the machine's
  }
  if (outputs.onlyOurs > 0 || outputs.onlyTheirs > 0) {
    std::fprintf(stderr, "velnor_bench: %s: the Python exporter and the plugin wrote different files\n",
                 file.path.c_str());
    return false;
  }
  return true;
}
