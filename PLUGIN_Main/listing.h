// Folder listing: a cursor over the open notes file that hands the host one
// entry of a folder per call. Only one listing is in progress at a time; its
// state is the walk state. A listing started through the ANSI or the Unicode
// entry points may be continued through either.
#pragma once

#include <string_view>

#include "PLUGIN_Main/walk.h"
#include "PLUGIN_Types/plugin_types.h"

// Opens the notes file, walks to the folder `path` and fills `record` with its
// first entry. False when there is nothing to list: no notes file, no such
// folder, or an empty one; the notes file is then closed.
template <typename TChar>
bool StartListing(TWalkState& walk, std::basic_string_view<TChar> path, TFindDataAs<TChar>& record);

// Fills `record` with the listed folder's next entry; false at its end, and
// on every call after that.
bool ContinueListing(TWalkState& walk, TFindData& record);
bool ContinueListing(TWalkState& walk, TFindDataW& record);

// Closes the notes file and puts the walk back at the root.
void EndListing(TWalkState& walk);
