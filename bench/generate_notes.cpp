// Writes a synthetic notes file and, beside it, its manifest (FILE.manifest)
// that tells the benchmarks what the file holds.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bench/notes_generator.h"

namespace {

// Returns the exit code, so that main can end with "return Usage()".
int Usage() {
  std::fprintf(stderr, "usage: generate_notes [--seed N] [--big-folder-notes N] --size BYTES OUTPUT\n");
  return 2;
}

bool WriteFile(const std::string& path, const std::function<bool(std::FILE*)>& write) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool written = write(file);
  // The file is closed whether or not the write succeeded, and the result of fclose counts,
  // because buffered bytes may reach the disk only then.
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  TGeneratorOptions options;
  std::string output;
  bool sized = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // An option given last without its value matches no branch above the final one and ends in
    // Usage, as does a second output name.
    bool hasValue = i + 1 < argc;
    if (arg == "--seed" && hasValue) {
      options.seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (arg == "--size" && hasValue) {
      options.targetBytes = std::strtoull(argv[++i], nullptr, 10);
      // strtoull gives 0 for text that is no number, so such a size is refused like a missing one.
      sized = options.targetBytes > 0;
    } else if (arg == "--big-folder-notes" && hasValue) {
      options.bigFolderNotes = std::atoi(argv[++i]);
    } else if (output.empty() && !arg.starts_with("--")) {
      output = arg;
    } else {
      return Usage();
    }
  }
  if (output.empty() || !sized || options.bigFolderNotes < 1) return Usage();

  TGeneratedNotes notes;
  bool written = WriteFile(output, [&](std::FILE* file) {
    bool ok = true;
    notes = GenerateNotes(options, [&](std::string_view piece) {
      // After the first failed write the remaining pieces are skipped; the generator still runs to
      // its end.
      ok = ok && std::fwrite(piece.data(), 1, piece.size(), file) == piece.size();
    });
    return ok;
  });
  std::string manifest = FormatManifest(notes);
  // The manifest is written only after the notes file is complete.
  written = written && WriteFile(output + ".manifest", [&](std::FILE* file) {
              return std::fwrite(manifest.data(), 1, manifest.size(), file) == manifest.size();
            });
  if (!written) {
    std::fprintf(stderr, "generate_notes: cannot write %s\n", output.c_str());
    return 1;
  }
  std::printf("%s: %llu bytes, %d folders, %d notes, %d separators\n", output.c_str(),
              static_cast<unsigned long long>(notes.bytes), notes.folders, notes.notes, notes.separators);
  return 0;
}
