// What the host sees of an entry's name. A stored name is UTF-8; a note's
// whole text is its NAME, with each line break stored as a U+0002 pair, and
// its first line names it. Shown names are made so that every entry can be
// listed, opened and copied by its name: never empty, unique in its folder,
// and a name that every file system here can hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

// The first line of stored text that holds anything but spaces and tabs,
// without its leading spaces and tabs; empty when no line does. Lines end at
// U+0002 pairs, taken left to right, as in a copy: a lone U+0002 ends no
// line (the notes file writes every line break as a pair, so a lone one is
// a character of the text, "_" in a name as every control character).
std::string_view FirstFilledLine(std::string_view stored);

// What an entry is named by: the first filled line of its NAME from its first
// visible character, as stored (UTF-8); of a very long line, as much as any
// shown name can hold, cut between characters. Only the first kTitleWindow bytes of the NAME are
// looked at: a reader may keep no more.
inline constexpr std::size_t kTitleWindow = 2048;
inline constexpr std::size_t kLongestTitle = 1024;  // bytes; over three for each character of the longest name
std::string_view TitleOf(std::string_view storedName);

// One entry of a folder, as its shown name is made from it.
struct TNameSource {
  std::string_view title;  // UTF-8, as TitleOf gives it
  bool folder = false;
  std::int32_t id = 0;
};

// The shown names of one folder's entries, in their order, in the host form
// of TChar (char: ANSI in the calling thread's code page; char16_t: UTF-16),
// for a file system with the given rules:
//  1. the title, in that form;
//  2. ":" "/" "\" ">" "<" "*" "?" "|", the double quote and every character
//     below U+0020 become "_" (in ANSI, whole characters of the code page);
//  3. where the file system drops trailing dots and spaces, they are dropped,
//     and a device name (CON, NUL, COM1, ..., alone or before a ".") gets a
//     "_" after it; elsewhere a name of dots only gets a "_" after it;
//  4. an empty name becomes "Note N" or "Folder N", N being the entry's ID;
//  5. notes get `noteExtension`, and the whole name is cut, between
//     characters, to the longest name the file system takes;
//  6. an entry whose name equals that of an earlier one (folders and notes
//     alike; without regard to case where the file system ignores it) gets
//     " (2)", " (3)", ... before its extension, the first number that makes it
//     unique, its title cut further when the whole would be too long.
template <typename TChar>
std::vector<std::basic_string<TChar>> ShownNames(const std::vector<TNameSource>& entries,
                                                 const platform::TFileNameRules& rules,
                                                 std::u16string_view noteExtension);

// The same names, appended one after another to `text`, where each ends
// there appended to `ends`.
template <typename TChar>
void AppendShownNames(const std::vector<TNameSource>& entries, const platform::TFileNameRules& rules,
                      std::u16string_view noteExtension, std::basic_string<TChar>& text,
                      std::vector<std::uint32_t>& ends);

// True when `name` is a device name of the file systems that reserve them,
// with or without an extension: CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to
// LPT9, CONIN$, CONOUT$, in any case.
bool IsDeviceName(std::u16string_view name);
