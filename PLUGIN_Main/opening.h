// Opening an entry: the host downloads a note and opens the copy with the
// program its system has for the file, and enters a folder itself.
#pragma once

#include "PLUGIN_Main/shown_entries.h"

// True when `remote` names a note.
bool IsNote(const TRemoteEntry& remote);
