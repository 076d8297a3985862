// A note read at its place in the notes file without holding its text: the
// fields of its entry, checked against the model, and its text handed out in
// pieces (EntryTextAt), as often as it is asked for. What a download holds of
// a note stays within a few blocks, whatever its size.
#pragma once

#include <cstdint>

#include "PLUGIN_Main/notes_model.h"
#include "platform/platform.h"
#include "tag_types/notes_reader.h"

// What an entry's place in the notes file holds now.
enum class TPlace {
  Holds,       // the entry the model says
  Changed,     // something else: the file changed, keeping its size and times
  Unreadable,  // nothing: a read failed
};

// A note read at its place: its fields, and where its text and address are
// read from.
using TNoteAtPlace = TEntryAtPlace;

// The folder last found at its place through the notes file held within a
// download operation. While that file stays held and the model stays the
// tree read from it, the place still holds the folder: the held file's stamp
// is looked at after every note's read, and a change of it reads the tree
// afresh (and forgets this); on Windows the held file keeps writers out
// besides.
struct TFolderChecked {
  const TNotesModel* model = nullptr;  // the tree it was checked against; null for none
  std::uint32_t folder = kRootEntry;
};

// Reads the note `note` of the model at its place in `file` and checks that
// the place holds it: a note of its ID and title, in a folder whose place
// holds that folder. The folder is not read again when `checked` (if given)
// says it was found there; one found is recorded in it. With `window`, the
// places are read through it (see BlocksOfFileReadAhead). `file` must stay
// open while `place` is used.
TPlace ReadNoteFieldsAt(platform::TFileHandle file, const TNotesModel& model, std::uint32_t note, TNoteAtPlace& place,
                        TFolderChecked* checked = nullptr, TReadAhead* window = nullptr);
