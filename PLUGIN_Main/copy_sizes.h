// The sizes of copies that a listing shows with size=bytes: every note of a
// folder read at its place and planned as its download plans it, when the
// folder is first listed, and kept with the model, so that a later listing
// costs what a listing of IDs costs. Notes of other folders are not read.
#pragma once

#include <cstdint>

#include "PLUGIN_Main/notes_model.h"
#include "PLUGIN_Main/notes_source.h"

// The bytes a copy through the entry points of `form` writes of each entry
// of `folder`, a folder of `model`, in the code page of the calling thread
// and with the source's settings, into `sizes`. Holds when they are there;
// Changed when a place no longer holds its note, and Unreadable when a read
// fails: `sizes` is then null, and nothing is kept.
TPlace CopySizesIn(TNotesSource& source, TNotesModel& model, std::uint32_t folder, TNameForm form,
                   TCopySizes& sizes);
