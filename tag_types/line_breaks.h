// The line break of a stored text (a note's NAME): the notes file writes
// each one as two U+0002, and a blank line as four. Pairs are taken left to
// right, so that in a run of them an odd one is left over; a lone U+0002 is a
// character of its line. Everything that finds a note's lines, its title,
// its copy's line breaks and its line count, finds them here.
#pragma once

#include <cstddef>
#include <string_view>

inline constexpr char kLineBreakMark = '\x02';
inline constexpr std::size_t kStoredLineBreakLength = 2;

// Where the first line break at or after `from` starts, pairs taken left to
// right from `from` on (a text's line start); the size of `text` when none
// follows. Works on stored text and on text converted unit for unit from it
// (UTF-16), whose U+0002 stand where the stored ones did.
template <typename TChar>
std::size_t LineBreakAt(std::basic_string_view<TChar> text, std::size_t from) {
  constexpr TChar kMark = TChar(kLineBreakMark);
  for (std::size_t at = text.find(kMark, from); at != std::basic_string_view<TChar>::npos; at = text.find(kMark, at)) {
    if (at + 1 < text.size() && text[at + 1] == kMark) return at;
    at += 1;
  }
  return text.size();
}

inline std::size_t LineBreakAt(std::string_view text, std::size_t from) { return LineBreakAt<char>(text, from); }

// 1 when `text` ends in an odd run of U+0002, whose last one may be the first
// half of a line break that what follows the text completes; else 0.
inline std::size_t HalfLineBreakAtEnd(std::string_view text) {
  std::size_t run = 0;
  while (run < text.size() && text[text.size() - 1 - run] == kLineBreakMark) ++run;
  return run % 2;
}
