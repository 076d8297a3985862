// Sources of blocks: a file read at an offset, or bytes in memory.
#include "tag_types/block_source.h"

#include <algorithm>
#include <cstring>

TBlockSource BlocksOfFile(platform::TFileHandle file, std::size_t blockSize) {
  return {[file](std::uint64_t at, char* buffer, std::size_t size) {
            return platform::ReadFileBlockAt(file, at, buffer, size);
          },
          blockSize};
}

TBlockSource BlocksInMemory(std::string_view bytes, std::uint64_t startsAt, std::size_t blockSize) {
  return {[bytes, startsAt](std::uint64_t at, char* buffer, std::size_t size) -> std::ptrdiff_t {
            // The test for `at < startsAt` comes first, so the subtraction cannot wrap. With 10
            // bytes from 100 on, a read of 8 at 107 copies 3, and one at 110 returns 0.
            if (at < startsAt || at - startsAt >= bytes.size()) return 0;
            std::size_t from = static_cast<std::size_t>(at - startsAt);
            std::size_t count = std::min(size, bytes.size() - from);
            std::memcpy(buffer, bytes.data() + from, count);
            return static_cast<std::ptrdiff_t>(count);
          },
          blockSize};
}

namespace {

// Reads the window of `file` that starts at `at`.
bool ReadWindow(platform::TFileHandle file, std::uint64_t at, TReadAhead& window) {
  // Emptied before the read overwrites the bytes: after a failure the window then matches no
  // position, whatever `file` and `offset` still say.
  window.filled = 0;
  window.bytes.resize(kReadAheadSize);
  std::ptrdiff_t count = platform::ReadFileBlockAt(file, at, window.bytes.data(), window.bytes.size());
  if (count < 0) return false;
  window.file = file;
  window.offset = at;
  window.filled = static_cast<std::size_t>(count);
  return true;
}

std::ptrdiff_t ReadThroughWindow(platform::TFileHandle file, TReadAhead& window, std::uint64_t at, char* buffer,
                                 std::size_t size) {
  // A window with `filled` 0 matches nothing, so setting that alone empties it.
  bool inWindow = window.file == file && at >= window.offset && at - window.offset < window.filled;
  if (!inWindow) {
    // The window is left as it was, so later small reads within it are still served.
    if (size >= kReadAheadSize) return platform::ReadFileBlockAt(file, at, buffer, size);
    if (!ReadWindow(file, at, window)) return -1;
    if (window.filled == 0) return 0;
  }
  auto from = static_cast<std::size_t>(at - window.offset);
  // A read across the window's end comes back short: with 65536 bytes held from 1000 on, 4096
  // asked at 66000 give 536, and a small read at 66536 then refills the window.
  std::size_t count = std::min(size, window.filled - from);
  std::memcpy(buffer, window.bytes.data() + from, count);
  return static_cast<std::ptrdiff_t>(count);
}

}  // namespace

TBlockSource BlocksOfFileReadAhead(platform::TFileHandle file, TReadAhead& window, std::size_t blockSize) {
  return {[file, &window](std::uint64_t at, char* buffer, std::size_t size) {
            return ReadThroughWindow(file, window, at, buffer, size);
          },
          blockSize};
}
