// Where the readers of the notes file take their bytes from, a block at a
// time: the notes file itself, or bytes in memory (an entry read whole at
// its place, or a text that a test hands over). The readers of the format
// know only this record, so that any source of blocks feeds them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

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
