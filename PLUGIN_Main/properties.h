// The properties box of a note.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "PLUGIN_Main/notes_source.h"

// The caption of the properties box ("Bookmark properties").
inline constexpr std::u16string_view kPropertiesCaption = u"Параметры закладки";
inline constexpr unsigned kPropertiesBoxStyle = 0;  // an OK button, no icon

// The text of the box for the note `remote` names: its name (as shown,
// without the extension), ID, URL when it has one, and its creation time in
// local time when it has one. Name and URL are those the set of entry points
// that named it shows. Nothing when the name is no note's, or when the
// address cannot be read at the note's place.
std::optional<std::u16string> NotePropertiesText(TNotesSource& source, const TRemoteEntry& remote);
