// Character-wise helpers for names and paths, in both forms the host uses.
// ANSI text on a double-byte code page has characters of two bytes whose
// second byte may look like "\" or ":"; in UTF-8 (the ANSI code page of a
// Linux host) a character takes up to four bytes. These helpers never take
// part of a character for a character of its own. UTF-16 text has no such
// trap.
#pragma once

#include <cstddef>
#include <string_view>

// Bytes taken by the ANSI character that starts at `at`: in UTF-8, the length
// of a complete sequence (1 to 4), otherwise 2 for a lead byte followed by a
// trail byte; 1 for everything else, a malformed or cut-off sequence too.
std::size_t CharacterLength(std::string_view text, std::size_t at);
inline std::size_t CharacterLength(std::u16string_view, std::size_t) { return 1; }

// Characters in ANSI text (a multi-byte character counts once).
std::size_t CharacterCount(std::string_view text);

// Position of the last "\" character, or npos.
std::size_t FindLastBackslash(std::string_view text);
std::size_t FindLastBackslash(std::u16string_view text);

