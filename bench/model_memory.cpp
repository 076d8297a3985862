// The model's memory, measured in a forked child as the peaks are.
#include "bench/model_memory.h"

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/host_calls.h"
#include "bench/tree_export.h"

namespace {

double AllocatedBytes() {
  struct mallinfo2 info = ::mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd);
}

struct TChildReport {
  bool ok = false;
  double firstListing = NAN;
  double everyFolder = NAN;
};

[[noreturn]] void RunChild(int pipe, const TBenchFile& file) {
  TChildReport report;
  UseNotes(file.path);
  double start = AllocatedBytes();
  bool listed = ListFolderW(u"\\") == file.manifest.rootEntries;
  report.firstListing = AllocatedBytes() - start;
  std::size_t entries = ListEveryFolder();
  report.everyFolder = AllocatedBytes() - start;
  report.ok = listed && entries == static_cast<std::size_t>(file.manifest.folders + file.manifest.notes);
  bool sent = ::write(pipe, &report, sizeof report) == static_cast<ssize_t>(sizeof report);
  ::_exit(sent ? 0 : 1);
}

}  // namespace

TModelMemory MeasureModelMemory(const TBenchFile& file) {
  TModelMemory memory;
  memory.entries = file.manifest.folders + file.manifest.notes;
  int pipe[2];
  if (::pipe(pipe) != 0) return memory;
  pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe[0]);
    RunChild(pipe[1], file);
  }
  ::close(pipe[1]);
  TChildReport report;
  bool received = child > 0 && ::read(pipe[0], &report, sizeof report) == static_cast<ssize_t>(sizeof report);
  ::close(pipe[0]);
  if (child > 0) ::waitpid(child, nullptr, 0);
  if (received && report.ok) {
    memory.firstListingBytes = report.firstListing;
    memory.everyFolderBytes = report.everyFolder;
  }
  return memory;
}
