// The settings file's format: INI text, saved however the user's editor saves
// it, read the way Windows reads its own INI files.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// The text of a settings file as UTF-8, told from its bytes: a byte-order
// mark (UTF-8, UTF-16 LE or BE) says how it was saved; without one, bytes
// that are valid UTF-8 are taken as UTF-8 and others as the ANSI code page
// (kept as they stand where that code page is UTF-8 itself, as on Linux,
// where such bytes can still name a file).
std::string IniFileText(std::string_view bytes);

// One key of INI text, as it stands under its section: names and value
// without the blanks around them, the value without one pair of quotation
// marks around it (a key without "=" has an empty value). Views into the
// text; the section is empty for keys above every section header.
struct TIniKey {
  std::string_view section;
  std::string_view key;
  std::string_view value;
};

// Hands every key of INI text to `take`, in the order of the text, in one
// pass: as Windows reads INI files, lines starting with ";" are comments,
// and a section header ("[name]", what follows "]" ignored) names the
// section of the keys below it. Which of two equal keys counts is the
// taker's choice.
void ReadIniKeys(std::string_view text, const std::function<void(const TIniKey& key)>& take);

// True when two words are the same but for the case of ASCII letters: so
// Windows compares section and key names, and so the settings' words count.
bool SameInAnyCase(std::string_view a, std::string_view b);
