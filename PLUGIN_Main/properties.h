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
// note whose path (folder path, "\", shown name) is `remoteName`.
void ShowNoteProperties(TWalkState& walk, std::string_view remoteName, platform::TWindow owner);

// The text of the box: the note's name, ID, URL when it has one, and its
// creation time in local time when it has one.
std::string FormatNoteProperties(const TOperaNoteEntry& note);
