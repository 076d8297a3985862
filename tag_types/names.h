// What the host sees of a record: folder names and note texts decoded from
// UTF-8 into ANSI text (the ANSI code page of the calling thread), note
// display names made safe as file names, and note bodies with real line
// breaks.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

#include "tag_types/records.h"

// Decodes undecoded text (UTF-8 as stored) into ANSI text. A malformed
// sequence spoils only its own bytes, each of which becomes U+FFFD before the
// conversion to ANSI.
std::string DecodeName(std::string_view raw);

// Body mode: every U+0002 pair becomes CR LF. Name mode: the text is cut at
// its first U+0002 and ":" "/" "\" ">" "<" "*" "?" "|" become "_".
std::string ConvertNoteText(std::string_view text, bool bodyMode);

// The note's first line, as a file name.
std::string NoteDisplayName(const TOperaNoteEntry& note);

// The note's whole text with CR LF line breaks.
std::string NoteBodyText(const TOperaNoteEntry& note);

// A file name as the host can hold it: at most kShownNameLimit bytes, cut
// between characters (never inside a multi-byte one), and
// nothing from a NUL on. Listings show this form, and the walk, downloads and
// the properties box find entries by it.
inline constexpr std::size_t kShownNameLimit = 259;
std::string CutToShownName(std::string name);

// The names under which the host shows a folder and a note, and by which it
// asks for them again.
std::string ShownFolderName(const TOperaNoteDir& folder);
std::string ShownNoteName(const TOperaNoteEntry& note);

// The same names in UTF-16, for the Unicode entry points: decoded from the
// file and never converted to ANSI; cut to kShownNameLimit UTF-16 units,
// never inside a surrogate pair.
std::u16string NoteDisplayNameW(const TOperaNoteEntry& note);
std::u16string CutToShownNameW(std::u16string name);
std::u16string ShownFolderNameW(const TOperaNoteDir& folder);
std::u16string ShownNoteNameW(const TOperaNoteEntry& note);

// The note's whole text in UTF-16 with CR LF line breaks.
std::u16string NoteBodyTextW(const TOperaNoteEntry& note);

// The shown names in the form of TChar: char for ANSI, char16_t for UTF-16.
template <typename TChar>
std::basic_string<TChar> ShownFolderNameAs(const TOperaNoteDir& folder) {
  if constexpr (std::is_same_v<TChar, char>) return ShownFolderName(folder);
  else return ShownFolderNameW(folder);
}

template <typename TChar>
std::basic_string<TChar> ShownNoteNameAs(const TOperaNoteEntry& note) {
  if constexpr (std::is_same_v<TChar, char>) return ShownNoteName(note);
  else return ShownNoteNameW(note);
}
