// The results in Markdown, and the plot's data.
#include "bench/report.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

// A row slower than the last recorded run by more than this factor, on real
// and on CPU time alike, is slower beyond the noise of this shared machine.
constexpr double kNoiseFactor = 1.2;
// One field call "costs the same" on two files when the larger file's is at
// most this factor of the smaller's.
constexpr double kSameCostFactor = 1.25;
// GoalMemory divides the highest peak by this, so a peak of 48 MB gives 0.75 and holds. The
// heading of that goal spells out "64 MB" as text, so the two have to be changed together.
constexpr double kMemoryGoalMB = 64;
// An absolute allowance, not a share of the note: GoalBigNote divides the growth by it without
// looking at the note's size, so a download that kept the whole note in memory would miss the goal
// as soon as the note is larger than this.
constexpr double kBigNoteAboveModelMB = 8;
// Multiplies the time of writing in place: 40 ms in place allows the plugin 60 ms over existing
// files.
constexpr double kOverwriteFactor = 1.5;
// Multiplies the time of writing new files: 40 ms for the plain program allows the plugin 50 ms.
constexpr double kNewCopyFactor = 1.25;
// The goals near the limit, on the dense files.
constexpr double kExportOverLimit = 1.3;
constexpr double kFirstListingOverScan = 2.5;
// A fraction of the scan's time, while the heading in DenseGoalListings says "1 %" in words;
// change both together.
constexpr double kLaterListingShareOfScan = 0.01;
// Bytes per entry with the root listed. The bound after every folder has been listed is the larger
// one below, since the listings in between may add to the model.
constexpr double kModelBytesAfterFirst = 100;
constexpr double kModelBytesAfterEvery = 250;
// Serves two comparisons of the giant file with the 10 MB one, the export's time per note and the
// model's bytes per entry. With a cost linear in the file both ratios stay near 1, whatever the
// sizes of the two files.
constexpr double kLinearFactor = 1.2;
// Held against the plain program's new files, while the factor below is held against its files
// written beside the old ones and moved over them, not against those written in place.
constexpr double kWineNewFactor = 1.15;
constexpr double kWineReplaceFactor = 1.1;

// Sizes are decimal: 10,000,000 bytes is a goal file and 9,999,999 is not. Dense files are not
// excluded, so they get lines under these goals as well as in their own section. Giants are
// excluded because several of the operations judged here are not run on them.
bool IsGoalFile(const TBenchFile& file) { return file.manifest.bytes >= 10'000'000 && !file.giant; }

// Takes the timing type of the copies; callers that hold a TTiming pass its two times in braces. A
// cell made here, such as "12.3 / 11.0", is not a plain number, so ReadRecordedTimes does not take
// it for a recorded time.
std::string RealAndCpu(const TCopyTiming& timing) { return Fixed(timing.realMs, 1) + " / " + Fixed(timing.cpuMs, 1); }
// The sparse 100 MB file, which the goals of the sparse files measure against.
bool IsLargestFile(const TBenchFile& file) {
  // The dense 100 MB file passes the size test too, so without the test on `dense` the order of
  // the files would decide which of the two the sparse goals are measured against.
  return file.manifest.bytes >= 100'000'000 && !file.dense && !file.giant;
}

// The key has to come out the same from a row of this run and from the cells of the recorded
// table, so renaming a file's label or an operation's title makes its recorded time unfindable and
// the row counts as new. The bar cannot occur inside a cell, as the table is split at it.
std::string RecordedKey(const std::string& label, const std::string& title) { return label + "|" + title; }

// Compares the address of the file, not its label: `file` must be the very element the rows point
// to, and a copy of it finds nothing. Returns null when there is no such row.
const TRow* FindRow(const TResults& results, const TBenchFile& file, TOperation operation) {
  for (const TRow& row : results.rows)
    if (row.file == &file && row.operation == operation) return &row;
  return nullptr;
}

// The row must exist, since the pointer is used without a test: whoever fills the results has to
// add a row for each pair of file and operation asked for here, with NaN times where nothing was
// measured. The reference points into `results.rows` and lasts as long as that vector is
// unchanged.
const TTiming& TimingOf(const TResults& results, const TBenchFile& file, TOperation operation) {
  return FindRow(results, file, operation)->timing;
}

// Takes the first file that passes IsLargestFile and compares no sizes. Null when the run had no
// such file; the goals that depend on it are then left out or shortened.
const TBenchFile* LargestFile(const TResults& results) {
  for (const TBenchFile& file : *results.files)
    if (IsLargestFile(file)) return &file;
  return nullptr;
}

// A goal holds only when it holds on real time and on CPU time alike. The
// factors are the measured time over the limit.
std::string Judge(double realFactor, double cpuFactor) {
  // Has to come first. Comparisons with NaN are false, so an unmeasured time would pass both tests
  // below and end in the last return, which would report a miss on one time and success on the
  // other.
  if (std::isnan(realFactor) || std::isnan(cpuFactor)) return "not measured";
  // A factor of exactly 1 still holds.
  if (realFactor <= 1 && cpuFactor <= 1) return "**holds**";
  // The verdict is taken from the exact factors and the text shows one decimal, so a narrow miss
  // of 1.04 is printed as a factor of 1.0.
  if (realFactor > 1 && cpuFactor > 1)
    return "**missed** by a factor of " + Fixed(realFactor, 1) + " (real) and " + Fixed(cpuFactor, 1) + " (CPU)";
  // Exactly one factor is above 1 by now, so testing the real one tells which. With 1.3 real and
  // 0.9 CPU the text is "missed on real time by a factor of 1.3; holds on CPU time".
  bool realMissed = realFactor > 1;
  return std::string("**missed** on ") + (realMissed ? "real" : "CPU") + " time by a factor of " +
         Fixed(realMissed ? realFactor : cpuFactor, 1) + "; holds on " + (realMissed ? "CPU" : "real") + " time";
}

// For figures that have one value instead of a real and a CPU time: memory, and the ratios that
// Ratio prints.
std::string JudgeOne(double factor) {
  if (std::isnan(factor)) return "not measured";
  return factor <= 1 ? "**holds**" : "**missed** by a factor of " + Fixed(factor, 1);
}

// "12.3 ms real, 11.0 ms CPU, against limits of 20.0 ms and 18.0 ms — **holds**"
std::string AgainstLimits(const TTiming& timing, double realLimit, double cpuLimit, int decimals = 1) {
  // In the example above the factors are 12.3 / 20.0 = 0.62 and 11.0 / 18.0 = 0.61, both under 1.
  // When the timing or the reference behind a limit is NaN, the quotient is NaN as well and Judge
  // answers "not measured". Callers with limits far below a millisecond ask for three decimals, or
  // the limit would be printed as zero.
  return Fixed(timing.realMs, decimals) + " ms real, " + Fixed(timing.cpuMs, decimals) + " ms CPU, against limits of " +
         Fixed(realLimit, decimals) + " ms and " + Fixed(cpuLimit, decimals) + " ms — " +
         Judge(timing.realMs / realLimit, timing.cpuMs / cpuLimit);
}

// --- Tables ---

std::string FilesTable(const std::vector<TBenchFile>& files) {
  // Nine columns, and each row below has to supply nine cells. The 1000 notes and the depth of 6
  // are fixed words of the heading, not taken from the manifest, so they must be kept in step with
  // the generator.
  std::string text =
      "| File | Bytes | Folders | Notes | Separators | Root entries | Big folder (1000 notes) starts at "
      "| Deepest folder (depth 6) starts at | Last folder |\n"
      "|---|---:|---:|---:|---:|---:|---:|---:|---:|\n";
  for (const TBenchFile& file : files) {
    const TGeneratedNotes& m = file.manifest;
    // Shows how far into the file a folder starts, which is what a reader without a model would
    // have to walk first: an offset of 45,000,000 in a file of 100,000,000 bytes gives 45 %.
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

// Compares the real time alone, for display: 24 ms now against 20 ms recorded gives 1.20, above 1
// being slower. The verdict in GoalNotSlower asks for the CPU time as well.
std::string AgainstRecorded(const TResults& results, const TRow& row) {
  auto found = results.recorded.find(RecordedKey(row.file->label, kOperations[row.operation].title));
  if (found == results.recorded.end()) return "new";
  return Fixed(row.timing.realMs / found->second.realMs, 2);
}

// The next run reads this table back through ReadRecordedTimes, which expects the label, the
// title, the real and the CPU time as the first four cells. New columns therefore belong after
// these four, and the times must stay plain numbers without a unit.
std::string ResultsTable(const TResults& results) {
  std::string text =
      "| File | Operation | Real time (ms) | CPU time (ms) | × baseline, real | × baseline, CPU "
      "| Peak RSS (MB) | RSS growth (MB) | × last recorded, real |\n"
      "|---|---|---:|---:|---:|---:|---:|---:|---:|\n";
  for (const TRow& row : results.rows) {
    // Applies to giant files alone; on the others an unmeasured row stays in the table, so that a
    // skipped copy still shows its reason.
    if (row.file->giant && std::isnan(row.timing.realMs)) continue;  // not measured on a giant file
    std::string real = Fixed(row.timing.realMs, 3), cpu = Fixed(row.timing.cpuMs, 3);
    // The text takes the place of both times. ReadRecordedTimes cannot parse it as a number, so a
    // failed row leaves no recorded time for the next run to compare with.
    if (!row.timing.error.empty()) real = cpu = "failed: " + row.timing.error;
    // Comes after the error text and replaces it, so a copy that was skipped on this file shows
    // the reason for that in both time cells.
    if (row.operation == opCopy && !row.file->copySkipped.empty()) real = cpu = row.file->copySkipped;
    text += "| " + row.file->label + " | " + kOperations[row.operation].title + " | " + real + " | " + cpu + " | " +
            Fixed(row.realRatio, 1) + " | " + Fixed(row.cpuRatio, 1) + " | " + Fixed(row.peak.peakMB, 1) + " | " +
            Fixed(row.peak.growthMB, 1) + " | " + AgainstRecorded(results, row) + " |\n";
  }
  return text;
}

// The growth divided by the note's size tells whether the note was streamed: 5 MB of growth for a
// note of 100 MB gives 0.05, while a value near 1 means that about the whole note was in memory at
// once.
std::string BigNoteRow(const TBigNoteFile& file, const std::string& operation, const std::string& writtenAs,
                       const std::string& writtenBytes, const TPeak& peak) {
  double noteMB = static_cast<double>(file.noteBytes) / kMegabyte;
  return "| " + file.label + " | " + operation + " | " + writtenAs + " | " + writtenBytes + " | " +
         Fixed(peak.peakMB, 1) + " | " + Fixed(peak.growthMB, 1) + " | " + Fixed(peak.growthMB / noteMB, 2) + " | " +
         Fixed(peak.seconds, 2) + " |\n";
}

std::string BigNoteTable(const std::vector<TBigNoteFile>& bigNotes) {
  std::string text =
      "| Notes file | Operation | Written as | Bytes written | Peak RSS (MB) | RSS growth (MB) | Growth ÷ note size "
      "| Time (s) |\n"
      "|---|---|---|---:|---:|---:|---:|---:|\n";
  for (const TBigNoteFile& file : bigNotes) {
    // The listing writes no file, hence the dashes. Its row comes first because the downloads
    // below start from the model it has read, and their growth is counted from there.
    text += BigNoteRow(file, "first listing of the root (reads the model), FsFindFirstW", "–", "–", file.firstListing);
    for (const TBigNoteDownload& measured : file.downloads) {
      std::string operation = std::string(measured.unicode ? "FsGetFileW" : "FsGetFile") + " after the listing";
      text += BigNoteRow(file, operation, measured.writtenAs, std::to_string(measured.writtenBytes), measured.download);
    }
  }
  return text;
}

// --- Goals ---

std::string GoalWithinBaseline(const TResults& results) {
  // The factor 3 stands in this heading and in both divisions below; all three have to agree.
  std::string text = "- (b), (d), (e) within 3× the baseline on the 10 MB and 100 MB files:\n";
  for (const TBenchFile& file : *results.files) {
    if (!IsGoalFile(file)) continue;
    for (TOperation operation :
         {opListRoot, opListLast, opListDeepest, opListBigW, opListBigWBytes, opGetLast, opProperties}) {
      const TRow* row = FindRow(results, file, operation);
      // The row's ratios are already times over the baseline, so dividing by 3 turns them into the
      // factor Judge expects: 2.4 times the baseline gives 0.8 and holds.
      text += "  - " + file.label + ", " + kOperations[operation].title + ": " + Fixed(row->realRatio, 2) +
              "× real, " + Fixed(row->cpuRatio, 2) + "× CPU — " + Judge(row->realRatio / 3, row->cpuRatio / 3) + "\n";
    }
  }
  return text;
}

// One limit for all files, taken from the largest sparse file: if its baseline takes 8 ms, a later
// listing may take 0.08 ms on the small files too. This checks that the cost of a listing does not
// grow with the file.
std::string GoalListingAfterFirst(const TResults& results) {
  const TBenchFile* largest = LargestFile(results);
  // Without the 100 MB file there is no limit to hold anything against, so the goal is left out of
  // the report altogether.
  if (!largest) return "";
  const TTiming& baseline = TimingOf(results, *largest, opBaseline);
  double realLimit = baseline.realMs / 100, cpuLimit = baseline.cpuMs / 100;
  std::string text = "- (b) a listing after the first (the model read) under 1 % of the baseline of the 100 MB file (" +
                     Fixed(realLimit, 3) + " ms real, " + Fixed(cpuLimit, 3) + " ms CPU), whatever the file's size:\n";
  for (const TBenchFile& file : *results.files) {
    // The later listings of a giant dense file are judged in DenseGoalListings instead, against
    // the scan of the dense 100 MB file.
    if (file.giant) continue;
    for (TOperation operation : {opListRoot, opListLast, opListDeepest, opListBigW, opListBigWBytes}) {
      const TTiming& timing = TimingOf(results, file, operation);
      text += "  - " + file.label + ", " + kOperations[operation].title + ": " +
              AgainstLimits(timing, realLimit, cpuLimit, 3) + "\n";
    }
  }
  return text;
}

std::string GoalFirstListing(const TResults& results) {
  std::string text = "- (a) the first listing, which reads the model, within 2× the baseline:\n";
  for (const TBenchFile& file : *results.files) {
    if (!IsGoalFile(file)) continue;
    const TRow* row = FindRow(results, file, opListFirst);
    // The 2 of the heading is the divisor here: 1.6 times the baseline gives 0.8 and holds.
    text += "  - " + file.label + ": " + Fixed(row->realRatio, 2) + "× real, " + Fixed(row->cpuRatio, 2) +
            "× CPU — " + Judge(row->realRatio / 2, row->cpuRatio / 2) + "\n";
  }
  return text;
}

std::string GoalCopy(const TResults& results) {
  std::string text =
      "- (f) no more than 3 walks plus writing the 1000 files alone (one walk: the baseline, which reads the "
      "whole file once):\n";
  for (const TBenchFile& file : *results.files) {
    if (!IsGoalFile(file)) continue;
    const TTiming& baseline = TimingOf(results, file, opBaseline);
    const TTiming& write = TimingOf(results, file, opWrite);
    // Walks and writing are added for real and CPU time apart: a baseline of 30 ms and 20 ms for
    // the plain writes give a limit of 3 * 30 + 20 = 110 ms.
    double realLimit = 3 * baseline.realMs + write.realMs, cpuLimit = 3 * baseline.cpuMs + write.cpuMs;
    text += "  - " + file.label + ": ";
    // A skipped copy has no time to compare, yet it counts as missed rather than as not measured.
    // The reason is printed with the real limit so that the reader can see what it was up against.
    if (!file.copySkipped.empty()) {
      text += file.copySkipped + "; the limit is " + Fixed(realLimit, 1) + " ms — **missed**\n";
    } else {
      text += AgainstLimits(TimingOf(results, file, opCopy), realLimit, cpuLimit) + "\n";
    }
  }
  return text;
}

std::string GoalSizes(const TResults& results) {
  std::string text =
      "- (i) counting the sizes of the big folder's 1000 notes for size=bytes, in its first listing, takes less than "
      "copying them (f), which reads each note twice and writes it:\n";
  for (const TBenchFile& file : *results.files) {
    // The copy's own time is the limit here, so a file whose copy was skipped offers nothing to
    // compare with and gets no line.
    if (!IsGoalFile(file) || !file.copySkipped.empty()) continue;
    const TTiming& copy = TimingOf(results, file, opCopy);
    text += "  - " + file.label + ": " + AgainstLimits(TimingOf(results, file, opSizesBigW), copy.realMs, copy.cpuMs) +
            "\n";
  }
  return text;
}

// The sentence takes it for granted that both trees hold the same paths and does not look at
// `onlyOurs` or `onlyTheirs`. MeasureExports returns false when either is above zero, so the
// measures passed here must come from a call that succeeded with the peers.
std::string ExportOutputs(const TExportMeasures& measures) {
  const TTreeComparison& outputs = measures.outputs;
  return "both wrote the same " + std::to_string(outputs.files) + " files in the same " +
         std::to_string(outputs.folders) + " folders; " + std::to_string(outputs.sameBytes) +
         " of the files have the same bytes, " + std::to_string(outputs.sameDates) + " also the same date";
}

std::string GoalExport(const TResults& results) {
  std::string text =
      "- (g) the whole-tree export as Double Commander does it at most 1× the one-pass Python exporter and 2× "
      "`cp -r` of the exported tree:\n";
  // Goes by index because `exports` has no link to its file: entry i belongs to file i. Adding,
  // removing or sorting files without doing the same to `exports` would pair the times with the
  // wrong file.
  for (std::size_t i = 0; i < results.files->size(); ++i) {
    const TBenchFile& file = (*results.files)[i];
    const TExportMeasures& measures = results.exports[i];
    // The two limits are judged on goal files alone, while the comparison of the outputs further
    // down is printed for small files too. A goal file measured without the peers has NaN medians,
    // which come out as "not measured".
    if (IsGoalFile(file)) {
      const TTiming &python = measures.python, &copy = measures.copy;
      text += "  - " + file.label + ", against Python: " +
              AgainstLimits(measures.plugin, python.realMs, python.cpuMs) + "\n";
      text += "  - " + file.label + ", against 2× `cp -r`: " +
              AgainstLimits(measures.plugin, 2 * copy.realMs, 2 * copy.cpuMs) + "\n";
    }
    // Without the peers the comparison keeps its zeros, and the sentence would claim that both
    // wrote the same 0 files.
    if (measures.withPeers) {
      text += "  - " + file.label + ", the outputs of the plugin and of the Python exporter: " +
              ExportOutputs(measures) + "\n";
    }
  }
  return text;
}

// The member pointer picks the real or the CPU time, so one function serves both. Milliseconds
// times 1000 are microseconds: 5 ms over 5000 calls is 1 µs a call.
double PerCallUs(const TTiming& fields, double TTiming::*time, int calls) { return fields.*time * 1e3 / calls; }

// The calls of (c) on one file: one for each field of each note of the big folder.
int FieldCalls(const TBenchFile& file) {
  int calls = 0;
  // Summed note by note, because each note has its own list of fields: lists of 5, 5 and 3 fields
  // make 13 calls, not three times the first.
  for (const std::vector<int>& types : file.fieldTypes) calls += static_cast<int>(types.size());
  return calls;
}

std::string GoalFields(const TResults& results) {
  // Needed before `front()` below, which must not be called on an empty vector.
  if (results.files->empty()) return "";
  const TBenchFile& first = results.files->front();
  // Taken from the first note of the first file and used for the heading alone. The times per call
  // rest on FieldCalls, which counts each file's own calls.
  int perNote = first.fieldTypes.empty() ? 0 : static_cast<int>(first.fieldTypes.front().size());
  std::string text = "- (c) content fields of the big folder's 1000 notes (" + std::to_string(perNote) +
                     " calls each, " + std::to_string(FieldCalls(first)) +
                     " in all) against one listing of that folder (FsFindFirstW), and one call on each file:\n";
  const TTiming* smallest = nullptr;
  for (const TBenchFile& file : *results.files) {
    if (file.giant) continue;
    const TTiming& fields = TimingOf(results, file, opFields);
    const TTiming& listing = TimingOf(results, file, opListBigW);
    int calls = FieldCalls(file);
    // The first file that is not giant stands for the smallest; sizes are not compared. The list
    // therefore has to begin with the smallest file, which is also the one the closing line names
    // through `front()`.
    if (!smallest) smallest = &fields;
    text += "  - " + file.label + ": " + Fixed(fields.realMs / listing.realMs, 1) + "× the listing (real), " +
            Fixed(fields.cpuMs / listing.cpuMs, 1) + "× (CPU); one call " +
            Fixed(PerCallUs(fields, &TTiming::realMs, calls), 2) + " µs real, " +
            Fixed(PerCallUs(fields, &TTiming::cpuMs, calls), 2) + " µs CPU\n";
  }
  const TBenchFile* largest = LargestFile(results);
  if (!largest || !smallest) return text;
  const TTiming& fields = TimingOf(results, *largest, opFields);
  // Divides the times of all calls together, not the times of one call. The two give the same
  // factor as long as both files have the same number of calls, so their big folders must stay
  // alike.
  double realFactor = fields.realMs / smallest->realMs, cpuFactor = fields.cpuMs / smallest->cpuMs;
  // A measured factor of 1.10 against the allowed 1.25 gives 0.88 and holds. The allowance covers
  // the noise between two short measurements.
  text += "  - one call costs the same on the 100 MB file as on the " + results.files->front().label +
          " file (at most " + Fixed(kSameCostFactor, 2) + "× its time): " + Fixed(realFactor, 2) + "× real, " +
          Fixed(cpuFactor, 2) + "× CPU — " + Judge(realFactor / kSameCostFactor, cpuFactor / kSameCostFactor) + "\n";
  return text;
}

std::string GoalMemory(const TResults& results) {
  std::string text;
  if (const TBenchFile* largest = LargestFile(results)) {
    text += "- Peak memory under 64 MB on the 100 MB file:\n";
    const TRow* highest = nullptr;
    for (const TRow& row : results.rows) {
      bool plugin = kOperations[row.operation].kind == TOperationKind::Plugin;
      // References and peers are passed over, since the goal is about the plugin's memory. The
      // first plugin row is taken without a comparison, so `highest` is set as soon as the file
      // has one such row, which the lines below rely on.
      if (row.file == largest && plugin && (!highest || row.peak.peakMB > highest->peak.peakMB)) highest = &row;
    }
    text += "  - " + largest->label + ": the highest peak RSS of a plugin operation is " +
            Fixed(highest->peak.peakMB, 1) + " MB, " + kOperations[highest->operation].title + " — " +
            JudgeOne(highest->peak.peakMB / kMemoryGoalMB) + "\n";
  }
  // Stands outside the condition above: the kept memory is listed for each file, even when there
  // was no 100 MB file, and without a verdict.
  text += "- What the model keeps (memory allocated by the first listing and not freed):";
  // Starts as a blank and becomes a comma after the first file. The loop over the big notes goes
  // on with the same variable, so that both lists form one sentence, closed by the full stop in
  // the return.
  std::string separator = " ";
  for (const TBenchFile& file : *results.files) {
    const TGeneratedNotes& m = file.manifest;
    text += separator + Fixed(FindRow(results, file, opListFirst)->peak.keptMB, 1) + " MB for the " + file.label +
            " file (" + std::to_string(m.folders + m.notes + m.separators) + " entries)";
    separator = ", ";
  }
  for (const TBigNoteFile& file : results.bigNotes)
    text += separator + Fixed(file.firstListing.keptMB, 2) + " MB for the file of one " + file.label;
  return text + ".\n";
}

std::string GoalBigNote(const TResults& results) {
  std::string text = "- A big note streams: its download holds at most " + Fixed(kBigNoteAboveModelMB, 0) +
                     " MB above the model, whatever the note's size (RSS growth from after the listing that read "
                     "the model):\n";
  for (const TBigNoteFile& file : results.bigNotes) {
    for (const TBigNoteDownload& measured : file.downloads) {
      // A growth of 6 MB against the allowed 8 gives 0.75. The growth starts from after the
      // listing, so the model's own memory is not held against the download.
      text += "  - " + file.label + ", " + (measured.unicode ? "FsGetFileW" : "FsGetFile") + " (" + measured.writtenAs +
              "): " + Fixed(measured.download.growthMB, 1) + " MB — " +
              JudgeOne(measured.download.growthMB / kBigNoteAboveModelMB) + "\n";
    }
  }
  return text;
}

// --- Copies of 1000 notes ---

std::string CopiesTable(const TResults& results) {
  std::string text =
      "| Host | Storage | Notes | Plugin, new files (ms) | Written anew (ms) | × | Plugin, over existing files (ms) "
      "| Written in place (ms) | × | Written beside, moved over (ms) | × |\n"
      "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
  for (const TCopyRow& row : results.copies) {
    // The three ratios use real times alone. The plugin's copy over existing files appears in two
    // of them: over writing in place, the cheapest way, and over writing beside and moving, which
    // keeps the old file whole as the plugin does.
    const TCopyMeasures& m = row.measures;
    text += "| " + row.host + " | " + row.storage + " | " + std::to_string(m.notes) + " | " + RealAndCpu(m.pluginNew) +
            " | " + RealAndCpu(m.writeNew) + " | " + Fixed(m.pluginNew.realMs / m.writeNew.realMs, 2) + " | " +
            RealAndCpu(m.pluginOver) + " | " + RealAndCpu(m.writeInPlace) + " | " +
            Fixed(m.pluginOver.realMs / m.writeInPlace.realMs, 2) + " | " + RealAndCpu(m.writeBeside) + " | " +
            Fixed(m.pluginOver.realMs / m.writeBeside.realMs, 2) + " |\n";
  }
  return text;
}

std::string GoalCopies(const TResults& results) {
  // Without measured copies there is no goal to print, and `copiesFile` is not needed.
  if (results.copies.empty()) return "";
  std::string text = "- (h) copying the " + results.copiesFile + " file's big folder over the files of an earlier "
                     "copy within " + Fixed(kOverwriteFactor, 1) + "× writing the same dated files in place, and into "
                     "an empty folder within " + Fixed(kNewCopyFactor, 2) + "× writing them anew:\n";
  for (const TCopyRow& row : results.copies) {
    const TCopyMeasures& m = row.measures;
    // The copies have a timing type of their own, so a TTiming is made on the spot with its last
    // member left empty. Real and CPU limits are computed apart, each from the same writer's time.
    text += "  - " + row.host + ", " + row.storage + ", over existing files: " +
            AgainstLimits({m.pluginOver.realMs, m.pluginOver.cpuMs, {}}, kOverwriteFactor * m.writeInPlace.realMs,
                          kOverwriteFactor * m.writeInPlace.cpuMs) + "\n";
    text += "  - " + row.host + ", " + row.storage + ", new files: " +
            AgainstLimits({m.pluginNew.realMs, m.pluginNew.cpuMs, {}}, kNewCopyFactor * m.writeNew.realMs,
                          kNewCopyFactor * m.writeNew.cpuMs) + "\n";
  }
  return text;
}

std::string GoalNotSlower(const TResults& results) {
  if (results.recorded.empty()) return "- Against the last recorded run: none was found.\n";
  std::string slower;
  // Counts rows that have a recorded time. New operations, files or titles are not part of the
  // comparison, and the sentence gives this number so that a small one is noticed.
  int compared = 0;
  for (const TRow& row : results.rows) {
    auto found = results.recorded.find(RecordedKey(row.file->label, kOperations[row.operation].title));
    if (found == results.recorded.end()) continue;
    ++compared;
    double realFactor = row.timing.realMs / found->second.realMs, cpuFactor = row.timing.cpuMs / found->second.cpuMs;
    // Both times must be beyond the noise. A row at 1.5 times its real and 1.0 times its CPU time
    // probably waited for other programs and is not listed. A time missing now gives NaN, for
    // which the comparison is false.
    if (realFactor > kNoiseFactor && cpuFactor > kNoiseFactor) {
      slower += "  - " + row.file->label + ", " + kOperations[row.operation].title + ": " + Fixed(realFactor, 2) +
                "× real, " + Fixed(cpuFactor, 2) + "× CPU\n";
    }
  }
  std::string text = "- None of the " + std::to_string(compared) +
                     " rows of the last recorded run slower now by more than noise (over " +
                     Fixed(kNoiseFactor, 1) + "× its time, real and CPU alike): ";
  // Compares the text after " on " in the old report with this run's machine, letter by letter, so
  // a change in how the machine is described counts as another machine. An empty text means that
  // the old report named none, and no remark is made.
  if (!results.recordedMachine.empty() && results.recordedMachine != results.machine) {
    text += "(the last recorded run was measured on another machine, " + results.recordedMachine +
            ": the comparison tells the machines apart as much as the code) ";
  }
  return text + (slower.empty() ? "**holds**\n" : "**missed** by\n" + slower);
}

std::string Goals(const TResults& results) {
  // The sections are joined without separators, which works because each one ends with a line
  // break or is empty. The order here is the order in the report and does not follow the letters
  // of the goals.
  return GoalFirstListing(results) + GoalWithinBaseline(results) + GoalListingAfterFirst(results) +
         GoalFields(results) + GoalSizes(results) + GoalCopy(results) + GoalCopies(results) + GoalExport(results) + GoalMemory(results) +
         GoalBigNote(results) + GoalNotSlower(results);
}

// --- Near the limit: the dense files ---

std::size_t IndexOf(const TResults& results, const TBenchFile& file) {
  // Gets the index from the element's address, so `file` must be a reference into `results.files`;
  // for a copy the subtraction has no meaning. The index is then used for `exports` and `models`,
  // which have to run parallel to the files.
  return static_cast<std::size_t>(&file - results.files->data());
}

// The dense file of that kind: the 10 MB one, the 100 MB one, the giant.
enum class TDenseFile { Ten, Hundred, Giant };
const TBenchFile* DenseFile(const TResults& results, TDenseFile kind) {
  // Returns the first match in the order of the files. Any dense file under 100,000,000 bytes that
  // is not giant answers to Ten, so a second, smaller dense file placed before the 10 MB one would
  // be taken for it.
  for (const TBenchFile& file : *results.files) {
    if (!file.dense) continue;
    bool hundred = file.manifest.bytes >= 100'000'000;
    // For Giant the flag alone decides. For the other two a giant is ruled out first, since it
    // also passes the size test, and then `hundred` must agree with the kind asked for: false for
    // Ten, true for Hundred.
    if (kind == TDenseFile::Giant ? file.giant
                                  : !file.giant && hundred == (kind == TDenseFile::Hundred))
      return &file;
  }
  return nullptr;
}

// 16,000,000 bytes kept for 200,000 entries are 80 bytes per entry. The entries are those counted
// with the model's memory, not computed from the manifest here.
double PerEntry(double bytes, const TModelMemory& model) { return bytes / model.entries; }

std::string DenseListingTable(const TResults& results) {
  std::string text =
      "| File | Folders | Notes | Notes per MB | Scan (ms, real / CPU) | First listing (ms, real / CPU) "
      "| × scan, real | × scan, CPU | Model after the first listing (bytes per entry) "
      "| After every folder listed | Peak RSS, first listing (MB) | Peak RSS, export (MB) |\n"
      "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
  for (const TBenchFile& file : *results.files) {
    if (!file.dense) continue;
    const TGeneratedNotes& m = file.manifest;
    const TTiming &scan = TimingOf(results, file, opBaseline), &first = TimingOf(results, file, opListFirst);
    // Found by position, so `models` needs an element for each file, sparse ones included, or the
    // indexes of the dense files would shift.
    const TModelMemory& model = results.models[IndexOf(results, file)];
    // Notes per MB counts a megabyte as 1e6 bytes, written out here instead of using kMegabyte:
    // 20,000 notes in 10,000,000 bytes are 2000 per MB.
    text += "| " + file.label + " | " + std::to_string(m.folders) + " | " + std::to_string(m.notes) + " | " +
            Fixed(m.notes / (static_cast<double>(m.bytes) / 1e6), 0) + " | " + RealAndCpu({scan.realMs, scan.cpuMs}) +
            " | " + RealAndCpu({first.realMs, first.cpuMs}) + " | " + Fixed(first.realMs / scan.realMs, 2) + " | " +
            Fixed(first.cpuMs / scan.cpuMs, 2) + " | " + Fixed(PerEntry(model.firstListingBytes, model), 0) + " | " +
            Fixed(PerEntry(model.everyFolderBytes, model), 0) + " | " +
            Fixed(FindRow(results, file, opListFirst)->peak.peakMB, 1) + " | " +
            Fixed(FindRow(results, file, opExport)->peak.peakMB, 1) + " |\n";
  }
  return text;
}

// Makes files of different sizes comparable: 200 ms for 20,000 notes are 10 µs a note, and 2000 ms
// for 200,000 notes are 10 µs as well.
double PerNoteUs(double ms, const TBenchFile& file) { return ms * 1e3 / file.manifest.notes; }

std::string DenseExportTable(const TResults& results) {
  std::string text =
      "| File | Rounds | Limit (ms, real / CPU) | Export (ms, real / CPU) | × limit, real | × limit, CPU "
      "| cp -r (ms, real / CPU) | cp -r × limit, real | Export per note (µs, real) | Limit per note (µs, real) "
      "| Unnamed limit (ms, real / CPU) | × unnamed limit, real | × unnamed limit, CPU |\n"
      "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
  for (const TBenchFile& file : *results.files) {
    if (!file.dense) continue;
    const TExportMeasures& e = results.exports[IndexOf(results, file)];
    // Some figures can be NaN here without an error: `cp -r` when the peers did not run, and the
    // unnamed limit on a storage that cannot make unnamed files, where MeasureExports leaves it
    // unmeasured. The ratios to them are then NaN too.
    text += "| " + file.label + " | " + std::to_string(e.rounds) + " | " + RealAndCpu({e.limit.realMs, e.limit.cpuMs}) +
            " | " + RealAndCpu({e.plugin.realMs, e.plugin.cpuMs}) + " | " + Fixed(e.plugin.realMs / e.limit.realMs, 2) +
            " | " + Fixed(e.plugin.cpuMs / e.limit.cpuMs, 2) + " | " + RealAndCpu({e.copy.realMs, e.copy.cpuMs}) +
            " | " + Fixed(e.copy.realMs / e.limit.realMs, 2) + " | " + Fixed(PerNoteUs(e.plugin.realMs, file), 2) +
            " | " + Fixed(PerNoteUs(e.limit.realMs, file), 2) + " | " +
            RealAndCpu({e.unnamedLimit.realMs, e.unnamedLimit.cpuMs}) + " | " +
            Fixed(e.plugin.realMs / e.unnamedLimit.realMs, 2) + " | " + Fixed(e.plugin.cpuMs / e.unnamedLimit.cpuMs, 2) +
            " |\n";
  }
  return text;
}

// For a figure with one value and its upper bound, in the same unit: 80 bytes against at most 100
// give 0.8, which JudgeOne reports as holding.
std::string Ratio(double measured, double limit) {
  return Fixed(measured, 2) + " against at most " + Fixed(limit, 2) + " — " + JudgeOne(measured / limit);
}

std::string DenseGoalExport(const TResults& results) {
  std::string text = "- 2. The whole-tree export as Double Commander does it within " + Fixed(kExportOverLimit, 1) +
                     "× the limit on the dense 10 MB and 100 MB files (`cp -r` of the tree beside it):\n";
  // The giant is not judged here; DenseGoalModel holds its export time per note against that of
  // the 10 MB file instead.
  for (TDenseFile kind : {TDenseFile::Ten, TDenseFile::Hundred}) {
    const TBenchFile* file = DenseFile(results, kind);
    if (!file) continue;
    const TExportMeasures& e = results.exports[IndexOf(results, *file)];
    // The verdict rests on the named limit: 1.2 times the limit over the allowed 1.3 gives 0.92
    // and holds. The figures for `cp -r` and the unnamed limit follow without a verdict; they show
    // how much of the distance comes from making files unnamed and linking them in.
    text += "  - " + file->label + ": " + Fixed(e.plugin.realMs / e.limit.realMs, 2) + "× real, " +
            Fixed(e.plugin.cpuMs / e.limit.cpuMs, 2) + "× CPU — " +
            Judge(e.plugin.realMs / e.limit.realMs / kExportOverLimit, e.plugin.cpuMs / e.limit.cpuMs / kExportOverLimit) +
            "; `cp -r` " + Fixed(e.copy.realMs / e.limit.realMs, 2) + "× real; the unnamed limit " +
            Fixed(e.unnamedLimit.realMs / e.limit.realMs, 2) + "× real, the export " +
            Fixed(e.plugin.realMs / e.unnamedLimit.realMs, 2) + "× the unnamed limit\n";
  }
  return text;
}

std::string DenseGoalListings(const TResults& results) {
  std::string text = "- 4. The first listing of the dense files within " + Fixed(kFirstListingOverScan, 1) +
                     "× the scan of the same file:\n";
  // Each file is held against its own scan, so the giant can be judged by the same factor as the
  // small one.
  for (TDenseFile kind : {TDenseFile::Ten, TDenseFile::Hundred, TDenseFile::Giant}) {
    const TBenchFile* file = DenseFile(results, kind);
    if (!file) continue;
    const TRow* row = FindRow(results, *file, opListFirst);
    text += "  - " + file->label + ": " + Fixed(row->realRatio, 2) + "× real, " + Fixed(row->cpuRatio, 2) + "× CPU — " +
            Judge(row->realRatio / kFirstListingOverScan, row->cpuRatio / kFirstListingOverScan) + "\n";
  }
  const TBenchFile* hundred = DenseFile(results, TDenseFile::Hundred);
  // The limit of the later listings comes from this file's scan, so without it the second half of
  // the goal is left out and the first is returned as it stands.
  if (!hundred) return text;
  const TTiming& scan = TimingOf(results, *hundred, opBaseline);
  // A scan of 50 ms allows a later listing 0.5 ms. The same limit is applied to each dense file,
  // the giant included.
  double realLimit = scan.realMs * kLaterListingShareOfScan, cpuLimit = scan.cpuMs * kLaterListingShareOfScan;
  text += "- 4. A later listing under 1 % of the scan of the dense 100 MB file (" + Fixed(realLimit, 3) + " ms real, " +
          Fixed(cpuLimit, 3) + " ms CPU):\n";
  for (const TBenchFile& file : *results.files) {
    if (!file.dense) continue;
    for (TOperation operation : {opListRoot, opListLast, opListDeepest, opListBigW, opListBigWBytes}) {
      // A giant file is measured for a part of the operations; the others get no line here instead
      // of one without a figure.
      if (!MeasuredOn(file, operation)) continue;
      text += "  - " + file.label + ", " + kOperations[operation].title + ": " +
              AgainstLimits(TimingOf(results, file, operation), realLimit, cpuLimit, 3) + "\n";
    }
  }
  return text;
}

std::string DenseGoalModel(const TResults& results) {
  std::string text;
  if (const TBenchFile* hundred = DenseFile(results, TDenseFile::Hundred)) {
    const TModelMemory& model = results.models[IndexOf(results, *hundred)];
    // Two bounds on one model: the bytes after the root was listed and the bytes after every
    // folder was. Both are divided by the same number of entries, so the difference is what
    // listing the folders adds.
    text += "- 5. On the " + hundred->label + " file, at most " + Fixed(kModelBytesAfterFirst, 0) +
            " bytes of model per entry after the first listing: " +
            Ratio(PerEntry(model.firstListingBytes, model), kModelBytesAfterFirst) + "; at most " +
            Fixed(kModelBytesAfterEvery, 0) + " after every folder has been listed: " +
            Ratio(PerEntry(model.everyFolderBytes, model), kModelBytesAfterEvery) + "\n";
  }
  const TBenchFile* giant = DenseFile(results, TDenseFile::Giant);
  // The giant file is made on request, so its absence is normal: the text gathered so far is
  // returned with a line that tells how to have it measured.
  if (!giant) {
    return text +
           "- 5., 6. The giant dense file (1 GB) was not measured in this run: `VELNOR_BENCH_GIGABYTE=1 make bench` "
           "measures it.\n";
  }
  text += "- 5. Peak memory of the " + giant->label + " file: " +
          Fixed(FindRow(results, *giant, opListFirst)->peak.peakMB, 1) + " MB for its first listing, " +
          Fixed(FindRow(results, *giant, opExport)->peak.peakMB, 1) + " MB for its whole-tree export\n";
  const TBenchFile* ten = DenseFile(results, TDenseFile::Ten);
  // Linearity needs two sizes to compare. Without the small file the peaks above still stand, and
  // goal 6 is left out.
  if (!ten) return text;
  const TExportMeasures &big = results.exports[IndexOf(results, *giant)], &small = results.exports[IndexOf(results, *ten)];
  const TModelMemory &bigModel = results.models[IndexOf(results, *giant)],
                     &smallModel = results.models[IndexOf(results, *ten)];
  // 11 µs a note on the giant against 10 µs on the 10 MB file gives 1.1, and 1.1 / 1.2 = 0.92
  // holds. If the time grew with the square of the notes, a hundred times the notes would give a
  // factor near 100.
  double timeFactor = PerNoteUs(big.plugin.realMs, *giant) / PerNoteUs(small.plugin.realMs, *ten);
  double cpuFactor = PerNoteUs(big.plugin.cpuMs, *giant) / PerNoteUs(small.plugin.cpuMs, *ten);
  // The same comparison for memory, with the model after the first listing alone. It goes through
  // Ratio because it has no CPU half.
  double memoryFactor =
      PerEntry(bigModel.firstListingBytes, bigModel) / PerEntry(smallModel.firstListingBytes, smallModel);
  text += "- 6. Cost linear in the file: on the " + giant->label + " file against the " + ten->label +
          " file, the export's time per note " + Fixed(timeFactor, 2) + "× real, " + Fixed(cpuFactor, 2) +
          "× CPU (at most " + Fixed(kLinearFactor, 1) + "×) — " +
          Judge(timeFactor / kLinearFactor, cpuFactor / kLinearFactor) + "; the model's bytes per entry after the " +
          "first listing " + Ratio(memoryFactor, kLinearFactor) + "\n";
  return text;
}

std::string DenseGoalCopies(const TResults& results) {
  std::string text = "- 7. Under Wine, 1000 new-file copies within " + Fixed(kWineNewFactor, 2) +
                     "× the plain writer, and over existing files within " + Fixed(kWineReplaceFactor, 2) +
                     "× a plain program that writes beside the old file and moves over it:\n";
  // Records whether a row from Wine was seen. The copies may well hold native rows alone, so an
  // empty vector would be the wrong test.
  bool any = false;
  for (const TCopyRow& row : results.copies) {
    // Must match the host name that ReadWineCopies puts into its rows, letter for letter.
    if (row.host != "Wine") continue;
    any = true;
    const TCopyMeasures& m = row.measures;
    text += "  - " + row.storage + ", new files: " +
            AgainstLimits({m.pluginNew.realMs, m.pluginNew.cpuMs, {}}, kWineNewFactor * m.writeNew.realMs,
                          kWineNewFactor * m.writeNew.cpuMs) + "\n";
    // Held against writing beside and moving, unlike GoalCopies, which holds the same plugin time
    // against writing in place.
    text += "  - " + row.storage + ", over existing files: " +
            AgainstLimits({m.pluginOver.realMs, m.pluginOver.cpuMs, {}}, kWineReplaceFactor * m.writeBeside.realMs,
                          kWineReplaceFactor * m.writeBeside.cpuMs) + "\n";
  }
  return any ? text : text + "  - not measured: the 64-bit Windows build was missing\n";
}

// The compiler joins the pieces into one paragraph, so each piece but the last needs its space at
// the end. The block size, rounds and sizes named here are plain text: when the code that sets
// them changes, this has to be changed by hand.
const char* const kDenseMethod =
    "The dense files come from `generate_notes --dense --seed 1`: about 2,000 notes per megabyte, as real files "
    "hold 1,000 to 2,000, about 22 to a folder, with the lengths of texts, first lines, lines and addresses of "
    "a real notes file (bench/note_shapes.py tells them, for any file; the table below). The scan is the "
    "baseline above: the file read once in 256 KiB blocks through the platform layer and its line breaks counted "
    "with memchr, in the same process as the listings, timed by Google Benchmark. The limit reads the file the "
    "same way, then makes the same folders and, for each note, creates, writes, dates and closes the same file "
    "(open, write, futimens, close), its path, bytes and date prepared before it is timed from the plugin's first "
    "export. The unnamed limit does the same, but makes each file unnamed in its folder (O_TMPFILE) and links it in "
    "under its name once it is written and dated (open, write, futimens, link, close): the least a copy costs "
    "that never shows a note under its name before it is whole, as the plugin's copies do. Both are timed in turns with the export and `cp -r` (5 rounds, 3 on a file of more than 100,000 notes, "
    "medians; one round without the peers on a giant file), on the same storage. Model bytes per entry: in a forked child, the bytes the allocator "
    "has handed out and not taken back (mallinfo2: in use plus mapped), less those before the first listing, "
    "after the root is listed through FsFindFirstW and its handle closed, and again after every folder has "
    "been listed through FsFindFirstW as Double Commander lists a tree (each from inside its parent's listing); "
    "entries are the file's folders and notes. Peak RSS as above. A giant file (500 MB and more, made only "
    "with VELNOR_BENCH_GIGABYTE=1) is measured for the scan, the first and later listings, the model and the "
    "export alone.";

// Printed as one line of the report, which the next run reads again. It must not start with
// "Measured " or with a bar, or RecordedMachine or ReadRecordedTimes might take it for the line or
// table row they look for.
const char* const kMethod =
    "How: every figure comes from one run of `make bench`. Times are medians over 5 repetitions (3 for (f), 1 when "
    "a copy takes long) of the mean time per iteration that Google Benchmark measures, with at least 0.5 s of "
    "iterations per repetition, or one iteration when it takes longer; the notes file is in the page cache. Real "
    "time is what a user waits; CPU time is the benchmark thread's own, and does not count waiting for other "
    "programs on this shared machine or for the disk. The baseline reads the same file with the same platform "
    "block reads and block size (256 KiB) as the plugin's line reader and counts its line breaks with memchr. "
    "The plugin's state is reset before each benchmark's runs and the operation run once untimed, so (b) "
    "measures listings from the model kept by that run; (a) resets it before every iteration (not timed): reading the model, then listing the root. "
    "The (b) listing with size=bytes shows the sizes of the notes' copies, counted by its first run; (i) resets "
    "the state with size=bytes and lists the root before every iteration (not timed), so that it times the "
    "counting of the big folder's sizes in its first listing: each note read at its place and planned as its "
    "copy. "
    "Notes are named with the default extension `.txt`. The host's ANSI code page is 1251. (c) asks "
    "FsContentGetValueW for every field of each note of the big folder with a buffer of 2048 bytes, as the file "
    "manager fills its columns. (g) is timed apart from Google Benchmark, in 5 rounds (3 on a file of more than "
    "100,000 notes) of four turns each on the same storage: the plugin's export from a fresh state, as Double Commander copies folders out of a plugin on "
    "Linux (it lists each subfolder from inside its parent's listing, with a trailing \"/\", then makes the "
    "folders and calls FsGetFileW for every note within one FsStatusInfoW \"get several files\" bracket, in the "
    "code page Double Commander gives plugins on Linux, UTF-8; the model is read within it); then `cp -r` of the plugin's tree; then the limit (below); then "
    "`bench/export_notes.py`, a one-pass exporter in Python (Debian's python3; its CPU time is the child "
    "process's); each into an emptied folder (emptying is not timed); the medians are shown. Peak RSS: each "
    "operation runs once in a freshly forked child process whose peak resident size is first reset to its "
    "current size (`/proc/self/clear_refs`); the figure is the child's `VmHWM` afterwards (the whole process, "
    "program and libraries included), and the growth is that peak less the resident size at the start. The "
    "files come from `generate_notes --seed 1`, the big notes from `generate_notes --one-note`; (d), (f) and (g) "
    "write in memory (tmpfs, /dev/shm) when `make bench` runs them, since on a disk replacing 1000 files costs "
    "the file system far more than the plugin. The big-note downloads run in code page 1252, where Cyrillic does "
    "not fit. × last recorded compares with the results file this run replaced. Debian's Google Benchmark "
    "library warns that it was built as DEBUG; that adds a little to each iteration, far below these times.";

// Describes the turns behind CopiesTable and GoalCopies. The names of the three ways of writing
// here are those of the table's columns, so a change to one belongs in the other.
const char* const kCopiesMethod =
    "The big folder of the copies file, its notes copied through FsGetFileW within one \"get several files\" "
    "operation as a file manager copies a selection, timed in 5 rounds of four turns on the same storage, against "
    "a plain program that writes the same bytes with the same dates itself (open, write, set the time, close): "
    "the plugin's copy into an emptied folder and the program's writes of new files into another; then the "
    "plugin's copy over the files it wrote (the overwrite flag given, as after the user's \"overwrite all\") and "
    "the program's writes over its files in place (truncated, written, dated), and its writes of each file "
    "anew beside the old one, dated and moved over it (rename, MoveFileExW): the least a replace costs that keeps "
    "the old file whole. Emptying a folder is not timed; "
    "the medians are shown as real / CPU milliseconds, × is the ratio of real times. Natively the program is "
    "velnor_bench; under Wine it is velnor_copy_bench.exe, the same code built for 64-bit Windows, run by "
    "Debian's wine64 in code page 1251 with the Windows calls (CreateFileW, WriteFile, SetFileTime) for the "
    "writes; its CPU time is the program thread's own and does not count the Wine server's. A new file is "
    "written unnamed and linked in when complete (natively), or under its name marked for deletion on close "
    "until complete (Windows). A copy over an existing file writes the note beside it, takes the disk's room "
    "for it and moves it over the old file (no flush where the file system reserves room, as ext4 and tmpfs "
    "do natively; Wine reserves none, and the file is flushed before its move).";

}  // namespace

// Reads back the line that ResultsReport writes, so the two must keep the same form. Returns an
// empty text when the file cannot be read or has no such line, which GoalNotSlower takes as an
// unknown machine.
std::string RecordedMachine(const std::string& resultsPath) {
  constexpr std::string_view kMeasured = "Measured ";
  std::ifstream in(resultsPath);
  for (std::string line; std::getline(in, line);) {
    std::size_t on = line.find(" on ");
    // Skips the four characters of " on " and drops the final full stop. In "Measured today on
    // box." `on` is 14 and the size 22, so 22 - 14 - 5 = 3 characters from 18 on give "box". The
    // first " on " counts, so the date must not contain one, while the machine's name may.
    if (line.starts_with(kMeasured) && on != std::string::npos && line.ends_with('.'))
      return line.substr(on + 4, line.size() - on - 5);
  }
  return "";
}

// The sparse file between 10,000,000 bytes and just under 100,000,000. The upper bound keeps out
// the sparse 100 MB file, which passes the lower one as well.
bool IsCopiesFile(const TBenchFile& file) {
  return file.manifest.bytes >= 10'000'000 && file.manifest.bytes < 100'000'000 && !file.dense;
}

// Call this after the native copies are in `results.copies`, as the storage names are looked up
// there. New rows are appended. False when the file is missing or holds no complete row.
bool ReadWineCopies(const std::string& path, TResults& results) {
  std::ifstream in(path);
  bool any = false;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string word, label;
    TCopyRow row{"Wine", "", {}};
    TCopyMeasures& m = row.measures;
    // Other lines the program may print are passed over. The label is read as one word, so it
    // cannot contain a blank.
    if (!(words >> word >> label >> m.notes) || word != "copies") continue;
    // Ten numbers, a real and a CPU time for each way of copying. Their order is the line's
    // format: the program that prints it and this list have to be changed together.
    for (TCopyTiming* timing : {&m.pluginNew, &m.writeNew, &m.pluginOver, &m.writeInPlace, &m.writeBeside})
      words >> timing->realMs >> timing->cpuMs;
    // The stream stays failed once a number is missing or unreadable, so one test after the loop
    // is enough to drop an incomplete row whole.
    if (!words) continue;
    row.storage = label;
    // Gives the row the longer name of the native row on the same storage: label "disk" becomes
    // "disk (ext4)" if a native row is called that. The blank and bracket in the test keep "disk"
    // from matching "disk2 (ext4)". The row is appended after this loop, since adding to the
    // vector would invalidate the loop's iterators.
    for (const TCopyRow& native : results.copies)
      if (native.storage.starts_with(label + " (")) row.storage = native.storage;
    results.copies.push_back(row);
    any = true;
  }
  return any;
}

// Has to run before the new report is written to the same path, or the run would be compared with
// itself. A missing file gives an empty result, which GoalNotSlower reports as no recorded run.
TRecordedTimes ReadRecordedTimes(const std::string& resultsPath) {
  TRecordedTimes recorded;
  std::ifstream in(resultsPath);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> cells;
    std::istringstream row(line);
    for (std::string cell; std::getline(row, cell, '|');) {
      // A cell of blanks alone gives npos for both positions. It has to be caught before `substr`,
      // which throws when the start lies beyond the end of the text.
      std::size_t first = cell.find_first_not_of(' '), last = cell.find_last_not_of(' ');
      cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
    }
    // "| File | Operation | real | CPU | ...": the first cell is the empty one before the first "|".
    if (cells.size() < 5 || !cells[0].empty()) continue;
    char* realEnd = nullptr;
    char* cpuEnd = nullptr;
    double real = std::strtod(cells[3].c_str(), &realEnd), cpu = std::strtod(cells[4].c_str(), &cpuEnd);
    // Both cells must be numbers from start to end. That drops heading rows, the dashes under
    // them, failed rows and cells like "12.3 / 11.0". Rows of the files table pass, as folders and
    // notes are numbers, but their key holds a byte count where a title would stand and so matches
    // no operation.
    if (realEnd == cells[3].c_str() || *realEnd != 0 || cpuEnd == cells[4].c_str() || *cpuEnd != 0) continue;
    recorded[RecordedKey(cells[1], cells[2])] = {real, cpu};
  }
  return recorded;
}

std::string ResultsReport(const TResults& results) {
  // The second paragraph is what RecordedMachine searches for in the next run: it must start with
  // "Measured ", have " on " before the machine and end with a full stop on the same line. The
  // extra line breaks between the parts leave the blank lines Markdown needs around a table.
  return "# Benchmark results\n\nMeasured " + results.date + " on " + results.machine + ".\n\n" + kMethod + "\n\n" +
         FilesTable(*results.files) + "\n" + ResultsTable(results) + "\n## One big note\n\n" +
         BigNoteTable(results.bigNotes) + "\n## Copies of 1000 notes, new and over existing files\n\n" +
         kCopiesMethod + "\n\n" + CopiesTable(results) + "\n## Near the limit: dense files\n\n" + kDenseMethod +
         "\n\n" + DenseListingTable(results) + "\n" + DenseExportTable(results) + "\n" + DenseGoalExport(results) +
         DenseGoalListings(results) + DenseGoalModel(results) + DenseGoalCopies(results) + "\n## Goals\n\n" +
         Goals(results);
}

// Writes one block for each operation in the order of TOperation, so a plot script that picks
// blocks by number depends on that order. An operation with no measured file still gets its title,
// which keeps the later blocks at their numbers.
void WritePlotData(const std::string& path, const TResults& results) {
  std::ofstream out(path);
  for (int index = 0; index < opCount; ++index) {
    // The line before already ended with a break, so these two make the two blank lines that
    // gnuplot takes as the start of a new data set.
    if (index > 0) out << "\n\n";  // gnuplot's block separator; none after the last block
    out << '"' << kOperations[index].title << "\"\n";
    for (const TBenchFile& file : *results.files) {
      if (file.dense) continue;  // one line per operation: the sparse files'
      double time = TimingOf(results, file, static_cast<TOperation>(index)).realMs;
      // Size in megabytes against real time in milliseconds. An unmeasured time gets no point,
      // where printing it would put "nan" into the data.
      if (!std::isnan(time)) out << static_cast<double>(file.manifest.bytes) / kMegabyte << ' ' << time << '\n';
    }
  }
}
