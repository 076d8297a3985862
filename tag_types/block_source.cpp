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
            if (at < startsAt || at - startsAt >= bytes.size()) return 0;
            std::size_t from = static_cast<std::size_t>(at - startsAt);
            std::size_t count = std::min(size, bytes.size() - from);
            std::memcpy(buffer, bytes.data() + from, count);
            return static_cast<std::ptrdiff_t>(count);
          },
          blockSize};
}
