// Copies of one folder's notes, as new files and over existing ones, timed
// in turns with a program that writes the same dated files itself: what a
// copy through the plugin costs beyond writing the files. Built natively
// into velnor_bench, and for Windows into velnor_copy_bench, which runs
// under Wine.
#pragma once

#include <cmath>
#include <cstddef>
#include <string>

struct TCopyTiming {
  double realMs = NAN;
  double cpuMs = NAN;
};

struct TCopyMeasures {
  std::size_t notes = 0;
  // Medians over the rounds: the plugin's copy into an empty folder, and
  // the same files written anew; the plugin's copy over the files it wrote
  // (the overwrite flag given, as after the user's "overwrite all"), and the
  // same files written over in place (truncated, written, dated); and the
  // same files written beside the old ones, each under a name of its own,
  // dated, and moved over the old file: the least a replace costs that
  // keeps the old file whole until the new one is complete.
  TCopyTiming pluginNew, writeNew, pluginOver, writeInPlace, writeBeside;
};

// The notes standing in `folder` (a remote path as the Unicode entry points
// take it) copied through FsGetFileW, within one "get several files"
// operation each time, `rounds` times in turns with the writing program,
// into folders of `workDir`; emptying a folder is not timed. The plugin's
// state must point at the notes file. False (with the reason on stderr)
// when a copy fails or the two write other bytes or dates.
bool MeasureCopies(const std::u16string& folder, const std::string& workDir, int rounds, TCopyMeasures& measures);

// The folder of the tree that holds the most notes, as the Unicode entry
// points name it.
std::u16string FolderWithMostNotes();
