// Why the tree is empty, told once: when the notes file cannot be found or
// read, the first listing of the root explains it in a message box, and the
// same trouble is not told again until the path or the file's state changes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "PLUGIN_Main/notes_source.h"

inline constexpr std::u16string_view kTroubleCaption = u"Velnor";
inline constexpr unsigned kTroubleBoxStyle = 0x30;  // a warning icon and an OK button

// The text of the box to show now, or nothing when the notes file is fine or
// its trouble was told already.
std::optional<std::u16string> TroubleToTell(TNotesSource& source);
