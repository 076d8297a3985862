// Sequential line reader for the notes file, over any source of blocks: the
// file read in large blocks, or bytes already in memory.
//
// Line rules: a line ends at LF or CR LF; any other CR is dropped; a byte
// 0x1A ends the line and the text (nothing behind it is ever read); there is
// no length limit; reading at the end yields an empty line.
//
// A line handed out in place points into a block. Only the ReadLine
// functions and the peeking ones read a new block, into the other of two,
// so that the line handed out stays whole until the next of them, whatever
// is asked in between.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "tag_types/block_source.h"

// The room of one block, starting on a page: the system copies a block read
// into it several times faster than into room a few bytes past a page's
// start, which is where a fresh allocation of a block's size lands.
// Its bytes are not cleared first: a block holds only what was read into it.
struct TBlockRoom {
  static constexpr std::size_t kPage = 4096;
  std::unique_ptr<char[]> room;  // a page more than the block, so that it can start on one
  std::size_t roomSize = 0;
  char* start = nullptr;
  std::size_t length = 0;

  char* data() { return start; }
  const char* data() const { return start; }
  std::size_t size() const { return length; }
  char& operator[](std::size_t at) { return start[at]; }
  const char& operator[](std::size_t at) const { return start[at]; }
  void resize(std::size_t size) {
    if (roomSize != size + kPage) {
      roomSize = size + kPage;
      room.reset(new char[roomSize]);
    }
    auto address = reinterpret_cast<std::uintptr_t>(room.get());
    start = room.get() + (kPage - address % kPage) % kPage;
    length = size;
  }
};

struct TTextFile {
  TBlockSource source;             // where the blocks come from; nothing when it has no fill
  TBlockRoom block;                // the last block read
  TBlockRoom previous;             // the block before it, which the line in hand may point into
  std::size_t next = 0;            // first unread byte of `block`
  std::size_t filled = 0;          // bytes of `block` that hold text
  std::uint64_t blockOffset = 0;   // where `block` starts in the file
  std::uint64_t lineOffset = 0;    // where the line read last starts in the file
  std::uint64_t blocksRead = 0;    // reads into the block so far: a view into it outlives one more
  bool exhausted = false;          // nothing is left to read into the block
  bool failed = false;             // a read failed; the text then reads as ended
  std::string assembled;           // a line that does not stand whole in the block
  // The block's CRs, searched for once and then only past the one found: no
  // CR stands in [carriageReturnsFrom, nextCarriageReturn), and the block
  // holds one at nextCarriageReturn unless that is `filled`.
  std::size_t carriageReturnsFrom = 0;
  std::size_t nextCarriageReturn = 0;
};

inline constexpr std::size_t kTextFileBlockSize = 256 * 1024;

// The size of the blocks every reader of the notes file takes:
// kTextFileBlockSize, unless a test chooses a small one to put every seam of
// a file somewhere (platform::SetTextBlockSize, in the test build only).
std::size_t TextBlockSize();

// The blocks a reader of `source` takes: its own size, or TextBlockSize().
std::size_t BlockSizeOf(const TBlockSource& source);

// Starts reading lines of `source` from byte `from` on (its first byte by
// default), forgetting what `file` read before. False when the first block
// cannot be read.
bool ReadTextFrom(TTextFile& file, const TBlockSource& source, std::uint64_t from = 0);

// Reads the next line. The view stays valid until the next ReadLine, and
// only ReadLine reads the file; of a line longer than `limit`, it holds the
// first `limit` bytes, its CRs left out before it is cut, so that a reader
// that keeps no more than that holds no more whatever the line. False only
// when a read fails (the line is then empty); at the end the line is empty
// and the result true. A read that fails after the line was taken whole
// shows as the end of the file, and `failed`.
bool ReadLine(TTextFile& file, std::string_view& line, std::size_t limit = std::string_view::npos);

// Reads the next line as ReadLine does, however long, and hands it to `take`
// in pieces as they stand in the block, with every CR left out as ReadLine
// leaves it out: a piece is valid only within its call, and the reader reads
// on only after the call returns. False when a read fails or `take` returns
// false, which stops the reading within the line.
bool ReadLineInPieces(TTextFile& file, const std::function<bool(std::string_view piece)>& take);

// Reads the next line, handing `take` its pieces as ReadLineInPieces does
// for as long as `take` asks for more (returns true); the rest of the line
// is read past without being looked at, in constant memory however long it
// is. False only when a read fails.
bool ReadLineAsFarAsWanted(TTextFile& file, const std::function<bool(std::string_view piece)>& take);

// The next line when it stands whole in the block, for a reader that looks
// at its bytes where they stand: up to its LF, without the CR of a CR LF,
// every other CR left in (what the line says is its bytes with them left
// out, so a reader that finds one where it looks must read the line through
// the other ReadLine functions instead). Reads nothing but a block that the
// last read left empty; the view stays valid until the line is stepped
// past. False when the line runs on past the block, or a read fails.
inline bool PeekLineInBlock(TTextFile& file, std::string_view& raw);

// Steps past the line PeekLineInBlock gave, as ReadLine would have read it.
inline void StepPastPeekedLine(TTextFile& file, std::string_view raw);

// True when a CR stands among `bytes`, which lie in the block (a line
// PeekLineInBlock gave, or part of it). Asked of the lines of a block in
// order, it searches the block once, and again only past a CR it found.
inline bool HoldsCarriageReturn(TTextFile& file, std::string_view bytes);

// True when no byte remains (the text ends at its first 0x1A) or a read has
// failed. Reads nothing: what is left is known since the last read.
bool AtEndOfFile(const TTextFile& file);

// Where the next unread byte stands in the file.
std::uint64_t TextPosition(const TTextFile& file);

// The walk peeks at nearly every line of the file: a line whose LF is in the
// block, and the step past it within the block, cost no call; the rest (an
// empty block, a line that runs on, a block to read) is done out of line.
bool PeekLineOutsideBlock(TTextFile& file, std::string_view& raw);
void ReadBlockAfterPeekedLine(TTextFile& file);
std::size_t CarriageReturnFrom(const TTextFile& file, std::size_t from);

inline bool PeekLineInBlock(TTextFile& file, std::string_view& raw) {
  if (file.next < file.filled) {
    const char* begin = file.block.data() + file.next;
    if (auto* lineFeed = static_cast<const char*>(std::memchr(begin, '\n', file.filled - file.next))) {
      std::size_t length = static_cast<std::size_t>(lineFeed - begin);
      if (length > 0 && lineFeed[-1] == '\r') --length;
      raw = std::string_view(begin, length);
      return true;
    }
  }
  return PeekLineOutsideBlock(file, raw);
}

inline void StepPastPeekedLine(TTextFile& file, std::string_view raw) {
  file.lineOffset = file.blockOffset + file.next;
  auto stop = static_cast<std::size_t>(raw.data() + raw.size() - file.block.data());
  if (stop < file.filled && file.block[stop] == '\r') ++stop;  // the CR of a CR LF
  if (stop < file.filled) ++stop;                             // the LF
  file.next = stop;
  if (file.next >= file.filled) ReadBlockAfterPeekedLine(file);  // as ReadLine does
}

inline bool HoldsCarriageReturn(TTextFile& file, std::string_view bytes) {
  auto from = static_cast<std::size_t>(bytes.data() - file.block.data());
  if (from < file.carriageReturnsFrom) return std::memchr(bytes.data(), '\r', bytes.size()) != nullptr;
  if (from > file.nextCarriageReturn) {
    file.carriageReturnsFrom = from;
    file.nextCarriageReturn = CarriageReturnFrom(file, from);
  }
  return file.nextCarriageReturn < from + bytes.size();
}
