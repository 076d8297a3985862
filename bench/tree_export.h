// The whole tree copied out as Double Commander copies a selection of
// folders out of a plugin on Linux: first it collects what to copy, listing
// each subfolder from inside its parent's listing, with "/" between names and
// a "/" after a folder's path; then it makes the folders and downloads every
// note through the Unicode entry points, within one "get several files"
// bracket of FsStatusInfoW.
#pragma once

#include <string>

#include "bench/bench_file.h"

struct TExportCount {
  int folders = 0;
  int notes = 0;
};

// Exports the tree into the folder `target`, which exists and is empty.
// False when a listing, a folder or a download fails.
bool ExportTree(const std::string& target, TExportCount& count);

// Lists every folder of the tree, each from inside its parent's listing,
// as ExportTree does, and downloads nothing; the number of entries listed.
std::size_t ListEveryFolder();

// Empties `target` first, exports in the host's code page (see below), and
// checks that every folder and note of the file arrived.
bool ExportTreeAfresh(const TBenchFile& file, const std::string& target);

// Empties `target`, or makes it.
bool MakeEmptyFolder(const std::string& target);

// While it lives, the plugin's ANSI code page is what Double Commander gives
// it on Linux: the locale's character set, UTF-8.
class TLinuxHostCodePage {
 public:
  TLinuxHostCodePage();
  ~TLinuxHostCodePage();
  TLinuxHostCodePage(const TLinuxHostCodePage&) = delete;
  TLinuxHostCodePage& operator=(const TLinuxHostCodePage&) = delete;

 private:
  unsigned previous_;
};
