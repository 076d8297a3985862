// Synthetic notes files of realistic shape for the benchmarks and the tests:
// folders, notes of 50 bytes to 20 KB in ASCII and Cyrillic text with U+0002
// line breaks, separators, and the fields real files carry. The output
// depends on the seed alone, so every size can be made again at will.
// Dense files hold as many notes per megabyte as real ones (about 2,000):
// their note, title, line and address lengths follow those measured on a
// real notes file, with Chinese and Japanese text beside the Latin and
// Cyrillic, and about 22 notes to a folder.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct TGeneratorOptions {
  std::uint64_t seed = 1;
  std::uint64_t targetBytes = 1'000'000;  // the file ends at the first entry past this size
  int bigFolderNotes = 1000;              // notes of the one large folder, with distinct first lines
  bool dense = false;                     // notes as short and as many as in real files
};

inline constexpr int kGeneratedMaxDepth = 6;

// What a generated file holds and where the benchmarks find their targets.
// Paths are folder names as stored (UTF-8), each after a "\"; the root is "\".
struct TGeneratedNotes {
  std::string shape = "sparse";  // or "dense" (TGeneratorOptions::dense)
  std::uint64_t bytes = 0;
  int folders = 0;
  int notes = 0;
  int separators = 0;
  int rootEntries = 0;  // folders and notes directly at the root
  std::string bigFolder;
  int bigFolderEntries = 0;
  std::uint64_t bigFolderOffset = 0;  // byte offset of its "#FOLDER" line
  std::string lastFolder;             // the folder whose "#FOLDER" line comes last
  int lastFolderEntries = 0;
  std::string deepestFolder;          // the one folder at kGeneratedMaxDepth, a quarter into the file
  int deepestFolderEntries = 0;
  std::uint64_t deepestFolderOffset = 0;
  std::string lastNoteFolder;         // the folder of the file's last note
  std::string lastNoteFirstLine;      // its text up to the first U+0002
};

// Writes one notes file through `sink`, piece by piece, and tells what it holds.
TGeneratedNotes GenerateNotes(const TGeneratorOptions& options,
                              const std::function<void(std::string_view)>& sink);

// A notes file of one note at the root, whose text is `noteBytes` bytes long
// (a little less, cut on a character boundary): the largest note a download
// has to stream. Russian text is Cyrillic words with now and then a link;
// English text is ASCII only.
enum class TOneNoteScript { English, Russian };
struct TOneNoteOptions {
  std::uint64_t seed = 1;
  std::size_t noteBytes = 1'000'000;
  TOneNoteScript script = TOneNoteScript::Russian;
};

// Writes that file through `sink` and returns its size in bytes.
std::uint64_t GenerateOneNote(const TOneNoteOptions& options, const std::function<void(std::string_view)>& sink);

// The summary as "key=value" lines, and back; false when a key is missing.
std::string FormatManifest(const TGeneratedNotes& notes);
bool ParseManifest(std::string_view text, TGeneratedNotes& notes);
