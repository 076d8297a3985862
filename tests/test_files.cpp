#include "tests/test_files.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/platform.h"

std::string UniqueTempPath() {
  static std::atomic<unsigned> counter{0};
  static const unsigned run = std::random_device{}();
  std::string name = "velnor-test-" + std::to_string(run) + "-" + std::to_string(counter++);
  return (std::filesystem::temp_directory_path() / name).string();
}

TTempFile::TTempFile(std::string_view bytes) : path(UniqueTempPath()) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TTempFile::~TTempFile() {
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

TCodePageScope::TCodePageScope(unsigned codePage)
    : previous(platform::AnsiCodePage()), active(platform::UseAnsiCodePage(codePage)) {}

TCodePageScope::~TCodePageScope() { platform::UseAnsiCodePage(previous); }
