// Sequential line reader for the notes file: block reads, then line cutting
// inside the block with memchr.
#include "tag_types/text_file.h"

#include <cstring>

namespace {

constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr char kEndOfText = '\x1A';

// Makes sure an unread byte is in the block; false when none is left.
bool FillBlock(TTextFile& file) {
  if (file.next < file.filled) return true;
  if (file.exhausted || file.failed || file.handle == platform::kNoFile) return false;
  std::ptrdiff_t count = platform::ReadFileBlock(file.handle, file.block.data(), file.block.size());
  file.blockOffset += file.filled;
  file.next = 0;
  file.filled = count > 0 ? static_cast<std::size_t>(count) : 0;
  if (count < 0) file.failed = true;
  if (count == 0) file.exhausted = true;
  return count > 0;
}

// First LF or 0x1A in [begin, end), or end.
const char* FindLineStop(const char* begin, const char* end) {
  auto* lineFeed = static_cast<const char*>(std::memchr(begin, kLineFeed, end - begin));
  const char* limit = lineFeed ? lineFeed : end;
  auto* endOfText = static_cast<const char*>(std::memchr(begin, kEndOfText, limit - begin));
  return endOfText ? endOfText : limit;
}

// Appends [begin, end) to `line` with every CR left out.
void AppendWithoutCarriageReturns(std::string& line, const char* begin, const char* end) {
  while (begin < end) {
    auto* carriageReturn = static_cast<const char*>(std::memchr(begin, kCarriageReturn, end - begin));
    const char* pieceEnd = carriageReturn ? carriageReturn : end;
    line.append(begin, pieceEnd);
    begin = carriageReturn ? carriageReturn + 1 : end;
  }
}

}  // namespace

bool OpenTextFile(TTextFile& file, const std::string& path, std::size_t blockSize) {
  CloseTextFile(file);
  file.handle = platform::OpenFileForReading(path);
  if (file.handle == platform::kNoFile) return false;
  file.block.resize(blockSize);
  return true;
}

bool SeekTextFile(TTextFile& file, std::uint64_t offset) {
  file.next = file.filled = 0;
  file.blockOffset = file.lineOffset = offset;
  file.exhausted = false;
  return !file.failed && platform::SeekFile(file.handle, offset);
}

void CloseTextFile(TTextFile& file) {
  platform::CloseFile(file.handle);
  file.handle = platform::kNoFile;
  file.next = file.filled = 0;
  file.blockOffset = file.lineOffset = 0;
  file.exhausted = file.failed = false;
}

bool IsTextFileOpen(const TTextFile& file) { return file.handle != platform::kNoFile; }

bool ReadLine(TTextFile& file, std::string& line) {
  line.clear();
  file.lineOffset = file.blockOffset + file.next;
  while (FillBlock(file)) {
    const char* begin = file.block.data() + file.next;
    const char* end = file.block.data() + file.filled;
    const char* stop = FindLineStop(begin, end);
    AppendWithoutCarriageReturns(line, begin, stop);
    file.next = static_cast<std::size_t>(stop - file.block.data());
    if (stop == end) continue;
    if (*stop == kLineFeed) ++file.next;  // a 0x1A stays unread: the file ends there
    return true;
  }
  if (file.failed) line.clear();
  return !file.failed;
}

bool AtEndOfFile(TTextFile& file) {
  return !FillBlock(file) || file.block[file.next] == kEndOfText;
}
