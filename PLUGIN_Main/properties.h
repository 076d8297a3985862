// The properties box of a note.
#pragma once

#include <string>
#include <string_view>

#include "PLUGIN_Main/walk.h"
#include "platform/platform.h"

// The caption of the properties box ("Bookmark properties").
inline constexpr std::u16string_view kPropertiesCaption = u"Параметры закладки";
inline constexpr unsigned kPropertiesBoxStyle = 0;  // an OK button, no icon

// Walks the whole notes file and shows one box, owned by `owner`, for each
// note whose path (folder path, "\", shown name) is `remoteName`. TChar is
// char for an ANSI name, char16_t for a UTF-16 one.
template <typename TChar>
void ShowNoteProperties(TWalkState& walk, std::basic_string_view<TChar> remoteName, platform::TWindow owner);

// The text of the box: the note's name, ID, URL when it has one, and its
// creation time in local time when it has one. The name and URL are those
// that the entry points of TChar's form show.
template <typename TChar>
std::u16string FormatNoteProperties(const TOperaNoteEntry& note);
