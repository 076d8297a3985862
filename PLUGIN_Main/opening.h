// Opening an entry: the host downloads a note and opens the copy with the
// program its system has for the file, and enters a folder itself.
#pragma once

#include <string_view>

#include "PLUGIN_Main/notes_source.h"

// True when `remoteName` names a note.
template <typename TChar>
bool IsNote(TNotesSource& source, std::basic_string_view<TChar> remoteName);
