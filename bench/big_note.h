// The memory a download of one big note needs: a notes file holding a single
// note of tens of megabytes, downloaded through either set of entry points.
// The host's code page here is 1252, as on a Western system: Cyrillic text
// does not fit it, so the Unicode download writes it as UTF-8, while the
// ANSI one writes "?" for each letter; English text is written in the code
// page by both.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/measures.h"

inline constexpr unsigned kBigNoteCodePage = 1252;

struct TBigNoteDownload {
  bool unicode = false;        // FsGetFileW, else FsGetFile
  std::string writtenAs;       // "UTF-8" or "code page 1252"
  std::uint64_t writtenBytes = 0;
  TPeak download;              // the model read before, as by the listing that showed the note
};

struct TBigNoteFile {
  std::string path;
  std::string label;           // "50 MB note, Cyrillic"
  std::uint64_t noteBytes = 0; // the note's text as stored
  TPeak firstListing;          // the model read and the root listed; `keptMB` is what the model keeps
  std::vector<TBigNoteDownload> downloads;
};

// Measures `file.path`, each run in a forked child; downloads go to `workDir`.
// False (with the reason on stderr) when the file does not hold one note
// or a download fails.
bool MeasureBigNote(TBigNoteFile& file, const std::string& workDir);
