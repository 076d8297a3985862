// velnor_copy_bench: the copies of bench/copy_turns.h as a Windows program,
// which `make bench` runs under Wine. It links the plugin's code as the unit
// tests do, points it at a notes file, and measures the copies of the folder
// holding the most notes into each folder it is given.
//
// usage: velnor_copy_bench NOTES-FILE ROUNDS LABEL=FOLDER...
// Prints one line per folder: "copies LABEL NOTES" and the real and CPU
// milliseconds of the plugin's new copy, the new writes, the plugin's copy
// over existing files, the writes in place and the writes beside the old
// files moved over them.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "VELNOR_WFX/plugin_state.h"
#include "bench/copy_turns.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: velnor_copy_bench NOTES-FILE ROUNDS LABEL=FOLDER...\n");
    return 2;
  }
  PutSettingsInForce({.notesPath = argv[1], .noteExtension = u".txt"});
  std::u16string folder = FolderWithMostNotes();
  int rounds = std::atoi(argv[2]);
  for (int i = 3; i < argc; ++i) {
    std::string place = argv[i];
    std::size_t equals = place.find('=');
    if (equals == std::string::npos) return 2;
    TCopyMeasures measures;
    if (!MeasureCopies(folder, place.substr(equals + 1), rounds, measures)) return 1;
    std::printf("copies %s %zu", place.substr(0, equals).c_str(), measures.notes);
    for (const TCopyTiming& timing :
         {measures.pluginNew, measures.writeNew, measures.pluginOver, measures.writeInPlace, measures.writeBeside})
      std::printf(" %.3f %.3f", timing.realMs, timing.cpuMs);
    std::printf("\n");
  }
  return 0;
}
