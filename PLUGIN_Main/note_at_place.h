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
#include "tag_types/records.h"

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
  TEntryFields fields;          // the name holds the start of the text, enough for its title
  TEntryBytes bytes;
  bool hasText = false;         // the entry has a NAME line
  std::uint64_t textLine = 0;   // where its (last) NAME line starts in the file
  std::uint64_t textStart = 0;  // the bytes of that line before the text: its key and "="
};

// Reads the note `note` of the model at its place in `file` and checks that
// the place holds it: a note of its ID and title, in a folder whose place
// holds that folder. Of each field line no more than its start is kept.
TPlace ReadNoteFieldsAt(platform::TFileHandle file, const TNotesModel& model, std::uint32_t note, TNoteAtPlace& place);

// The note's stored text, read from its place each time it is asked for;
// `place` must outlive it.
TStoredText NoteTextAt(const TNoteAtPlace& place);
