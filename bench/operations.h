// The operations the benchmarks measure on each notes file: the plugin's,
// driven as the file manager drives them, the references they are held
// against, and the peers a user could run instead.
#pragma once

#include <array>
#include <string>

#include "bench/bench_file.h"

enum TOperation {
  opBaseline,
  opListFirst,
  opListRoot,
  opListLast,
  opListDeepest,
  opListBigW,
  opListBigWBytes,
  opSizesBigW,
  opFields,
  opGetLast,
  opWriteLast,
  opProperties,
  opCopy,
  opWrite,
  opExport,
  opExportPython,
  opCopyTree,
  opLimit,
  opCount
};

enum class TOperationKind {
  Plugin,     // a call or calls of the plugin
  Reference,  // what the machine needs for part of the work without the plugin
  Peer,       // another program doing the same work
};

struct TOperationInfo {
  const char* key;
  const char* title;
  TOperationKind kind;
  bool freshState;  // the plugin's state is reset before each run (not timed)
  bool timedApart;  // timed in turns with its peers, not by Google Benchmark
};

constexpr std::array<TOperationInfo, opCount> kOperations{{
    {"baseline", "baseline: block reads + memchr line count", TOperationKind::Reference, false, false},
    {"list_first", "(a) first listing: read the model, list the root", TOperationKind::Plugin, true, false},
    {"list_root", "(b) list the root", TOperationKind::Plugin, false, false},
    {"list_last", "(b) list the last folder", TOperationKind::Plugin, false, false},
    {"list_deepest", "(b) list the deepest folder", TOperationKind::Plugin, false, false},
    {"list_big_w", "(b) list the big folder, FsFindFirstW", TOperationKind::Plugin, false, false},
    {"list_big_w_bytes", "(b) list the big folder, FsFindFirstW, size=bytes (sizes counted before)",
     TOperationKind::Plugin, false, false},
    {"sizes_big_w", "(i) first listing of the big folder with size=bytes: its 1000 notes' sizes counted",
     TOperationKind::Plugin, true, false},
    {"fields_1000", "(c) every field of each of the big folder's 1000 notes, FsContentGetValueW",
     TOperationKind::Plugin, false, false},
    {"get_last", "(d) FsGetFile of the last note", TOperationKind::Plugin, false, false},
    {"write_last", "reference: write the last note's file alone", TOperationKind::Reference, false, false},
    {"properties", "(e) FsExecuteFile properties, last note", TOperationKind::Plugin, false, false},
    {"copy_1000", "(f) copy the 1000 notes of the big folder", TOperationKind::Plugin, false, false},
    {"write_1000", "reference: write the same 1000 files", TOperationKind::Reference, false, false},
    {"export", "(g) export the whole tree as Double Commander does", TOperationKind::Plugin, true, true},
    {"export_python", "peer: one-pass Python exporter, same file and storage", TOperationKind::Peer, false, true},
    {"cp_tree", "peer: cp -r of the exported tree", TOperationKind::Peer, false, true},
    {"limit", "limit: read the file once, write the same tree from names and bytes prepared before",
     TOperationKind::Reference, false, true},
}};

// Whether `operation` runs on `file` under Google Benchmark or for its peak
// memory: a giant file is measured for the scan, the listings and the
// export alone, whose costs per note and per entry are held against the
// smaller files' (the rest would take many minutes and tell nothing new);
// the peers and the limit run only in turns with the export (peers.h).
bool MeasuredOn(const TBenchFile& file, TOperation operation);

// Points the plugin at the file as `operation` starts from: with size=bytes
// for the listings of the sizes of copies, and for (i) with the model read
// (the root listed), so that (i) times the counting alone.
void PrepareState(const TBenchFile& file, TOperation operation);

// Runs a measured operation of the plugin or a reference once; false when
// its result is not the expected one. Peers run as programs of their own
// (peers.h).
bool RunOperation(const TBenchFile& file, TOperation operation, const std::string& workDir);

// The least a walk over every line can cost: the plugin's block reads and
// block size, and memchr for the line breaks. -1 when a read fails.
std::int64_t CountLineBreaks(const std::string& path);

// Writes `bytes` to a new or replaced local file.
bool WriteLocalFile(const std::string& path, const std::string& bytes);
