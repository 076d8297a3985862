// velnor_profile_run: one operation of the benchmarks, repeated, and nothing
// else, for a profiler (perf record, valgrind --tool=callgrind) to look at.
//
// usage: velnor_profile_run list_first|export|model NOTES-FILE WORK-DIR [TIMES]
// list_first: the first listing of the root from a fresh state (the model
//   read), TIMES times (default 20);
// export: the whole-tree export as Double Commander does it, from a fresh
//   state, into WORK-DIR/export, emptied before each time (default 1);
// model: the bytes of model kept per entry after the first listing and after
//   every folder has been listed, each measured once in a forked child.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bench/host_calls.h"
#include "bench/peak_memory.h"
#include "bench/tree_export.h"

namespace {

// What the benchmark's model rows measure, for one file and at once.
int PrintModelMemory(const std::string& notes) {
  UseNotes(notes);
  if (ListFolderW(u"\\") <= 0) return 1;
  auto entries = static_cast<double>(ListEveryFolder());
  auto fresh = [&] { return UseNotes(notes), true; };
  auto listRoot = [] { return ListFolderW(u"\\") > 0; };
  auto listEveryFolder = [&] { return listRoot() && ListEveryFolder() > 0; };
  TPeak first = MeasurePeak(fresh, listRoot), every = MeasurePeak(fresh, listEveryFolder);
  std::printf("%.0f entries; model bytes per entry: %.1f after the first listing, %.1f after every folder listed; "
              "peak RSS of the first listing %.1f MB\n",
              entries, first.keptMB * kMegabyte / entries, every.keptMB * kMegabyte / entries, first.peakMB);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: velnor_profile_run list_first|export|model NOTES-FILE WORK-DIR [TIMES]\n");
    return 2;
  }
  std::string_view operation = argv[1];
  std::string notes = argv[2], target = std::string(argv[3]) + "/export";
  if (operation == "model") return PrintModelMemory(notes);
  int times = argc > 4 ? std::atoi(argv[4]) : operation == "export" ? 1 : 20;
  for (int time = 0; time < times; ++time) {
    UseNotes(notes);
    if (operation == "list_first") {
      if (ListFolderW(u"\\") <= 0) return 1;
    } else if (operation == "export") {
      TLinuxHostCodePage codePage;
      TExportCount count;
      if (!MakeEmptyFolder(target) || !ExportTree(target, count)) return 1;
    } else {
      return 2;
    }
  }
  return 0;
}
