// Whether a copy of a note holds a text: its bytes, read in blocks, decoded
// as the copy is written (UTF-8 after a byte-order mark, else the ANSI code
// page) and searched code point by code point, with or without regard to
// case.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct TTextSearch {
  std::u32string pattern;           // folded when case does not count
  std::vector<std::size_t> fallback;  // of each matched length, the longest proper border
  bool ignoreCase = false;
  // The state of one copy's search:
  std::size_t matched = 0;          // code points of the pattern matched so far
  bool found = false;
  bool formKnown = false;           // the copy's first bytes have been read
  bool utf8 = false;                // the copy starts with a byte-order mark
  std::string pending;              // the start of a character that the next block ends
};

TTextSearch PrepareSearch(std::u32string pattern, bool ignoreCase);

// Starts the search of another copy.
void RestartSearch(TTextSearch& search);

// The next block of the copy's bytes.
void SearchBlock(TTextSearch& search, std::string_view block);

// After the last block; true when the copy holds the text.
bool SearchFound(TTextSearch& search);
