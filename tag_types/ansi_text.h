// Character-wise helpers for ANSI text. On a double-byte code page a
// character may take two bytes, and its second byte may look like "\" or ":";
// these helpers never take such a byte for a character of its own.
#pragma once

#include <cstddef>
#include <string_view>

// Bytes taken by the character that starts at `at`: 2 for a lead byte
// followed by a trail byte, 1 otherwise.
std::size_t CharacterLength(std::string_view text, std::size_t at);

// Position of the last "\" character, or npos.
std::size_t FindLastBackslash(std::string_view text);

bool EndsWithBackslash(std::string_view text);
