// Helpers for tests: temporary files with given bytes, and the read-only
// fixtures under tests/data.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

// A file in the temporary folder holding the given bytes; deleted when the
// object goes out of scope.
struct TTempFile {
  explicit TTempFile(std::string_view bytes);
  ~TTempFile();
  TTempFile(const TTempFile&) = delete;
  TTempFile& operator=(const TTempFile&) = delete;
  std::string path;
};

// A fresh path in the temporary folder where no file exists yet.
std::string UniqueTempPath();

std::string ReadWholeFile(const std::filesystem::path& path);

// Makes `codePage` the ANSI code page for one test and restores the previous
// one afterwards. Natively any code page can be chosen; on Windows it follows
// the system, and `active` is false unless the system uses `codePage`. The
// test fails when it is one that runs in one code page only (named in
// VELNOR_CODE_PAGE_FREE, see tests/code-page-free.txt).
struct TCodePageScope {
  explicit TCodePageScope(unsigned codePage);
  ~TCodePageScope();
  TCodePageScope(const TCodePageScope&) = delete;
  TCodePageScope& operator=(const TCodePageScope&) = delete;
  unsigned previous;
  bool active;
};

// Runs the rest of the test in the given ANSI code page, or skips it.
#define REQUIRE_CODE_PAGE(codePage)                 \
  TCodePageScope codePageScope(codePage);           \
  if (!codePageScope.active) GTEST_SKIP() << "runs in ANSI code page " << (codePage)

// A host's own message box (UTF-8 texts, Windows flags), as a host on Linux
// hands it to the plugin: it records each box in HostBoxes.
using THostBox = std::tuple<std::string, std::string, long>;  // text, caption, flags
std::vector<THostBox>& HostBoxes();
int RecordingHostMessageBox(char* text, char* caption, long flags);

// Path of a fixture under tests/data.
std::string DataFile(std::string_view name);

// The notes files of the tests: the samples of real notes in tests/data, the
// bundled example, and the fixtures of the end-to-end tests and of the test
// in Double Commander.
std::vector<std::string> NotesFilesOfTheTests();

// The small notes file used throughout the tests: the folder Work holding the
// two-line note "Shopping / milk", and the root note "Call the bank".
inline constexpr std::string_view kExampleNotes =
    "Opera Hotlist version 2.0\n"
    "\n"
    "#FOLDER\n"
    "\tID=1\n"
    "\tNAME=Work\n"
    "\n"
    "#NOTE\n"
    "\tID=2\n"
    "\tNAME=Shopping\x02\x02milk\n"
    "\n"
    "-\n"
    "\n"
    "#NOTE\n"
    "\tID=3\n"
    "\tNAME=Call the bank\n"
    "\n";
