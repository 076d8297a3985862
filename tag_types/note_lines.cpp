// The lines of a note's stored text, counted piece by piece.
#include "tag_types/note_lines.h"

#include <cstddef>
#include <string_view>

namespace {
constexpr char kLineBreakMark = '\x02';
}  // namespace

// A U+0002 at a piece's end waits for the first byte of the next: pairs are
// taken left to right, as in the whole text.
std::optional<std::uint32_t> CountLines(const TStoredText& stored) {
  std::uint32_t lines = 0;
  bool empty = true, markWaits = false;
  bool read = stored([&](std::string_view piece) {
    empty = empty && piece.empty();
    std::size_t at = 0;
    if (markWaits && !piece.empty()) {
      markWaits = false;
      if (piece.front() == kLineBreakMark) {
        ++lines;
        at = 1;
      }
    }
    for (at = piece.find(kLineBreakMark, at); at != std::string_view::npos; at = piece.find(kLineBreakMark, at)) {
      if (at + 1 == piece.size()) {
        markWaits = true;
        break;
      }
      bool pair = piece[at + 1] == kLineBreakMark;
      lines += pair ? 1 : 0;
      at += pair ? 2 : 1;
    }
    return true;
  });
  if (!read) return std::nullopt;
  return empty ? 0 : lines + 1;
}
