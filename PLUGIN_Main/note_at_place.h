// A note read at its place in the notes file without holding its text: the
// fields of its entry, checked against the model, and its text handed out in
// pieces, as often as it is asked for. What a download holds of a note stays
// within a few blocks, whatever its size.
#pragma once

#include <cstdint>
#include <vector>

#include "PLUGIN_Main/notes_model.h"
#include "platform/platform.h"
#include "tag_types/note_text.h"
#include "tag_types/entry_fields.h"

// What an entry's place in the notes file holds now.
enum class TPlace {
  Holds,       // the entry the model says
  Changed,     // something else: the file changed, keeping its size and times
  Unreadable,  // nothing: a read failed
};

// Where an entry's lines are read from: the file in blocks, or, for an
// entry of a few blocks at most, its bytes read in one call.
struct TEntryBytes {
  platform::TFileHandle file = platform::kNoFile;
  std::uint64_t offset = 0;
  std::vector<char> inMemory;  // the whole entry, when it is small
  bool whole = false;          // `inMemory` holds it
};

struct TNoteAtPlace {
  TEntryFields fields;  // the name holds the start of the text, enough for its title; and where text and address stand
  TEntryBytes bytes;
};

// Reads the note `note` of the model at its place in `file` and checks that
// the place holds it: a note of its ID and title, in a folder whose place
// holds that folder. Field lines are read as the model read them, and of
// each no more than its kind needs is kept.
TPlace ReadNoteFieldsAt(platform::TFileHandle file, const TNotesModel& model, std::uint32_t note, TNoteAtPlace& place);

// The note's stored text and its whole address, read from its place each
// time they are asked for; `place` must outlive them.
TStoredText NoteTextAt(const TNoteAtPlace& place);
TStoredText NoteAddressAt(const TNoteAtPlace& place);
