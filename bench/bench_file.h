// A generated notes file made ready for the benchmarks: what its manifest
// says, the remote names of the entries the operations aim at, and what
// their downloads must write.
#pragma once

#include <string>
#include <vector>

#include "generator/notes_generator.h"

struct TBenchFile {
  std::string path;
  std::string label;  // "10 MB", "10 MB dense"
  TGeneratedNotes manifest;
  bool dense = false;  // as many notes per megabyte as real files hold (generate_notes --dense)
  bool giant = false;  // so large that only the measures of its cost per note and per entry are run
  // Remote names as the host passes them to the ANSI entry points.
  std::string bigFolder, lastFolder, deepestFolder, lastNote;
  std::vector<std::string> bigFolderNames;       // shown names of the big folder's notes
  std::vector<std::string> bigFolderLocalNames;  // the same as names of local files (UTF-8)
  std::vector<std::string> bigFolderBodies;      // the bytes a download of each writes
  std::string lastNoteBody;
  // The big folder as the Unicode entry points name it, and the type that
  // each field of each of its notes is reported as.
  std::u16string bigFolderW;
  std::vector<std::u16string> bigFolderNotesW;
  std::vector<std::vector<int>> fieldTypes;
  int copyRepetitions = 3;
  std::string copySkipped;  // why (f) is not measured on this file
};

// Reads the manifest beside `file.path` and fills the rest, checking on the
// way that every operation does what it should. False (with the reason on
// stderr) when anything is wrong: a benchmark of a wrong result measures nothing.
bool PrepareBenchFile(TBenchFile& file, const std::string& workDir, double copyBudgetSeconds);

// Files of at least this size are giant.
inline constexpr std::uint64_t kGiantFileBytes = 500'000'000;

std::string ReadText(const std::string& path);
std::string Fixed(double value, int decimals);
