// The results as bench/results.md shows them: the files, a table of every
// measured row, the whole-tree export and the big-note downloads, and how
// each goal fares; and the data file of the plot.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "bench/bench_file.h"
#include "bench/big_note.h"
#include "bench/measures.h"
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

struct TResults {
  std::string machine;
  std::string date;
  const std::vector<TBenchFile>* files = nullptr;
  std::vector<TRow> rows;
  std::vector<TExportMeasures> exports;  // by file, in the order of `files`
  std::vector<TBigNoteFile> bigNotes;
  TRecordedTimes recorded;               // the last recorded run, if any
};

std::string ResultsReport(const TResults& results);

// One block per operation, headed by its title, with file size (MB) and real time (ms).
void WritePlotData(const std::string& path, const TResults& results);
