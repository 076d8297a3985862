// A notes file past 4 GiB whose titles alone take more than 4 GiB: what
// stands past that mark is named, listed and copied as it is, and its
// address read at its place. The file is written for the test (4.5 GB) and
// the model holds its titles, so the test runs only where the disk and the
// memory have room for both.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

#include "tests/plugin_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kGigabyte = 1024ull * 1024 * 1024;

std::uint64_t AvailableMemory() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  std::uint64_t kilobytes = 0;
  while (meminfo >> key >> kilobytes) {
    if (key == "MemAvailable:") return kilobytes * 1024;
    meminfo.ignore(64, '\n');
  }
  return 0;
}

// A folder of notes whose titles (1 KB, as much as a shown name holds) add
// up to more than 4 GiB, then a folder and a note with a title and an
// address of their own.
std::uint64_t WriteLargeNotesFile(const std::string& path, std::uint64_t textBytes) {
  const std::string bulkNote =
      "#NOTE\n\tID=9\n\tNAME=" + std::string(1024, 'x') + "\n\tURL=" + std::string(64, 'u') + "\n\n";
  std::string block;
  while (block.size() < 8 * 1024 * 1024) block += bulkNote;
  const std::uint64_t notesPerBlock = block.size() / bulkNote.size();
  std::ofstream out(path, std::ios::binary);
  out << NotesFile("") << FolderEntry("Bulk", 1);
  for (std::uint64_t texts = 0; texts < textBytes; texts += notesPerBlock * 1024) out << block;
  out << kFolderEnd << FolderEntry("Far folder", 2)
      << "#NOTE\n\tID=3\n\tNAME=Far note\x02\x02text\n\tURL=https://far.example/\n\tCREATED=1301917631\n\n"
      << kFolderEnd;
  return static_cast<std::uint64_t>(out.tellp());
}

TEST(LargeFile, TitlesPast4GiB) {
  const std::uint64_t textBytes = 4 * kGigabyte + 64 * 1024 * 1024;
  const fs::path folder = fs::temp_directory_path();
  if (fs::space(folder).available < textBytes + 2 * kGigabyte || AvailableMemory() < 3 * textBytes)
    GTEST_SKIP() << "needs 6.1 GB free in " << folder.string() << " and 12.2 GB of free memory";
  TTempFile notes("");
  ASSERT_GT(WriteLargeNotesFile(notes.path, textBytes), textBytes);
  PointPluginAt(notes.path, u".txt");
  EXPECT_EQ(ListFolder("\\"), (TEntries{Dir("Bulk"), Dir("Far folder")}));
  EXPECT_EQ(ListFolder("\\Far folder"), (TEntries{File(3, "Far note.txt")}));
  EXPECT_EQ(Download("\\Far folder\\Far note.txt"), "Far note\r\ntext\r\n");
  std::string remote = "\\Far folder\\Far note.txt", url(64, '\0');
  EXPECT_EQ(FsContentGetValue(remote.data(), 0, 0, url.data(), static_cast<int>(url.size()), 0), kFieldTypeText);
  EXPECT_STREQ(url.c_str(), "https://far.example/");
  PointPluginAtNothing();
}

}  // namespace
