// Opening an entry: whether the host is to open it as a note.
#include "PLUGIN_Main/opening.h"

bool IsNote(const TRemoteEntry& remote) { return remote.model && NoteIn(remote, *remote.model).has_value(); }
