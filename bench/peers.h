// The programs a user could run instead of copying the notes out of the
// file manager: the one-pass Python exporter (bench/export_notes.py), and
// cp -r of a tree already exported; and the limit, a program that does only
// the work no exporter can leave out: it reads the notes file once, then
// makes the same folders and creates, writes, dates and closes the same
// files, their names and bytes prepared beforehand (not timed); and the limit
// again with each file made unnamed and linked in under its name once whole,
// the least a copy costs that never shows a note before it is whole. The plugin's
// whole-tree export is timed in turns with them in the same run, on the same
// storage, so that a busy moment of this shared machine falls on all alike.
#pragma once

#include <string>
#include <vector>

#include "bench/bench_file.h"
#include "bench/measures.h"

struct TPeerPrograms {
  std::string python;    // the interpreter
  std::string exporter;  // the exporter's script
};

// How the Python exporter's tree compares with the plugin's.
struct TTreeComparison {
  int folders = 0;          // in the plugin's tree
  int files = 0;
  int onlyOurs = 0;         // paths in one tree only
  int onlyTheirs = 0;
  int sameBytes = 0;        // files of both with equal bytes
  int sameDates = 0;        // ... and equal times of last change
};

struct TExportMeasures {
  TTiming plugin, python, copy, limit;  // medians over the rounds
  TTiming unnamedLimit;                 // the limit with each file made unnamed, then linked in
  TTreeComparison outputs;
  int rounds = 0;
  bool withPeers = true;                // the Python exporter and cp -r ran
};

// `rounds` turns of: the plugin's export from a fresh state (the model is
// read within it), the limit in both forms, and, `withPeers`, cp -r of the plugin's tree
// and the Python exporter; each into a folder of `workDir` emptied before it
// (not timed). The limit's names, bytes and dates are those of the plugin's
// first tree. Every tree but the plugin's and Python's goes as soon as it is
// timed (a file on tmpfs takes a page of memory however small). False when
// one of them fails or the two exporters write different sets of files.
bool MeasureExports(const TBenchFile& file, const TPeerPrograms& peers, const std::string& workDir, int rounds,
                    bool withPeers, TExportMeasures& measures);
