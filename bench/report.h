// The results as bench/results.md shows them: the files, a table of every
// measured row, the whole-tree export and the big-note downloads, and how
// each goal fares; and the data file of the plot.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "bench/bench_file.h"
#include "bench/big_note.h"
#include "bench/copy_turns.h"
#include "bench/measures.h"
#include "bench/model_memory.h"
#include "bench/operations.h"
#include "bench/peers.h"

struct TRow {
  const TBenchFile* file = nullptr;
  TOperation operation = opBaseline;
  TTiming timing{};
  TPeak peak{};
  double realRatio = NAN;  // to the baseline on the same file
  double cpuRatio = NAN;
};

// Real and CPU time (ms) of each row of an earlier results file, by file
// label and operation title.
struct TRecordedTime {
  double realMs = NAN;
  double cpuMs = NAN;
};
using TRecordedTimes = std::map<std::string, TRecordedTime>;
TRecordedTimes ReadRecordedTimes(const std::string& resultsPath);

// The machine an earlier results file was measured on, as its first lines
// name it; "" when they do not.
std::string RecordedMachine(const std::string& resultsPath);

// The copies of the big folder's 1000 notes on one host and storage.
struct TCopyRow {
  std::string host;     // "Linux, natively" or "Wine"
  std::string storage;  // "memory (tmpfs)", "disk (ext4)"
  TCopyMeasures measures;
};

// The file whose big folder the copies are measured on: the sparse 10 MB one.
bool IsCopiesFile(const TBenchFile& file);

struct TResults {
  std::string machine;
  std::string date;
  const std::vector<TBenchFile>* files = nullptr;
  std::vector<TRow> rows;
  std::vector<TExportMeasures> exports;  // by file, in the order of `files`
  std::vector<TModelMemory> models;      // by file, in the order of `files`
  std::vector<TBigNoteFile> bigNotes;
  TRecordedTimes recorded;               // the last recorded run, if any
  std::string recordedMachine;           // the machine it ran on
  std::string copiesFile;                // the label of the file the copies are measured on
  std::vector<TCopyRow> copies;
};

// Adds the copies that velnor_copy_bench measured under Wine, from its
// output; their storage is named as in the native rows of the same label.
bool ReadWineCopies(const std::string& path, TResults& results);

std::string ResultsReport(const TResults& results);

// One block per operation, headed by its title, with file size (MB) and real time (ms).
void WritePlotData(const std::string& path, const TResults& results);
