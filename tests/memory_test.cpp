// What the plugin holds does not grow with a line: a run of NUL bytes or a
// text without line feeds outside any entry, or an address of megabytes,
// are read past or streamed. Each case runs in a child process whose address
// space may grow by a little only, so that holding such a line fails there.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "VELNOR_WFX/plugin_state.h"
#include "tests/plugin_fixture.h"

namespace {

// What a child may take beyond what it holds when it starts: blocks, the
// model of a few notes, a copy's buffers. Far less than the lines below.
constexpr std::size_t kRoom = 32 * 1024 * 1024;
constexpr std::uint64_t kMegabyte = 1024 * 1024;

std::size_t AddressSpaceInUse() {
  unsigned long pages = 0;
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
  std::fclose(statm);
  return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Runs `body` in a child whose address space may grow by kRoom; true when
// the child ran it to the end and it returned true.
bool RunsWithinRoom(const std::function<bool()>& body) {
  std::fflush(nullptr);
  pid_t child = fork();
  if (child == 0) {
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = AddressSpaceInUse() + kRoom;
    bool done = false;
    try {
      done = setrlimit(RLIMIT_AS, &limit) == 0 && body();
    } catch (...) {
      std::fprintf(stderr, "the child ran out of room\n");
    }
    std::fflush(nullptr);
    _exit(done ? 0 : 1);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A notes file made of pieces of text and runs of NUL bytes; a run is left
// a hole of the file where the file system keeps them.
struct TPiece {
  std::string text;
  std::uint64_t nulBytes = 0;  // after the text
};

struct TSparseNotes {
  explicit TSparseNotes(const std::vector<TPiece>& pieces) {
    int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::uint64_t at = 0;
    for (const TPiece& piece : pieces) {
      EXPECT_EQ(::pwrite(out, piece.text.data(), piece.text.size(), static_cast<off_t>(at)),
                static_cast<ssize_t>(piece.text.size()));
      at += piece.text.size() + piece.nulBytes;
    }
    EXPECT_EQ(::ftruncate(out, static_cast<off_t>(at)), 0);
    ::close(out);
  }
  ~TSparseNotes() { std::remove(path.c_str()); }
  std::string path = UniqueTempPath();
};

// The notes listed through the Unicode entry points, as the child sees them.
bool ListsTheseNotes(const std::string& notesPath, const std::vector<std::string>& notes) {
  PointPluginAt(notesPath);
  std::vector<std::string> listed = ListTree(true).notes, wanted = notes;
  std::sort(listed.begin(), listed.end());
  std::sort(wanted.begin(), wanted.end());
  if (listed == wanted) return true;
  std::fprintf(stderr, "listed %zu notes, not %zu\n", listed.size(), notes.size());
  return false;
}

// Runs of NUL bytes in the header, between entries and after a folder's
// end: lines of no entry, each far longer than the room.
TEST(Memory, RunsOfNulBytesOutsideEntries) {
  const std::uint64_t run = 128 * kMegabyte;
  TSparseNotes notes({
      {"Opera Hotlist version 2.0\n", run},
      {"\n" + NoteEntry("First", 1) + NoteEntry("Second", 2), run},
      {"\n" + FolderEntry("Folder", 3) + NoteEntry("Inside", 4) + "-\n", run},
      {"\n\n" + NoteEntry("Last", 5)},
  });
  EXPECT_TRUE(RunsWithinRoom([&] {
    return ListsTheseNotes(notes.path, {"\\First", "\\Second", "\\Last", "\\Folder\\Inside"});
  }));
}

// A text whose lines end in CRs alone is one line without them.
TEST(Memory, LinesThatEndInCarriageReturnsOnly) {
  std::string crLines;
  for (int line = 0; crLines.size() < 64 * kMegabyte; ++line) crLines += "line " + std::to_string(line) + "\r";
  TTempFile notes("Opera Hotlist version 2.0\n" + crLines + "\n\n" + NoteEntry("After", 1) + crLines + "\n" +
                  NoteEntry("Last", 2));
  crLines.clear();
  crLines.shrink_to_fit();
  EXPECT_TRUE(RunsWithinRoom([&] { return ListsTheseNotes(notes.path, {"\\After", "\\Last"}); }));
}

// A field line of a kind the plugin does not read, and an address, of far
// more than the room: listed, and copied with the whole address in front.
TEST(Memory, LongFieldLinesAndAddresses) {
  const std::uint64_t run = 48 * kMegabyte;
  TSparseNotes notes({
      {"Opera Hotlist version 2.0\n\n#NOTE\n\tID=1\n\tNAME=Described\n\tDESCRIPTION=", run},
      {"\n\n#NOTE\n\tID=2\n\tNAME=Addressed\n\tURL=data:", run},
      {"\n\n"},
  });
  TTempFile local("");
  std::remove(local.path.c_str());
  EXPECT_TRUE(RunsWithinRoom([&] {
    if (!ListsTheseNotes(notes.path, {"\\Described", "\\Addressed"})) return false;
    PutSettingsInForce({.notesPath = notes.path, .noteExtension = u"", .header = TNoteHeader::Yaml});
    return GetFile("\\Addressed", local.path) == kFileOk;
  }));
  std::ifstream copy(local.path, std::ios::binary | std::ios::ate);
  const std::uint64_t escapedRun = 2 * run;  // each NUL byte is written "\0"
  EXPECT_EQ(static_cast<std::uint64_t>(copy.tellg()),
            std::string("---\r\ntitle: \"Addressed\"\r\nsource: \"data:\"\r\n---\r\n\r\nAddressed\r\n").size() +
                escapedRun);
}

}  // namespace
