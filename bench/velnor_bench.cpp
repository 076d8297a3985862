// Benchmarks of the plugin's entry points on generated notes files. Each file
// is measured against a baseline that reads it as cheaply as any walk that
// looks at every line can: the same platform block reads with the plugin's
// block size, and memchr for the line breaks. The program prints a table and
// writes it, with the goals and how they fare, to a Markdown file, and the
// times to a data file for the plot.
//
// usage: velnor_bench [benchmark flags] [--results FILE.md] [--plot-data FILE]
//                     [--work-dir DIR] [--copy-budget SECONDS] NOTES-FILE...
// --work-dir: where downloads go (default: a new temporary folder, removed at the end);
// --copy-budget: the longest one copy of (c) may take before it is left out.
// Each NOTES-FILE needs its manifest beside it (generate_notes writes both).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "PLUGIN_Main/notes_model.h"
#include "PLUGIN_Main/notes_source.h"
#include "PLUGIN_Main/shown_entries.h"
#include "VELNOR_WFX/VELNOR_WFX.h"
#include "VELNOR_WFX/plugin_state.h"
#include "bench/notes_generator.h"
#include "platform/platform.h"
#include "tag_types/host_form.h"
#include "tag_types/note_text.h"
#include "tag_types/notes_format.h"
#include "tag_types/records.h"
#include "tag_types/text_file.h"

namespace {

constexpr std::string_view kRootPath = "\\";

// Cyrillic names then reach the host as themselves, as for a Russian user.
constexpr unsigned kCodePage = 1251;
constexpr double kMegabyte = 1e6;

enum TOperation {
  opBaseline,
  opListRoot,
  opListLast,
  opListDeepest,
  opGetLast,
  opWriteLast,
  opProperties,
  opCopy,
  opWrite,
  opCount
};

struct TOperationInfo {
  const char* key;
  const char* title;
};

constexpr std::array<TOperationInfo, opCount> kOperations{{
    {"baseline", "baseline: block reads + memchr line count"},
    {"list_root", "(a) list the root"},
    {"list_last", "(a) list the last folder"},
    {"list_deepest", "(a) list the deepest folder"},
    {"get_last", "(b) FsGetFile of the last note"},
    {"write_last", "reference: write the last note's file alone"},
    {"properties", "(d) FsExecuteFile properties, last note"},
    {"copy_1000", "(c) copy the 1000 notes of the big folder"},
    {"write_1000", "reference: write the same 1000 files"},
}};

struct TBenchFile {
  std::string path;
  std::string label;  // "10 MB"
  TGeneratedNotes manifest;
  // Remote names as the host passes them.
  std::string bigFolder, lastFolder, deepestFolder, lastNote;
  std::vector<std::string> bigFolderNames;   // shown names of the big folder's notes
  std::vector<std::string> bigFolderBodies;  // the bytes a download of each writes
  std::string lastNoteBody;
  int copyRepetitions = 3;
  std::string copySkipped;                   // why (c) is not measured on this file
};

struct TSettings {
  std::string resultsPath;
  std::string plotDataPath;
  std::string workDir;
  double copyBudgetSeconds = 240;
  std::vector<std::string> notesPaths;
};

// --- The plugin, driven through its exports as the host drives it ---

void UseNotes(const std::string& path) { ResetPluginState(path, u""); }

// Entries that FsFindFirst and FsFindNext hand out for `path`; the names of
// the notes among them go to `noteNames` when given.
int ListFolder(const std::string& path, std::vector<std::string>* noteNames = nullptr) {
  std::string hostPath = path;
  TFindData record;
  HANDLE handle = FsFindFirst(hostPath.data(), &record);
  if (handle == kNoListing) return 0;
  int entries = 0;
  do {
    ++entries;
    if (noteNames && (record.dwFileAttributes & kDirectoryAttribute) == 0) noteNames->push_back(record.cFileName);
  } while (FsFindNext(handle, &record) == kEntryFilled);
  FsFindClose(handle);
  return entries;
}

bool GetFile(const std::string& remote, const std::string& local) {
  std::string hostRemote = remote, hostLocal = local;
  return FsGetFile(hostRemote.data(), hostLocal.data(), kCopyOverwrite, nullptr) == kFileOk;
}

std::string Join(const std::string& folder, std::string_view name) {
  return folder + (folder == kRootPath ? "" : "\\") + std::string(name);
}

// The least a walk over every line can cost: read the file in the plugin's
// blocks and find each line break. The block is kept, as the plugin keeps its own.
std::int64_t CountLineBreaks(const std::string& path) {
  static std::vector<char> block(kTextFileBlockSize);
  platform::TFileHandle file = platform::OpenFileForReading(path);
  if (file == platform::kNoFile) return -1;
  std::int64_t lines = 0;
  for (;;) {
    std::ptrdiff_t count = platform::ReadFileBlock(file, block.data(), block.size());
    if (count <= 0) {
      if (count < 0) lines = -1;
      break;
    }
    const char* at = block.data();
    const char* end = at + count;
    while ((at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at))))) {
      ++lines;
      ++at;
    }
  }
  platform::CloseFile(file);
  return lines;
}

// What the host does to copy a selection of notes out of one folder.
bool CopyBigFolder(const TBenchFile& file, const std::string& workDir) {
  std::string folder = file.bigFolder;
  FsStatusInfo(folder.data(), kStatusStart, kOperationGetMultiple);
  bool copied = true;
  for (const std::string& name : file.bigFolderNames)
    copied = GetFile(Join(file.bigFolder, name), workDir + "/" + name) && copied;
  FsStatusInfo(folder.data(), kStatusEnd, kOperationGetMultiple);
  return copied;
}

bool WriteLocalFile(const std::string& path, const std::string& bytes) {
  std::ofstream local(path, std::ios::binary | std::ios::trunc);
  local.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(local.flush());
}

// The same files written straight from memory: what (c) costs beyond finding the notes.
bool WriteBigFolderFiles(const TBenchFile& file, const std::string& workDir) {
  bool written = true;
  for (std::size_t i = 0; i < file.bigFolderNames.size(); ++i)
    written = WriteLocalFile(workDir + "/" + file.bigFolderNames[i], file.bigFolderBodies[i]) && written;
  return written;
}

bool ShowLastNoteProperties(const TBenchFile& file) {
  std::string remote = file.lastNote;
  char verb[] = "properties";
  FsExecuteFile(nullptr, remote.data(), verb);
  return platform::TakeRecordedMessageBoxes().size() == 1;
}

// Runs one operation once; false when its result is not the expected one.
bool RunOperation(const TBenchFile& file, TOperation operation, const std::string& workDir) {
  const TGeneratedNotes& m = file.manifest;
  switch (operation) {
    case opBaseline: return CountLineBreaks(file.path) > 0;
    case opListRoot: return ListFolder(std::string(kRootPath)) == m.rootEntries;
    case opListLast: return ListFolder(file.lastFolder) == m.lastFolderEntries;
    case opListDeepest: return ListFolder(file.deepestFolder) == m.deepestFolderEntries;
    case opGetLast: return GetFile(file.lastNote, workDir + "/last-note.txt");
    case opWriteLast: return WriteLocalFile(workDir + "/last-note.txt", file.lastNoteBody);
    case opProperties: return ShowLastNoteProperties(file);
    case opCopy: return CopyBigFolder(file, workDir);
    case opWrite: return WriteBigFolderFiles(file, workDir);
    case opCount: break;
  }
  return false;
}

// --- Preparing a file: its manifest, the remote names, the expected copies ---

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The host's path of an entry of the model.
std::string RemotePath(TNotesModel& model, std::uint32_t entry) {
  if (entry == kRootEntry) return std::string(kRootPath);
  return Join(RemotePath(model, model.entries[entry].parent), ShownName<char>(model, entry));
}

// The tree of the file, read with the plugin's own reader.
bool ReadModel(const std::string& notesPath, TNotesModel& model) {
  TTextFile text;
  bool read = OpenTextFile(text, notesPath) && BuildNotesModel(text, model);
  CloseTextFile(text);
  return read;
}

// The folder whose stored path (UTF-8, "\" before each name) is `storedPath`.
std::uint32_t FolderAt(const TNotesModel& model, std::string_view storedPath) {
  std::uint32_t folder = kRootEntry;
  for (std::size_t from = 1; from < storedPath.size();) {
    std::size_t end = std::min(storedPath.find('\\', from), storedPath.size());
    std::u16string title = DecodeUtf8(storedPath.substr(from, end - from));
    for (std::uint32_t child : model.entries[folder].children) {
      if (model.entries[child].folder && model.entries[child].title == title) {
        folder = child;
        break;
      }
    }
    from = end + 1;
  }
  return folder;
}

// The names and download bodies of the notes standing directly in `folder`,
// read at their places with the plugin's own readers.
bool CollectFolderNotes(const std::string& notesPath, TNotesModel& model, std::uint32_t folder, TBenchFile& file) {
  platform::TFileHandle notes = platform::OpenFileForReading(notesPath);
  if (notes == platform::kNoFile) return false;
  bool read = true;
  for (std::uint32_t child : model.entries[folder].children) {
    const TModelEntry& entry = model.entries[child];
    if (entry.folder) continue;
    TTextFile text;
    ReadTextFromMemory(text, ReadPlace(notes, entry.offset, entry.length), entry.offset);
    std::string_view line;
    TOperaNoteEntry note;
    std::string body;
    read = read && ReadLine(text, line) && ReadNoteRecord(text, line, note) &&
           WriteNoteText<char>(note.NAME, [&](std::string_view piece) {
             body += piece;
             return true;
           });
    file.bigFolderNames.push_back(ShownName<char>(model, child));
    file.bigFolderBodies.push_back(body);
  }
  platform::CloseFile(notes);
  return read;
}

double SecondsOf(const std::function<void()>& action) {
  auto start = std::chrono::steady_clock::now();
  action();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string Fixed(double value, int decimals) {
  if (std::isnan(value)) return "–";
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Fails loudly: a benchmark of an operation that does the wrong thing measures nothing.
bool Prepare(TBenchFile& file, const TSettings& settings) {
  auto fail = [&](const std::string& what) {
    std::fprintf(stderr, "velnor_bench: %s: %s\n", file.path.c_str(), what.c_str());
    return false;
  };
  if (!ParseManifest(ReadText(file.path + ".manifest"), file.manifest)) return fail("no complete manifest");
  const TGeneratedNotes& m = file.manifest;
  if (std::filesystem::file_size(file.path) != m.bytes) return fail("the file does not match its manifest");
  file.label = Fixed(static_cast<double>(m.bytes) / kMegabyte, 0) + " MB";
  TNotesModel model;
  if (!ReadModel(file.path, model)) return fail("the file does not read to its end");
  std::uint32_t bigFolder = FolderAt(model, m.bigFolder);
  file.bigFolder = RemotePath(model, bigFolder);
  file.lastFolder = RemotePath(model, FolderAt(model, m.lastFolder));
  file.deepestFolder = RemotePath(model, FolderAt(model, m.deepestFolder));
  std::uint32_t lastNote = kRootEntry;
  for (std::uint32_t entry = 0; entry < model.entries.size(); ++entry) {
    if (!model.entries[entry].folder) lastNote = entry;
  }
  file.lastNote = RemotePath(model, lastNote);

  UseNotes(file.path);
  std::vector<std::string> listed;
  if (ListFolder(file.bigFolder, &listed) != m.bigFolderEntries) return fail("the big folder lists wrongly");
  if (!CollectFolderNotes(file.path, model, bigFolder, file)) return fail("the big folder does not read");
  if (listed != file.bigFolderNames) return fail("the listing and the model disagree on the big folder");
  for (TOperation operation : {opListRoot, opListLast, opListDeepest, opGetLast, opProperties}) {
    if (!RunOperation(file, operation, settings.workDir))
      return fail(std::string(kOperations[operation].key) + " fails");
  }
  file.lastNoteBody = ReadText(settings.workDir + "/last-note.txt");
  std::u16string lastTitle = model.entries[lastNote].title;
  if (!file.lastNoteBody.starts_with(THostForm<char>::FromUtf16(lastTitle))) return fail("the last note downloads wrongly");

  // Each download must write what the note holds; the first and the last of
  // the big folder also tell how long the whole copy would take.
  std::size_t last = file.bigFolderNames.size() - 1;
  double seconds = 0;
  for (std::size_t i : {std::size_t{0}, last}) {
    std::string local = settings.workDir + "/" + file.bigFolderNames[i];
    bool got = false;
    seconds += SecondsOf([&] { got = GetFile(Join(file.bigFolder, file.bigFolderNames[i]), local); });
    if (!got || ReadText(local) != file.bigFolderBodies[i]) return fail("a download writes the wrong bytes");
  }
  double estimate = seconds / 2 * static_cast<double>(file.bigFolderNames.size());
  if (estimate > settings.copyBudgetSeconds) {
    file.copySkipped = "not measured: one copy would take about " + Fixed(estimate, 0) + " s (the first and " +
                       "the last note's FsGetFile took " + Fixed(seconds / 2 * 1e3, 1) + " ms on average), " +
                       "over the budget of " + Fixed(settings.copyBudgetSeconds, 0) + " s";
  }
  // Slow copies are repeated less, so that the whole run stays within minutes.
  file.copyRepetitions = estimate * 3 > settings.copyBudgetSeconds ? 1 : 3;
  return true;
}

// --- Peak memory: each operation once, in a fresh child process ---

// A field of /proc/self/status in kB, or -1.
long StatusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  std::size_t length = std::strlen(field);
  while (std::getline(status, line)) {
    if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
      return std::stol(line.substr(length + 1));
  }
  return -1;
}

// Makes the peak resident size start again from the current one (Linux 4.0 on).
bool ResetPeakResidentSize() {
  int file = ::open("/proc/self/clear_refs", O_WRONLY);
  if (file < 0) return false;
  bool reset = ::write(file, "5", 1) == 1;
  ::close(file);
  return reset;
}

struct TPeak {
  double peakMB = NAN;    // the process's peak resident size during the operation
  double growthMB = NAN;  // how far that peak rose above the resident size at its start
};

// A forked child resets its peak resident size, runs the operation once and
// reports the peak; the parent's history cannot leak into the figure.
TPeak MeasurePeak(const TBenchFile& file, TOperation operation, const std::string& workDir) {
  int pipe[2];
  if (::pipe(pipe) != 0) return {};
  pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe[0]);
    UseNotes(file.path);
    long values[3] = {0, -1, -1};
    if (ResetPeakResidentSize()) {
      values[1] = StatusKilobytes("VmRSS");
      values[0] = RunOperation(file, operation, workDir);
      values[2] = StatusKilobytes("VmHWM");
    }
    bool sent = ::write(pipe[1], values, sizeof values) == static_cast<ssize_t>(sizeof values);
    ::_exit(sent ? 0 : 1);
  }
  ::close(pipe[1]);
  long values[3] = {0, -1, -1};
  bool received = child > 0 && ::read(pipe[0], values, sizeof values) == static_cast<ssize_t>(sizeof values);
  ::close(pipe[0]);
  if (child > 0) ::waitpid(child, nullptr, 0);
  if (!received || values[0] != 1 || values[1] < 0 || values[2] < 0) return {};
  auto megabytes = [](long kilobytes) { return static_cast<double>(kilobytes) * 1024 / kMegabyte; };
  return {megabytes(values[2]), megabytes(values[2] - values[1])};
}

// --- Timing with Google Benchmark, and the results ---

constexpr int kRepetitions = 5;

struct TTiming {
  double realMs = NAN;  // medians over the repetitions of the mean per iteration
  double cpuMs = NAN;
  std::string error;
};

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
  return std::to_string(file.manifest.bytes / 1'000'000) + "MB/" + kOperations[operation].key;
}

void RegisterBenchmarks(const std::vector<TBenchFile>& files, const std::string& workDir) {
  for (const TBenchFile& file : files) {
    for (int index = 0; index < opCount; ++index) {
      auto operation = static_cast<TOperation>(index);
      if (operation == opCopy && !file.copySkipped.empty()) continue;
      benchmark::RegisterBenchmark(BenchmarkName(file, operation).c_str(),
                                   [&file, operation, workDir](benchmark::State& state) {
                                     UseNotes(file.path);
                                     for (auto _ : state) {
                                       if (!RunOperation(file, operation, workDir)) {
                                         state.SkipWithError("the operation failed");
                                         break;
                                       }
                                     }
                                   })
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime()
          ->Repetitions(operation == opCopy ? file.copyRepetitions : kRepetitions)
          ->ReportAggregatesOnly(true);
    }
  }
}

struct TRow {
  const TBenchFile* file = nullptr;
  TOperation operation = opBaseline;
  TTiming timing{};
  TPeak peak{};
  double realRatio = NAN;  // to the baseline on the same file
  double cpuRatio = NAN;
};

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

const TRow* FindRow(const std::vector<TRow>& rows, const TBenchFile& file, TOperation operation) {
  for (const TRow& row : rows)
    if (row.file == &file && row.operation == operation) return &row;
  return nullptr;
}

std::string FilesTable(const std::vector<TBenchFile>& files) {
  std::string text =
      "| File | Bytes | Folders | Notes | Separators | Root entries | Big folder (1000 notes) starts at "
      "| Deepest folder (depth 6) starts at | Last folder |\n"
      "|---|---:|---:|---:|---:|---:|---:|---:|---:|\n";
  for (const TBenchFile& file : files) {
    const TGeneratedNotes& m = file.manifest;
    auto share = [&](std::uint64_t offset) {
      return Fixed(100.0 * static_cast<double>(offset) / static_cast<double>(m.bytes), 0) + " %";
    };
    text += "| " + file.label + " | " + std::to_string(m.bytes) + " | " + std::to_string(m.folders) + " | " +
            std::to_string(m.notes) + " | " + std::to_string(m.separators) + " | " + std::to_string(m.rootEntries) +
            " | " + share(m.bigFolderOffset) + " | " + share(m.deepestFolderOffset) + ", " +
            std::to_string(m.deepestFolderEntries) + " entries | at the end, " +
            std::to_string(m.lastFolderEntries) + " entries |\n";
  }
  return text;
}

std::string ResultsTable(const std::vector<TRow>& rows) {
  std::string text =
      "| File | Operation | Real time (ms) | CPU time (ms) | × baseline, real | × baseline, CPU "
      "| Peak RSS (MB) | RSS growth (MB) |\n"
      "|---|---|---:|---:|---:|---:|---:|---:|\n";
  for (const TRow& row : rows) {
    std::string real = Fixed(row.timing.realMs, 3), cpu = Fixed(row.timing.cpuMs, 3);
    if (!row.timing.error.empty()) real = cpu = "failed: " + row.timing.error;
    if (row.operation == opCopy && !row.file->copySkipped.empty()) real = cpu = row.file->copySkipped;
    text += "| " + row.file->label + " | " + kOperations[row.operation].title + " | " + real + " | " + cpu +
            " | " + Fixed(row.realRatio, 1) + " | " + Fixed(row.cpuRatio, 1) + " | " + Fixed(row.peak.peakMB, 1) +
            " | " + Fixed(row.peak.growthMB, 1) + " |\n";
  }
  return text;
}

// A goal holds only when it holds on real time and on CPU time alike. The
// factors are the measured time over the limit.
std::string Judge(double realFactor, double cpuFactor) {
  if (std::isnan(realFactor) || std::isnan(cpuFactor)) return "not measured";
  if (realFactor <= 1 && cpuFactor <= 1) return "**holds**";
  if (realFactor > 1 && cpuFactor > 1)
    return "**missed** by a factor of " + Fixed(realFactor, 1) + " (real) and " + Fixed(cpuFactor, 1) + " (CPU)";
  bool realMissed = realFactor > 1;
  return std::string("**missed** on ") + (realMissed ? "real" : "CPU") + " time by a factor of " +
         Fixed(realMissed ? realFactor : cpuFactor, 1) + "; holds on " + (realMissed ? "CPU" : "real") + " time";
}

std::string Goals(const std::vector<TRow>& rows, const std::vector<TBenchFile>& files) {
  std::string text = "- (a), (b), (d) within 3× the baseline on the 10 MB and 100 MB files:\n";
  for (const TBenchFile& file : files) {
    if (file.manifest.bytes < 10'000'000) continue;
    for (TOperation operation : {opListRoot, opListLast, opListDeepest, opGetLast, opProperties}) {
      const TRow* row = FindRow(rows, file, operation);
      text += "  - " + file.label + ", " + kOperations[operation].title + ": " + Fixed(row->realRatio, 1) +
              "× real, " + Fixed(row->cpuRatio, 1) + "× CPU — " + Judge(row->realRatio / 3, row->cpuRatio / 3) +
              "\n";
    }
  }
  text += "- (c) no more than 3 walks (3× the baseline) plus writing the 1000 files:\n";
  for (const TBenchFile& file : files) {
    const TTiming& copy = FindRow(rows, file, opCopy)->timing;
    const TTiming& baseline = FindRow(rows, file, opBaseline)->timing;
    const TTiming& write = FindRow(rows, file, opWrite)->timing;
    double realLimit = 3 * baseline.realMs + write.realMs, cpuLimit = 3 * baseline.cpuMs + write.cpuMs;
    text += "  - " + file.label + ": ";
    if (!file.copySkipped.empty()) {
      text += file.copySkipped + "; the limit is " + Fixed(realLimit, 1) + " ms — **missed**\n";
    } else {
      text += Fixed(copy.realMs, 1) + " ms real, " + Fixed(copy.cpuMs, 1) + " ms CPU, against limits of " +
              Fixed(realLimit, 1) + " ms and " + Fixed(cpuLimit, 1) + " ms — " +
              Judge(copy.realMs / realLimit, copy.cpuMs / cpuLimit) + "\n";
    }
  }
  text += "- Peak memory under 64 MB on the 100 MB file:\n";
  for (const TBenchFile& file : files) {
    if (file.manifest.bytes < 100'000'000) continue;
    double peak = 0;
    for (const TRow& row : rows) {
      bool plugin = row.operation != opBaseline && row.operation != opWrite && row.operation != opWriteLast;
      if (row.file == &file && plugin && !std::isnan(row.peak.peakMB)) peak = std::max(peak, row.peak.peakMB);
    }
    text += "  - " + file.label + ": the highest peak RSS of a plugin operation is " + Fixed(peak, 1) + " MB — " +
            (peak < 64 ? "**holds**" : "**missed**") + "\n";
  }
  return text;
}

// One block per operation, headed by its title, with file size (MB) and real time (ms).
void WritePlotData(const std::string& path, const std::vector<TRow>& rows, const std::vector<TBenchFile>& files) {
  std::ofstream out(path);
  for (int index = 0; index < opCount; ++index) {
    if (index > 0) out << "\n\n";  // gnuplot's block separator; none after the last block
    out << '"' << kOperations[index].title << "\"\n";
    for (const TBenchFile& file : files) {
      double time = FindRow(rows, file, static_cast<TOperation>(index))->timing.realMs;
      if (!std::isnan(time)) out << static_cast<double>(file.manifest.bytes) / kMegabyte << ' ' << time << '\n';
    }
  }
}

const char* const kMethod =
    "How: every figure comes from one run of `make bench`. Times are medians over 5 repetitions (3 for "
    "(c), 1 when a copy takes long) of the mean time per iteration that Google Benchmark measures, with "
    "at least 0.5 s of iterations per repetition, or one iteration when it takes longer; the notes file "
    "is in the page cache. Real time is what a user waits; CPU time is the benchmark thread's own, and "
    "does not count waiting for other programs on this shared machine or for the disk. The baseline "
    "reads the same file with the same platform block reads and block size (256 KiB) as the plugin's "
    "line reader and counts its line breaks with memchr. Peak RSS: each operation runs once in a freshly "
    "forked child process whose peak resident size is first reset to its current size "
    "(`/proc/self/clear_refs`); the figure is the child's `VmHWM` afterwards (the whole process, program "
    "and libraries included), and the growth is that peak less the resident size at the start. The "
    "host's ANSI code page is 1251. The files come from `generate_notes --seed 1`; (c) and (b) write into "
    "a fresh folder, overwriting: in memory (tmpfs, /dev/shm) when `make bench` runs them, since on a disk "
    "replacing 1000 files costs the file system far more than the plugin. Debian's Google Benchmark library "
    "warns that it was built as DEBUG; that adds a little to each iteration, far below these times.";

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TSettings settings;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    bool hasValue = i + 1 < argc;
    if (arg == "--results" && hasValue) {
      settings.resultsPath = argv[++i];
    } else if (arg == "--plot-data" && hasValue) {
      settings.plotDataPath = argv[++i];
    } else if (arg == "--work-dir" && hasValue) {
      settings.workDir = argv[++i];
    } else if (arg == "--copy-budget" && hasValue) {
      settings.copyBudgetSeconds = std::atof(argv[++i]);
    } else if (!arg.starts_with("--")) {
      settings.notesPaths.emplace_back(arg);
    } else {
      std::fprintf(stderr, "velnor_bench: unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  if (settings.notesPaths.empty()) {
    std::fprintf(stderr,
                 "usage: velnor_bench [benchmark flags] [--results FILE.md] [--plot-data FILE] [--work-dir DIR] "
                 "[--copy-budget SECONDS] NOTES-FILE...\n");
    return 2;
  }
  std::string ownWorkDir;
  if (settings.workDir.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "velnor-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
      std::fprintf(stderr, "velnor_bench: cannot make a temporary folder\n");
      return 1;
    }
    settings.workDir = ownWorkDir = pattern;
  }
  // A folder of our own goes away however the run ends.
  struct TRemover {
    const std::string& path;
    ~TRemover() {
      std::error_code ignored;
      if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
  } remover{ownWorkDir};
  std::filesystem::create_directories(settings.workDir);
  if (!platform::UseAnsiCodePage(kCodePage)) {
    std::fprintf(stderr, "velnor_bench: code page %u is not available\n", kCodePage);
    return 1;
  }

  std::vector<TBenchFile> files(settings.notesPaths.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    files[i].path = settings.notesPaths[i];
    if (!Prepare(files[i], settings)) return 1;
    if (!files[i].copySkipped.empty())
      std::printf("%s: (c) %s\n", files[i].label.c_str(), files[i].copySkipped.c_str());
  }

  std::vector<TRow> rows;
  for (const TBenchFile& file : files) {
    for (int index = 0; index < opCount; ++index) {
      auto operation = static_cast<TOperation>(index);
      TRow row{&file, operation};
      if (operation != opCopy || file.copySkipped.empty()) row.peak = MeasurePeak(file, operation, settings.workDir);
      rows.push_back(std::move(row));
    }
  }

  RegisterBenchmarks(files, settings.workDir);
  TCollector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();

  for (TRow& row : rows) {
    row.timing = collector.timings[BenchmarkName(*row.file, row.operation)];
    const TTiming& baseline = collector.timings[BenchmarkName(*row.file, opBaseline)];
    row.realRatio = row.timing.realMs / baseline.realMs;
    row.cpuRatio = row.timing.cpuMs / baseline.cpuMs;
  }

  std::string report = "# Benchmark results\n\nMeasured " + Today() + " on " + MachineDescription() +
                       ".\n\n" + kMethod + "\n\n" + FilesTable(files) + "\n" + ResultsTable(rows) +
                       "\n## Goals\n\n" + Goals(rows, files);
  std::printf("\n%s", report.c_str());
  if (!settings.resultsPath.empty()) std::ofstream(settings.resultsPath) << report;
  if (!settings.plotDataPath.empty()) WritePlotData(settings.plotDataPath, rows, files);
  return 0;
}
