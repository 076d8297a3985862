// Sequential line reader for the notes file.
//
// Line rules: a line ends at LF or CR LF; any other CR is dropped; a byte
// 0x1A ends the line and the file (nothing behind it is ever read); there is
// no length limit and no byte-order-mark handling; reading at end of file
// yields an empty line. The file is read in large blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

struct TTextFile {
  platform::TFileHandle handle = platform::kNoFile;
  std::vector<char> block;         // the last block read
  std::size_t next = 0;            // first unread byte of `block`
  std::size_t filled = 0;          // bytes of `block` that hold file data
  std::uint64_t blockOffset = 0;   // where `block` starts in the file
  std::uint64_t lineOffset = 0;    // where the line read last starts in the file
  bool exhausted = false;          // the operating system reported end of file
  bool failed = false;             // a read failed; the file then reads as ended
};

inline constexpr std::size_t kTextFileBlockSize = 256 * 1024;

// Opens the file at `path`, closing `file` first if it is open, to be read in
// blocks of `blockSize` bytes. False when the file cannot be opened.
bool OpenTextFile(TTextFile& file, const std::string& path, std::size_t blockSize = kTextFileBlockSize);

// Goes on reading from `offset` bytes into the file (the start of a line).
bool SeekTextFile(TTextFile& file, std::uint64_t offset);

// Closes the file; a closed file is left alone.
void CloseTextFile(TTextFile& file);

bool IsTextFileOpen(const TTextFile& file);

// Reads the next line into `line`. False only when a read fails (the line is
// then empty); at end of file the line is empty and the result true.
bool ReadLine(TTextFile& file, std::string& line);

// True when no byte remains, the next byte is 0x1A, or a read has failed.
// Consumes nothing.
bool AtEndOfFile(TTextFile& file);
