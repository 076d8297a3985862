// Prints the folder tree of a notes file: folders in brackets, notes by their
// first line, indented by depth. Names are printed as stored (UTF-8).
#include <cstdio>
#include <string>

#include "tag_types/records.h"

namespace {

// The indent is an empty string padded to a width of depth * 2: depth 3 gives six spaces, depth 0
// none.
void PrintIndented(int depth, const std::string& text) {
  std::printf("%*s%s\n", depth * 2, "", text.c_str());
}

// Without a '\x02', find gives npos and substr returns the whole text.
std::string FirstLine(const std::string& noteText) { return noteText.substr(0, noteText.find('\x02')); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: print_tree NOTES-FILE\n");
    return 2;
  }
  TTextFile file;
  std::string currentLine;
  if (!OpenTextFile(file, argv[1]) || !SkipToFirstEntry(file, currentLine)) {
    std::fprintf(stderr, "print_tree: %s holds no entries or cannot be read\n", argv[1]);
    return 1;
  }
  int depth = 0;
  bool ok = true;
  while (ok && !AtEndOfFile(file)) {
    if (currentLine == kFolderLine) {
      TOperaNoteDir folder;
      ok = ReadFolderRecord(file, currentLine, folder);
      // The postfix increment prints the folder at its own depth and puts its entries one level
      // deeper.
      PrintIndented(depth++, "[" + folder.NAME + "]");
    } else if (currentLine == kNoteLine) {
      TOperaNoteEntry note;
      ok = ReadNoteRecord(file, currentLine, note);
      PrintIndented(depth, FirstLine(note.NAME));
    } else if (currentLine == kFolderEndLine && depth > 0) {
      --depth;
    }
    // After a failed record no further line is read, and ok stays false to end the loop.
    ok = ok && ReadLine(file, currentLine);
  }
  CloseTextFile(file);
  if (!ok) std::fprintf(stderr, "print_tree: %s is malformed or unreadable\n", argv[1]);
  return ok ? 0 : 1;
}
