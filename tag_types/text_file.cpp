// Sequential line reader for the notes file: block reads, then line cutting
// inside the block with memchr. A line that stands whole in the block and
// holds no stray CR is handed out in place; any other is put together.
#include "tag_types/text_file.h"

#include <cstring>

namespace {

constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr char kEndOfText = '\x1A';

void Forget(TTextFile& file) {
  file.next = file.filled = 0;
  file.blockOffset = file.lineOffset = 0;
  file.exhausted = file.failed = false;
  file.assembled.clear();
}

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

// Steps past the line's stop: a LF is consumed, a 0x1A stays unread, so
// that the text ends there.
void ConsumeStop(TTextFile& file, const char* stop) {
  file.next = static_cast<std::size_t>(stop - file.block.data());
  if (*stop == kLineFeed) ++file.next;
}

// The line in place, when it stands whole in the block with at most the CR
// of a CR LF inside.
bool TakeLineInPlace(TTextFile& file, std::string_view& line) {
  const char* begin = file.block.data() + file.next;
  const char* end = file.block.data() + file.filled;
  const char* stop = FindLineStop(begin, end);
  if (stop == end) return false;
  const char* lineEnd = stop;
  if (lineEnd > begin && lineEnd[-1] == kCarriageReturn) --lineEnd;
  if (std::memchr(begin, kCarriageReturn, lineEnd - begin) != nullptr) return false;
  line = std::string_view(begin, static_cast<std::size_t>(lineEnd - begin));
  ConsumeStop(file, stop);
  return true;
}

// The line put together from as many blocks as it spans.
bool AssembleLine(TTextFile& file, std::string_view& line) {
  file.assembled.clear();
  while (FillBlock(file)) {
    const char* begin = file.block.data() + file.next;
    const char* end = file.block.data() + file.filled;
    const char* stop = FindLineStop(begin, end);
    AppendWithoutCarriageReturns(file.assembled, begin, stop);
    if (stop == end) {
      file.next = file.filled;
      continue;
    }
    ConsumeStop(file, stop);
    break;
  }
  if (file.failed) file.assembled.clear();
  line = file.assembled;
  return !file.failed;
}

}  // namespace

bool OpenTextFile(TTextFile& file, const std::string& path, std::size_t blockSize) {
  CloseTextFile(file);
  platform::TFileHandle handle = platform::OpenFileForReading(path);
  if (handle == platform::kNoFile) return false;
  ReadTextThrough(file, handle, blockSize);
  file.ownsHandle = true;
  return true;
}

bool ReadTextThrough(TTextFile& file, platform::TFileHandle handle, std::size_t blockSize) {
  CloseTextFile(file);
  file.handle = handle;
  file.block.resize(blockSize);
  return platform::SeekFile(handle, 0);
}

void ReadTextFromMemory(TTextFile& file, std::vector<char> bytes, std::uint64_t offset) {
  CloseTextFile(file);
  file.filled = bytes.size();
  file.block = std::move(bytes);
  file.blockOffset = file.lineOffset = offset;
  file.exhausted = true;
}

void CloseTextFile(TTextFile& file) {
  if (file.ownsHandle) platform::CloseFile(file.handle);
  file.handle = platform::kNoFile;
  file.ownsHandle = false;
  Forget(file);
}

bool IsTextFileOpen(const TTextFile& file) { return file.handle != platform::kNoFile; }

bool ReadLine(TTextFile& file, std::string_view& line) {
  file.lineOffset = TextPosition(file);
  if (FillBlock(file) && TakeLineInPlace(file, line)) return true;
  return AssembleLine(file, line);
}

bool ReadLine(TTextFile& file, std::string& line) {
  std::string_view view;
  bool read = ReadLine(file, view);
  line.assign(view);
  return read;
}

bool AtEndOfFile(TTextFile& file) {
  return !FillBlock(file) || file.block[file.next] == kEndOfText;
}

std::uint64_t TextPosition(const TTextFile& file) { return file.blockOffset + file.next; }
