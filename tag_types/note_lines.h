// The lines of a note's text, for the Lines field: a line ends at each
// U+0002 pair of the stored text, as a copy ends it with a CR LF.
#pragma once

#include <cstdint>
#include <optional>

#include "tag_types/note_text.h"

// The lines of a note's stored text, read in pieces; 0 for an empty text,
// nothing when reading it fails.
std::optional<std::uint32_t> CountLines(const TStoredText& stored);
