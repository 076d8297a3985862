// The settings file's format: INI text, saved however the user's editor saves
// it, read the way Windows reads its own INI files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The text of a settings file as UTF-8, told from its bytes: a byte-order
// mark (UTF-8, UTF-16 LE or BE) says how it was saved; without one, bytes
// that are valid UTF-8 are taken as UTF-8 and others as the ANSI code page
// (kept as they stand where that code page is UTF-8 itself, as on Linux,
// where such bytes can still name a file).
std::string IniFileText(std::string_view bytes);

// The value of `key` in `section` of INI text; nothing when there is no such
// key. As Windows reads INI files: section and key names match without regard
// to case, blanks around names and values are dropped, and so is one pair of
// quotation marks around a value; lines starting with ";" are comments, and
// the first matching key wins.
std::optional<std::string> IniValue(std::string_view text, std::string_view section, std::string_view key);
