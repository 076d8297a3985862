// The lines of a note's stored text, counted piece by piece.
#include "tag_types/note_lines.h"

#include <cstddef>
#include <string_view>

#include "tag_types/line_breaks.h"

// Pieces that part no line break are counted alone.
std::optional<std::uint32_t> CountLines(const TStoredText& stored) {
  std::uint32_t breaks = 0;
  bool empty = true;
  bool read = ForEachWholePiece(stored, [&](std::string_view piece) {
    empty = false;
    for (std::size_t at = LineBreakAt(piece, 0); at < piece.size();
         at = LineBreakAt(piece, at + kStoredLineBreakLength))
      ++breaks;
    return true;
  });
  if (!read) return std::nullopt;
  return empty ? 0 : breaks + 1;
}
