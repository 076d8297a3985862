// What the host sees of a record: folder names and note texts decoded from
// UTF-8 into ANSI text (the ANSI code page of the calling thread), note
// display names made safe as file names, and note bodies with real line
// breaks.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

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

// A file name as the host can hold it: at most kShownNameLimit bytes of whole
// characters, and nothing from a NUL on.
inline constexpr std::size_t kShownNameLimit = 259;
std::string CutToShownName(std::string name);

// The names under which the host shows a folder and a note, and by which it
// asks for them again.
std::string ShownFolderName(const TOperaNoteDir& folder);
std::string ShownNoteName(const TOperaNoteEntry& note);
