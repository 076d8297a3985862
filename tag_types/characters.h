// Characters of ANSI text, the form of names and paths the ANSI entry points
// use. On a double-byte code page a character may take two bytes, whose
// second may look like "\" or ":"; in UTF-8 (the ANSI code page of a Linux
// host) a character takes up to four bytes. Stepping by CharacterLength
// never takes part of a character for a character of its own.
#pragma once

#include <cstddef>
#include <string_view>

// Bytes taken by the ANSI character that starts at `at`: in UTF-8, the length
// of a well-formed sequence (1 to 4), otherwise 2 for a lead byte followed by
// a trail byte; 1 for everything else, each byte of an ill-formed or cut-off
// sequence too.
std::size_t CharacterLength(std::string_view text, std::size_t at);
