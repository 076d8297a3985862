/*
 * Puts bytes on disk under fresh temporary names, reads files back whole, and locates the fixtures
 * below VELNOR_TEST_DATA. It also keeps two pieces of state that outlast a single call: the
 * process-wide list of recorded host boxes, and the ANSI code page, which a scope object switches
 * and puts back while checking the running test's name against a list from the environment.
 */
#include "tests/test_files.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/platform.h"

std::string UniqueTempPath() {
  static std::atomic<unsigned> counter{0};
  // Drawn once per process, so that test programs running side by side get different names; the
  // counter separates the names within one process.
  static const unsigned run = std::random_device{}();
  std::string name = "velnor-test-" + std::to_string(run) + "-" + std::to_string(counter++);
  return (std::filesystem::temp_directory_path() / name).string();
}

TTempFile::TTempFile(std::string_view bytes) : path(UniqueTempPath()) {
  // Binary mode keeps Windows from turning "\n" into "\r\n"; the stream closes as the constructor
  // ends, so the bytes are on disk before a test opens the path.
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TTempFile::~TTempFile() {
  // With an error code, remove does not throw for a file that cannot be deleted, which in a
  // destructor would end the program.
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<THostBox>& HostBoxes() {
  static std::vector<THostBox> boxes;
  return boxes;
}

int RecordingHostMessageBox(char* text, char* caption, long flags) {
  HostBoxes().emplace_back(text, caption, flags);
  return 1;
}

std::string DataFile(std::string_view name) { return std::string(VELNOR_TEST_DATA "/") + std::string(name); }

std::vector<std::string> NotesFilesOfTheTests() {
  std::vector<std::string> files;
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(DataFile("")))
    if (entry.is_regular_file()) files.push_back(entry.path().string());
  for (std::string_view other : {"../../examples/example.adr", "../e2e/fixtures/edge.adr", "../dc/fixture-tree.adr"})
    files.push_back(DataFile(other));
  return files;
}

namespace {

// True when `name` matches `pattern`, where "*" stands for any run of
// characters and "?" for any one, as in GoogleTest's filters.
bool MatchesPattern(std::string_view name, std::string_view pattern) {
  if (pattern.empty()) return name.empty();
  // The star either stands for nothing or takes one character and stays: "ab" against "*b" drops
  // "a", then matches "b" with "b".
  if (pattern.front() == '*')
    return MatchesPattern(name, pattern.substr(1)) || (!name.empty() && MatchesPattern(name.substr(1), pattern));
  return !name.empty() && (pattern.front() == '?' || pattern.front() == name.front()) &&
         MatchesPattern(name.substr(1), pattern.substr(1));
}

// True when the running test is one of those that VELNOR_CODE_PAGE_FREE
// names (patterns joined by ":", as scripts/run-tests.sh reads them from
// tests/code-page-free.txt): tests that run in one code page only.
bool RunningTestIsCodePageFree() {
  const char* patterns = std::getenv("VELNOR_CODE_PAGE_FREE");
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  if (patterns == nullptr || test == nullptr) return false;
  const std::string name = std::string(test->test_suite_name()) + "." + test->name();
  for (std::string_view rest = patterns; !rest.empty();) {
    const std::size_t end = std::min(rest.find(':'), rest.size());
    if (MatchesPattern(name, rest.substr(0, end))) return true;
    // The last pattern has no ":" after it, so the step is capped at what remains: "A.*:B" drops 4
    // characters, then 1.
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return false;
}

}  // namespace

TCodePageScope::TCodePageScope(unsigned codePage)
    : previous(platform::AnsiCodePage()), active(platform::UseAnsiCodePage(codePage)) {
  if (RunningTestIsCodePageFree())
    ADD_FAILURE() << "tests/code-page-free.txt names this test, which chooses code page " << codePage
                  << ": it depends on the code page and must run in each";
}

TCodePageScope::~TCodePageScope() { platform::UseAnsiCodePage(previous); }
