// Where the readers of the notes file take their bytes from, a block at a
// time: the notes file itself, or bytes in memory (an entry read whole at
// its place, or a text that a test hands over). The readers of the format
// know only this record, so that any source of blocks feeds them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/platform.h"

// Fills `buffer` with up to `size` bytes of the source from byte `at` on;
// returns the count, 0 when no byte stands there, -1 when reading fails.
using TFillBlock = std::function<std::ptrdiff_t(std::uint64_t at, char* buffer, std::size_t size)>;

struct TBlockSource {
  TFillBlock fill;
  std::size_t blockSize = 0;  // the bytes a reader asks for at a time; 0: the readers' default
};

// The open file `file`, which must stay open while the source is read.
TBlockSource BlocksOfFile(platform::TFileHandle file, std::size_t blockSize = 0);

// `bytes`, as a file holds them from byte `startsAt` on; they must outlive
// the source. Nothing stands before `startsAt` or after them.
TBlockSource BlocksInMemory(std::string_view bytes, std::uint64_t startsAt = 0, std::size_t blockSize = 0);

// The bytes last read ahead from a file, kept between reads: entries that
// stand near each other (a folder's notes) then cost one read of the file.
// Whoever keeps it empties it whenever the file it was read from may no
// longer be the one read next, or may have changed.
struct TReadAhead {
  platform::TFileHandle file = platform::kNoFile;  // what `bytes` were read from
  std::uint64_t offset = 0;                        // where they stand in it
  std::vector<char> bytes;                         // room for kReadAheadSize; `filled` of them hold the file's
  std::size_t filled = 0;
};

inline constexpr std::size_t kReadAheadSize = 64 * 1024;

// The open file `file` read through `window`: a read that starts within the
// window is served from it; another read of less than kReadAheadSize reads
// the window anew from where it starts; a larger one reads the file alone.
// `window` must outlive the source.
TBlockSource BlocksOfFileReadAhead(platform::TFileHandle file, TReadAhead& window, std::size_t blockSize = 0);
