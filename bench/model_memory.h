// What the plugin's model of the tree keeps in memory, per entry of the
// tree: after the first listing, which reads the model, and after every
// folder has been listed once, when names are made for each folder.
#pragma once

#include <cmath>

#include "bench/bench_file.h"

struct TModelMemory {
  double firstListingBytes = NAN;  // allocated and not freed, the listing closed
  double everyFolderBytes = NAN;   // ... and after every folder was listed too
  int entries = 0;                 // folders and notes of the file
};

// Measured in forked children (MeasurePeak), each from a fresh state: the
// bytes the allocator has handed out and not taken back (mallinfo2), less
// those at the start, after the root is listed through FsFindFirstW and
// every handle closed; and after every folder is listed too, each from
// inside its parent's listing as Double Commander does. Nothing (NAN) where
// a child fails.
TModelMemory MeasureModelMemory(const TBenchFile& file);
