// The model's memory, measured in forked children as the peaks are.
#include "bench/model_memory.h"

#include "bench/host_calls.h"
#include "bench/peak_memory.h"
#include "bench/tree_export.h"

TModelMemory MeasureModelMemory(const TBenchFile& file) {
  TModelMemory memory;
  memory.entries = file.manifest.folders + file.manifest.notes;
  // UseNotes returns nothing, so the comma supplies the true that tells MeasurePeak the setup
  // succeeded.
  auto fresh = [&] { return UseNotes(file.path), true; };
  auto listRoot = [&] { return ListFolderW(u"\\") == file.manifest.rootEntries; };
  auto listEveryFolder = [&] {
    return listRoot() && ListEveryFolder() == static_cast<std::size_t>(memory.entries);
  };
  // A failed child leaves keptMB as NAN, which the multiplication carries into the result.
  memory.firstListingBytes = MeasurePeak(fresh, listRoot).keptMB * kMegabyte;
  memory.everyFolderBytes = MeasurePeak(fresh, listEveryFolder).keptMB * kMegabyte;
  return memory;
}
