// Writes a synthetic notes file and, beside it, its manifest (FILE.manifest)
// that tells the benchmarks what the file holds; --dense makes its notes as
// many and as short as in real files. With --one-note it writes a file of a
// single note of that many bytes instead, and no manifest.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "generator/notes_generator.h"

namespace {

// Turns the command line into options, then takes one of two paths: WriteOneNote for a single
// note, or GenerateNotes for a folder tree and its manifest. Both stream the generator's pieces
// through a callback into a file that WriteFile opens and closes. The manifest is formatted from
// the summary GenerateNotes returns, so it has to come second. The exit status is 2 for a bad
// command line, 1 for a failed write and 0 otherwise.
int Usage() {
  std::fprintf(stderr,
               "usage: generate_notes [--seed N] [--big-folder-notes N] [--dense] --size BYTES OUTPUT\n"
               "       generate_notes [--seed N] --one-note russian|english --size BYTES OUTPUT\n");
  return 2;
}

std::optional<TOneNoteScript> ScriptNamed(std::string_view name) {
  if (name == "russian") return TOneNoteScript::Russian;
  if (name == "english") return TOneNoteScript::English;
  return std::nullopt;
}

// Closes the file even when `write` fails. The result of fclose counts too, since buffered bytes
// may reach the disk, and fail, only there.
bool WriteFile(const std::string& path, const std::function<bool(std::FILE*)>& write) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool written = write(file);
  return std::fclose(file) == 0 && written;
}

int WriteOneNote(const TOneNoteOptions& options, const std::string& output) {
  std::uint64_t bytes = 0;
  bool written = WriteFile(output, [&](std::FILE* file) {
    bool ok = true;
    // The sink returns nothing, so it cannot stop the generator: after a short write `ok` stays
    // false and later pieces are dropped.
    bytes = GenerateOneNote(options, [&](std::string_view piece) {
      ok = ok && std::fwrite(piece.data(), 1, piece.size(), file) == piece.size();
    });
    return ok;
  });
  if (!written) {
    std::fprintf(stderr, "generate_notes: cannot write %s\n", output.c_str());
    return 1;
  }
  std::printf("%s: %llu bytes, one note\n", output.c_str(), static_cast<unsigned long long>(bytes));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  TGeneratorOptions options;
  std::optional<TOneNoteScript> oneNote;
  std::string output;
  bool sized = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // An option missing its value matches no branch below and ends in Usage.
    bool hasValue = i + 1 < argc;
    if (arg == "--seed" && hasValue) {
      options.seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (arg == "--size" && hasValue) {
      options.targetBytes = std::strtoull(argv[++i], nullptr, 10);
      // Text that is not a number parses as 0, so it is refused like a missing --size.
      sized = options.targetBytes > 0;
    } else if (arg == "--big-folder-notes" && hasValue) {
      options.bigFolderNotes = std::atoi(argv[++i]);
    } else if (arg == "--dense") {
      options.dense = true;
    } else if (arg == "--one-note" && hasValue) {
      if (!(oneNote = ScriptNamed(argv[++i]))) return Usage();
    } else if (output.empty() && !arg.starts_with("--")) {
      // Only the first plain argument is taken; a second one ends in Usage.
      output = arg;
    } else {
      return Usage();
    }
  }
  if (output.empty() || !sized || options.bigFolderNotes < 1) return Usage();
  if (oneNote) return WriteOneNote({options.seed, options.targetBytes, *oneNote}, output);

  TGeneratedNotes notes;
  bool written = WriteFile(output, [&](std::FILE* file) {
    bool ok = true;
    notes = GenerateNotes(options, [&](std::string_view piece) {
      ok = ok && std::fwrite(piece.data(), 1, piece.size(), file) == piece.size();
    });
    return ok;
  });
  std::string manifest = FormatManifest(notes);
  // After a failed notes file the manifest is not attempted.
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
