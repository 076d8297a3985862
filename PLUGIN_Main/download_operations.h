// FsStatusInfo's bracket around an operation of the host: the operations
// that download notes hold the notes file open from their first download to
// their end, so that copying many notes costs one open.
#pragma once

#include "PLUGIN_Main/notes_source.h"

// An operation starts or ends (kStatusStart, kStatusEnd); only those that
// download notes count.
void TrackOperation(TNotesSource& source, int startOrEnd, int operation);
