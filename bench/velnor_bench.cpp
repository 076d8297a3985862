// Benchmarks of the plugin's entry points on generated notes files. Each file
// is measured against a baseline that reads it as cheaply as any walk that
// looks at every line can: the same platform block reads with the plugin's
// block size, and memchr for the line breaks. The whole-tree export is also
// measured against the programs a user could run instead, and downloads of
// one big note for the memory they need. The program prints the results and
// writes them, with the goals and how they fare, to a Markdown file, and the
// times to a data file for the plot.
//
// usage: velnor_bench [benchmark flags] [--results FILE.md] [--plot-data FILE]
//                     [--work-dir DIR] [--copy-budget SECONDS] [--previous FILE.md]
//                     [--python PROGRAM] [--exporter SCRIPT] [--big-note FILE]...
//                     [--copies-in LABEL=DIR]... [--wine-copies FILE] NOTES-FILE...
// --work-dir: where downloads and exports go (default: a new temporary folder,
//   removed at the end);
// --copy-budget: the longest one copy of (f) may take before it is left out;
// --previous: the results of the last recorded run, to compare with;
// --python, --exporter: the interpreter and script of the Python exporter;
// --big-note: a notes file of one big note (generate_notes --one-note);
// --copies-in LABEL=DIR: where the copies of 1000 notes are also measured
//   natively (the work folder always is, as "memory" when it is on tmpfs);
// --wine-copies FILE: the same measured under Wine by velnor_copy_bench.
// Each NOTES-FILE needs its manifest beside it (generate_notes writes both).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/statfs.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_file.h"
#include "bench/big_note.h"
#include "bench/copy_turns.h"
#include "bench/host_calls.h"
#include "bench/model_memory.h"
#include "bench/operations.h"
#include "bench/peak_memory.h"
#include "bench/peers.h"
#include "bench/report.h"
#include "bench/tree_export.h"
#include "platform/platform.h"

namespace {

// Cyrillic names then reach the host as themselves, as for a Russian user.
constexpr unsigned kCodePage = 1251;
constexpr int kRepetitions = 5;
constexpr int kExportRounds = 5;
// A file of more notes than this exports in tens of seconds a round: fewer
// rounds keep `make bench` within minutes.
constexpr int kManyNotes = 100'000;
constexpr int kExportRoundsOfMany = 3;
constexpr int kCopyRounds = 5;

struct TSettings {
  std::string resultsPath;
  std::string plotDataPath;
  std::string workDir;
  std::string previousPath;
  double copyBudgetSeconds = 240;
  TPeerPrograms peers{"python3", "bench/export_notes.py"};
  std::vector<std::string> bigNotePaths;
  std::vector<std::string> copyPlaces;  // LABEL=DIR
  std::string wineCopiesPath;
  std::vector<std::string> notesPaths;
};

const char* const kUsage =
    "usage: velnor_bench [benchmark flags] [--results FILE.md] [--plot-data FILE] [--work-dir DIR] "
    "[--copy-budget SECONDS] [--previous FILE.md] [--python PROGRAM] [--exporter SCRIPT] [--big-note FILE]... "
    "[--copies-in LABEL=DIR]... [--wine-copies FILE] NOTES-FILE...\n";

// False for an argument it does not know.
bool ParseArguments(int argc, char** argv, TSettings& settings) {
  std::map<std::string_view, std::string*> values{
      {"--results", &settings.resultsPath},     {"--plot-data", &settings.plotDataPath},
      {"--work-dir", &settings.workDir},        {"--previous", &settings.previousPath},
      {"--python", &settings.peers.python},     {"--exporter", &settings.peers.exporter},
      {"--wine-copies", &settings.wineCopiesPath}};
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    bool hasValue = i + 1 < argc;
    if (values.contains(arg) && hasValue) {
      *values[arg] = argv[++i];
    } else if (arg == "--copy-budget" && hasValue) {
      settings.copyBudgetSeconds = std::atof(argv[++i]);
    } else if (arg == "--big-note" && hasValue) {
      settings.bigNotePaths.emplace_back(argv[++i]);
    } else if (arg == "--copies-in" && hasValue && std::string_view(argv[i + 1]).find('=') != std::string_view::npos) {
      settings.copyPlaces.emplace_back(argv[++i]);
    } else if (!arg.starts_with("--")) {
      settings.notesPaths.emplace_back(arg);
    } else {
      std::fprintf(stderr, "velnor_bench: unknown argument %s\n", argv[i]);
      return false;
    }
  }
  return true;
}

// --- Timing with Google Benchmark ---

// Keeps the median of each benchmark's repetitions besides printing it.
class TCollector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      TTiming& timing = timings[run.run_name.function_name];
      if (run.error_occurred) timing.error = run.error_message;
      if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
      double toMs = 1e3 / benchmark::GetTimeUnitMultiplier(run.time_unit);
      timing.realMs = run.GetAdjustedRealTime() * toMs;
      timing.cpuMs = run.GetAdjustedCPUTime() * toMs;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, TTiming> timings;
};

std::string BenchmarkName(const TBenchFile& file, TOperation operation) {
  return std::to_string(file.manifest.bytes / 1'000'000) + "MB" + (file.dense ? "-dense/" : "/") +
         kOperations[operation].key;
}


void RunIterations(benchmark::State& state, const TBenchFile& file, TOperation operation, const std::string& workDir) {
  PrepareState(file, operation);
  // Google Benchmark calls this once for every count of iterations it
  // tries, and the state was just reset: one run that is not timed reads
  // the model, so that what is timed is what the row says (on a 100 MB
  // file the model's reading would otherwise be a good part of a listing).
  if (!kOperations[operation].freshState && !RunOperation(file, operation, workDir)) {
    state.SkipWithError("the operation failed");
    return;
  }
  for (auto _ : state) {
    if (kOperations[operation].freshState) {
      state.PauseTiming();
      PrepareState(file, operation);
      state.ResumeTiming();
    }
    if (!RunOperation(file, operation, workDir)) {
      state.SkipWithError("the operation failed");
      break;
    }
  }
}

void RegisterBenchmarks(const std::vector<TBenchFile>& files, const std::string& workDir) {
  for (const TBenchFile& file : files) {
    for (int index = 0; index < opCount; ++index) {
      auto operation = static_cast<TOperation>(index);
      if (kOperations[operation].timedApart || !MeasuredOn(file, operation)) continue;
      benchmark::RegisterBenchmark(
          BenchmarkName(file, operation).c_str(),
          [&file, operation, workDir](benchmark::State& state) { RunIterations(state, file, operation, workDir); })
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime()
          ->Repetitions(operation == opCopy ? file.copyRepetitions : kRepetitions)
          ->ReportAggregatesOnly(true);
    }
  }
}

// --- The rows ---

// Every operation's peak memory, each in a fresh child; the peers' is not measured.
std::vector<TRow> MeasurePeaks(const std::vector<TBenchFile>& files, const std::string& workDir) {
  std::vector<TRow> rows;
  for (const TBenchFile& file : files) {
    for (int index = 0; index < opCount; ++index) {
      auto operation = static_cast<TOperation>(index);
      TRow row{&file, operation};
      if (MeasuredOn(file, operation)) {
        row.peak = MeasurePeak([&] { return PrepareState(file, operation), true; },
                               [&] { return RunOperation(file, operation, workDir); });
      }
      if (operation == opExport) MakeEmptyFolder(workDir + "/export-plugin");  // the child's tree
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

void FillTimings(TResults& results, const std::map<std::string, TTiming>& timings) {
  for (TRow& row : results.rows) {
    std::size_t file = static_cast<std::size_t>(row.file - results.files->data());
    const TExportMeasures& exports = results.exports[file];
    switch (row.operation) {
      case opExport: row.timing = exports.plugin; break;
      case opExportPython: row.timing = exports.python; break;
      case opCopyTree: row.timing = exports.copy; break;
      case opLimit: row.timing = exports.limit; break;
      default: {
        auto found = timings.find(BenchmarkName(*row.file, row.operation));
        if (found != timings.end()) row.timing = found->second;
      }
    }
  }
  for (TRow& row : results.rows) {
    auto baselineFound = timings.find(BenchmarkName(*row.file, opBaseline));
    TTiming baseline = baselineFound != timings.end() ? baselineFound->second : TTiming{};
    row.realRatio = row.timing.realMs / baseline.realMs;
    row.cpuRatio = row.timing.cpuMs / baseline.cpuMs;
  }
}

// The memory measurements run in children of this process, which start with
// its memory: it lets go of what preparing the files took first, so that a
// peak is the operation's own and not the history of the benchmark program.
void ReleasePreparation() {
  UseNotes("");
  ::malloc_trim(0);
}

// --- Copies of 1000 notes, new and over existing files ---

// The file system a folder is on, by name where it is a known one.
std::string FileSystemOf(const std::string& folder) {
  struct statfs status {};
  if (::statfs(folder.c_str(), &status) != 0) return "unknown";
  switch (static_cast<unsigned long>(status.f_type)) {
    case 0x01021994: return "tmpfs";
    case 0xEF53: return "ext4";
    case 0x58465342: return "xfs";
    case 0x9123683E: return "btrfs";
    case 0x794C7630: return "overlayfs";
  }
  char hex[32];
  std::snprintf(hex, sizeof hex, "file system 0x%lX", static_cast<unsigned long>(status.f_type));
  return hex;
}

// The copies measured natively in the work folder and in every folder named,
// on the big folder of `file`.
bool MeasureNativeCopies(const TBenchFile& file, const TSettings& settings, TResults& results) {
  std::vector<std::pair<std::string, std::string>> places{{"memory", settings.workDir}};
  for (const std::string& place : settings.copyPlaces) {
    std::size_t equals = place.find('=');
    places.emplace_back(place.substr(0, equals), place.substr(equals + 1));
  }
  for (const auto& [label, folder] : places) {
    std::filesystem::create_directories(folder);
    UseNotes(file.path);
    TCopyRow row{"Linux, natively", label + " (" + FileSystemOf(folder) + ")", {}};
    std::printf("%s: copies of the big folder in %s, %d rounds\n", file.label.c_str(), folder.c_str(), kCopyRounds);
    if (!MeasureCopies(file.bigFolderW, folder, kCopyRounds, row.measures)) return false;
    results.copies.push_back(row);
  }
  return true;
}

// --- The machine ---

std::string MachineDescription() {
  std::string cpu = "unknown processor";
  std::ifstream cpuinfo("/proc/cpuinfo");
  for (std::string line; std::getline(cpuinfo, line);) {
    if (line.starts_with("model name")) {
      cpu = line.substr(line.find(':') + 2);
      break;
    }
  }
  long memoryKB = 0;
  std::ifstream meminfo("/proc/meminfo");
  for (std::string line; std::getline(meminfo, line);) {
    if (line.starts_with("MemTotal:")) memoryKB = std::stol(line.substr(9));
  }
  utsname system{};
  ::uname(&system);
  return cpu + ", " + std::to_string(std::thread::hardware_concurrency()) + " cores, " +
         Fixed(static_cast<double>(memoryKB) / (1024 * 1024), 1) + " GiB memory; " + system.sysname + " " +
         system.release + " " + system.machine + "; g++ " + __VERSION__ + ", Release build";
}

std::string Today() {
  std::time_t now = std::time(nullptr);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
  return text;
}

// A folder of our own when none is given; it goes away however the run ends.
struct TWorkDir {
  std::string own;
  ~TWorkDir() {
    std::error_code ignored;
    if (!own.empty()) std::filesystem::remove_all(own, ignored);
  }
};

bool MakeWorkDir(TSettings& settings, TWorkDir& workDir) {
  if (settings.workDir.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "velnor-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return false;
    settings.workDir = workDir.own = pattern;
  }
  std::error_code error;
  std::filesystem::create_directories(settings.workDir, error);
  return !error;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TSettings settings;
  if (!ParseArguments(argc, argv, settings)) return 2;
  if (settings.notesPaths.empty()) {
    std::fprintf(stderr, "%s", kUsage);
    return 2;
  }
  TWorkDir workDir;
  if (!MakeWorkDir(settings, workDir)) {
    std::fprintf(stderr, "velnor_bench: cannot make a work folder\n");
    return 1;
  }
  if (!platform::UseAnsiCodePage(kCodePage)) {
    std::fprintf(stderr, "velnor_bench: code page %u is not available\n", kCodePage);
    return 1;
  }

  std::vector<TBenchFile> files(settings.notesPaths.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    files[i].path = settings.notesPaths[i];
    if (!PrepareBenchFile(files[i], settings.workDir, settings.copyBudgetSeconds)) return 1;
    if (!files[i].copySkipped.empty())
      std::printf("%s: (f) %s\n", files[i].label.c_str(), files[i].copySkipped.c_str());
  }
  TResults results;
  results.machine = MachineDescription();
  results.date = Today();
  results.files = &files;
  if (!settings.previousPath.empty()) {
    results.recorded = ReadRecordedTimes(settings.previousPath);
    results.recordedMachine = RecordedMachine(settings.previousPath);
  }
  ReleasePreparation();
  results.rows = MeasurePeaks(files, settings.workDir);
  for (const TBenchFile& file : files) results.models.push_back(MeasureModelMemory(file));
  for (const std::string& path : settings.bigNotePaths) {
    results.bigNotes.emplace_back().path = path;
    if (!MeasureBigNote(results.bigNotes.back(), settings.workDir)) return 1;
  }

  RegisterBenchmarks(files, settings.workDir);
  TCollector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();

  for (const TBenchFile& file : files) {
    int rounds = file.giant ? 1 : file.manifest.notes > kManyNotes ? kExportRoundsOfMany : kExportRounds;
    std::printf("%s: the whole-tree export, the limit%s, %d rounds\n", file.label.c_str(),
                file.giant ? "" : " and the peers", rounds);
    results.exports.emplace_back();
    if (!MeasureExports(file, settings.peers, settings.workDir, rounds, !file.giant, results.exports.back())) return 1;
  }
  FillTimings(results, collector.timings);
  for (const TBenchFile& file : files) {
    if (!IsCopiesFile(file)) continue;
    results.copiesFile = file.label;
    if (!MeasureNativeCopies(file, settings, results)) return 1;
  }
  if (!settings.wineCopiesPath.empty() && !ReadWineCopies(settings.wineCopiesPath, results)) {
    std::fprintf(stderr, "velnor_bench: %s holds no copies measured under Wine\n", settings.wineCopiesPath.c_str());
    return 1;
  }

  std::string report = ResultsReport(results);
  std::printf("\n%s", report.c_str());
  if (!settings.resultsPath.empty()) std::ofstream(settings.resultsPath) << report;
  if (!settings.plotDataPath.empty()) WritePlotData(settings.plotDataPath, results);
  return 0;
}
