// Sequential line reader for the notes file: block reads, then line cutting
// inside the block with memchr. A block ends at its first 0x1A, and the text
// with it. A line that stands whole in the block and holds no stray CR is
// handed out in place; any other is put together. Only the part of a line a
// reader keeps is looked at for CRs.
//
// Each ReadLine ends by making sure an unread byte is in the block, if any is
// left: end of file is then known without reading. Blocks are read into two
// buffers in turn, so the block that the line just handed out points into is
// kept whole while that read fills the other.
#include "tag_types/text_file.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/hook_points.h"

namespace {

constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr char kEndOfText = '\x1A';

void Forget(TTextFile& file) {
  file.next = file.filled = 0;
  file.carriageReturnsFrom = file.nextCarriageReturn = 0;
  file.blockOffset = file.lineOffset = 0;
  file.exhausted = file.failed = false;
  file.assembled.clear();
}

// Nothing behind a 0x1A is ever read: the block, and the text, end there.
void EndAtEndOfText(TTextFile& file) {
  auto* endOfText = static_cast<const char*>(std::memchr(file.block.data(), kEndOfText, file.filled));
  if (endOfText == nullptr) return;
  file.filled = static_cast<std::size_t>(endOfText - file.block.data());
  file.exhausted = true;
}

bool NothingLeftToRead(const TTextFile& file) { return file.exhausted || file.failed || !file.source.fill; }

// Reads the next block, the one read before staying whole as `previous`;
// false when no byte is left.
bool ReadNextBlock(TTextFile& file) {
  if (NothingLeftToRead(file)) return false;
  std::swap(file.block, file.previous);
  ++file.blocksRead;
  file.blockOffset += file.filled;
  std::ptrdiff_t count = file.source.fill(file.blockOffset, file.block.data(), file.block.size());
  file.next = 0;
  file.filled = count > 0 ? static_cast<std::size_t>(count) : 0;
  if (count < 0) file.failed = true;
  if (count == 0) file.exhausted = true;
  EndAtEndOfText(file);
  file.carriageReturnsFrom = 0;
  file.nextCarriageReturn = CarriageReturnFrom(file, 0);
  return file.filled > 0;
}

// Makes sure an unread byte is in the block; false when none is left. Most
// calls find one there: they cost a comparison.
inline bool FillBlock(TTextFile& file) { return file.next < file.filled || ReadNextBlock(file); }

// First LF in [begin, end), or end.
const char* FindLineStop(const char* begin, const char* end) {
  auto* lineFeed = static_cast<const char*>(std::memchr(begin, kLineFeed, end - begin));
  return lineFeed ? lineFeed : end;
}

// Hands the pieces of [begin, end) between its CRs to `take`, none empty
// and none longer than `step`: CRs are looked for no further than a step
// past the piece that `take` returns false for. False when it does.
template <typename TTake>
bool ForEachPieceWithoutCarriageReturns(const char* begin, const char* end, TTake take,
                                        std::size_t step = std::string_view::npos) {
  while (begin < end) {
    const char* scanEnd = begin + std::min(static_cast<std::size_t>(end - begin), step);
    auto* carriageReturn = static_cast<const char*>(std::memchr(begin, kCarriageReturn, scanEnd - begin));
    const char* pieceEnd = carriageReturn ? carriageReturn : scanEnd;
    if (pieceEnd > begin && !take(std::string_view(begin, static_cast<std::size_t>(pieceEnd - begin)))) return false;
    begin = carriageReturn ? carriageReturn + 1 : scanEnd;
  }
  return true;
}

// Steps past the line and its LF.
void ConsumeLine(TTextFile& file, const char* stop) {
  file.next = static_cast<std::size_t>(stop - file.block.data());
  if (file.next < file.filled) ++file.next;
}

// The line that stands whole in the block from the next unread byte:
// [begin, stop) up to its LF, and its length without the CR of a CR LF.
// False when the block ends before the line does.
struct TLineInBlock {
  const char* begin = nullptr;
  const char* stop = nullptr;
  std::size_t length = 0;
};

bool WholeLineInBlock(const TTextFile& file, TLineInBlock& line) {
  const char* end = file.block.data() + file.filled;
  line.begin = file.block.data() + file.next;
  line.stop = FindLineStop(line.begin, end);
  if (line.stop == end && !file.exhausted) return false;
  line.length = static_cast<std::size_t>(line.stop - line.begin);
  if (line.stop < end && line.length > 0 && line.stop[-1] == kCarriageReturn) --line.length;
  return true;
}

// The first `length` bytes of the line in place, when they hold no CR; the
// whole line is read past.
bool TakeStartInPlace(TTextFile& file, const TLineInBlock& whole, std::size_t length, std::string_view& line) {
  if (std::memchr(whole.begin, kCarriageReturn, length) != nullptr) return false;
  line = std::string_view(whole.begin, length);
  ConsumeLine(file, whole.stop);
  return true;
}

// The line in place, when it stands whole in the block and its kept part
// (its first `limit` bytes) holds no CR.
bool TakeLineInPlace(TTextFile& file, std::string_view& line, std::size_t limit) {
  TLineInBlock whole;
  return WholeLineInBlock(file, whole) && TakeStartInPlace(file, whole, std::min(whole.length, limit), line);
}

// The line in place, when it stands whole in the block, is no longer than
// `longest` and holds no CR: what pieces of it without CRs would hold, in
// one.
bool TakeShortLineInPlace(TTextFile& file, std::string_view& line, std::size_t longest) {
  TLineInBlock whole;
  return WholeLineInBlock(file, whole) && whole.length <= longest && TakeStartInPlace(file, whole, whole.length, line);
}

// Steps over the line from the next unread byte through as many blocks as
// it spans, handing `visit` the part of it in each block (without its LF);
// the block is refilled only between calls. False when `visit` stops it.
template <typename TVisit>
bool WalkLine(TTextFile& file, TVisit visit) {
  while (FillBlock(file)) {
    const char* begin = file.block.data() + file.next;
    const char* end = file.block.data() + file.filled;
    const char* stop = FindLineStop(begin, end);
    if (!visit(begin, stop)) return false;
    ConsumeLine(file, stop);
    if (stop < end) break;
  }
  return true;
}

// Steps over the line, handing `take` its pieces without CRs for as long as
// it returns true; the rest of the line is read past, its CRs not looked for.
template <typename TTake>
void WalkLineAsFarAsWanted(TTextFile& file, TTake take) {
  constexpr std::size_t kScanStep = 4096;
  bool wanted = true;
  WalkLine(file, [&](const char* begin, const char* stop) {
    if (wanted) wanted = ForEachPieceWithoutCarriageReturns(begin, stop, take, kScanStep);
    return true;
  });
}

// The line put together from as many blocks as it spans, every CR left out;
// of a line longer than `limit` (without its CRs), the rest is read past
// without being kept. What is kept is the same wherever blocks end.
bool AssembleLine(TTextFile& file, std::string_view& line, std::size_t limit) {
  file.assembled.clear();
  WalkLineAsFarAsWanted(file, [&](std::string_view piece) {
    file.assembled.append(piece.substr(0, limit - file.assembled.size()));
    return file.assembled.size() < limit;
  });
  if (file.failed) file.assembled.clear();
  line = file.assembled;
  return !file.failed;
}

}  // namespace

std::size_t TextBlockSize() { return platform::hooks::TextBlockSize(kTextFileBlockSize); }

std::size_t BlockSizeOf(const TBlockSource& source) {
  return source.blockSize > 0 ? source.blockSize : TextBlockSize();
}

bool ReadTextFrom(TTextFile& file, const TBlockSource& source, std::uint64_t from) {
  Forget(file);
  file.source = source;
  std::size_t blockSize = BlockSizeOf(source);
  file.block.resize(blockSize);
  file.previous.resize(blockSize);
  file.blockOffset = file.lineOffset = from;
  FillBlock(file);
  return !file.failed;
}

bool ReadLine(TTextFile& file, std::string_view& line, std::size_t limit) {
  file.lineOffset = TextPosition(file);
  bool read = (FillBlock(file) && TakeLineInPlace(file, line, limit)) || AssembleLine(file, line, limit);
  FillBlock(file);  // into the other buffer: `line` stays whole
  return read;
}

// Each piece ends where the block or a CR does; the block is refilled only
// between calls of `take`.
bool ReadLineInPieces(TTextFile& file, const std::function<bool(std::string_view piece)>& take) {
  file.lineOffset = TextPosition(file);
  bool taken = WalkLine(file, [&](const char* begin, const char* stop) {
    return ForEachPieceWithoutCarriageReturns(begin, stop, take);
  });
  if (!taken) return false;
  FillBlock(file);  // as ReadLine does: what is left is known without reading
  return !file.failed;
}

// Most lines stand whole in the block and are short: they go to `take` in
// one piece, looked at for CRs whole. Others are walked piece by piece.
bool ReadLineAsFarAsWanted(TTextFile& file, const std::function<bool(std::string_view piece)>& take) {
  constexpr std::size_t kShortLine = 16 * 1024;
  file.lineOffset = TextPosition(file);
  std::string_view line;
  if (FillBlock(file) && TakeShortLineInPlace(file, line, kShortLine)) {
    if (!line.empty()) take(line);
  } else {
    WalkLineAsFarAsWanted(file, take);
  }
  FillBlock(file);  // into the other buffer, as ReadLine does
  return !file.failed;
}

bool PeekLineOutsideBlock(TTextFile& file, std::string_view& raw) {
  FillBlock(file);
  TLineInBlock whole;
  if (!WholeLineInBlock(file, whole)) return false;
  raw = std::string_view(whole.begin, whole.length);
  return true;
}

void ReadBlockAfterPeekedLine(TTextFile& file) { FillBlock(file); }

std::size_t CarriageReturnFrom(const TTextFile& file, std::size_t from) {
  auto* found = static_cast<const char*>(std::memchr(file.block.data() + from, kCarriageReturn, file.filled - from));
  return found ? static_cast<std::size_t>(found - file.block.data()) : file.filled;
}

bool AtEndOfFile(const TTextFile& file) { return file.next >= file.filled && NothingLeftToRead(file); }

std::uint64_t TextPosition(const TTextFile& file) { return file.blockOffset + file.next; }
