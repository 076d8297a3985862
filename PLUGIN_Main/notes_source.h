// Where the tree comes from: the notes file, read into a model once and read
// again only when the file is no longer the one the model was made from.
// Within a download operation the file is opened once and held, so that
// copying many notes costs one open. What reads a note's entry at its place
// finds the note here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "PLUGIN_Main/note_at_place.h"
#include "PLUGIN_Main/notes_model.h"
#include "PLUGIN_Main/plugin_settings.h"
#include "PLUGIN_Main/shown_entries.h"
#include "platform/platform.h"

// What keeps the tree from being shown, as last told to the user.
enum class TNotesTrouble { None, NoneFound, Missing, Unreadable };
struct TToldTrouble {
  TNotesTrouble trouble = TNotesTrouble::None;
  std::string path;  // the notes file's path it was told for
};

struct TNotesSource {
  TSettings settings;                  // the notes file's path, and what the tree and copies are made with
  std::shared_ptr<TNotesModel> model;  // the tree as last read; null when there is none
  platform::TFile held;                // the notes file, held within a download operation
  TFolderChecked heldFolder;           // the folder last found at its place through `held`
  TReadAhead heldWindow;               // the bytes last read ahead through `held`
  int downloadOperations = 0;          // started and not yet ended
  TToldTrouble told;                   // what the user was last told about the notes file
  // The local files that downloads under way write: a host may start one
  // from another's progress callback. Each key is held by the download that
  // writes the file, while it runs.
  std::vector<std::u16string_view> writing;
};

// The tree of the notes file as it is now: the model kept while the file's
// stamp is unchanged (checked without reading the file), else read afresh.
// Null when the notes file cannot be read.
std::shared_ptr<TNotesModel> CurrentModel(TNotesSource& source);

// The tree a download looks its note up in: within a download operation
// that holds the notes file, the model as it is, without a look at the file:
// the download checks the held file once it has read the note at its place
// (FindNoteAtPlace), which catches any change before a byte is written.
// Otherwise CurrentModel's.
std::shared_ptr<TNotesModel> ModelToCopyFrom(TNotesSource& source);

// Reads the tree afresh, whatever the stamp says: a place in the model no
// longer holds what the model says it holds.
std::shared_ptr<TNotesModel> ReadModelAfresh(TNotesSource& source);

// The notes file open for reading entries, its owner handed to the caller:
// the held one within a download operation (opened at its first use),
// otherwise one opened for the caller. Given back when done, it is held
// again within a download operation, and closed otherwise. While a caller
// has it, nothing else can close it, not even a call that the host makes in
// between (from a progress callback); a caller that fails on the way lets
// its owner close it.
platform::TFile TakeNotesFile(TNotesSource& source);
void GiveBackNotesFile(TNotesSource& source, platform::TFile file);

// A note found by its path and read at its place.
struct TNoteFound {
  std::shared_ptr<TNotesModel> model;  // the tree it was found in
  std::uint32_t noteIndex = kRootEntry;  // its index among the tree's entries
  TNoteAtPlace place;                  // its fields and its text at its place, read through `file`
  platform::TFile file;                // the notes file, taken from the source: give it back when done
};

enum class TLookup { Found, NoSuchNote, Unreadable };

// The note that `remote` names (as NoteIn finds it), read at its place in
// the notes file. A place that no longer holds the note the tree says has the
// tree read afresh and the note looked up in it by its path, once; so has a
// note when the file it was read from is no longer the version the tree was
// read from (its stamp, looked at after the read): a note read whole is then
// of that version, and needs no later look.
// NoSuchNote when no note has the name; Unreadable when the notes file
// cannot be read, or keeps changing.
TLookup FindNoteAtPlace(TNotesSource& source, const TRemoteEntry& remote, TNoteFound& found);

// A download operation starts or ends; the notes file is released at the
// end of the last one.
void StartDownloadOperation(TNotesSource& source);
void EndDownloadOperation(TNotesSource& source);

// Lets go of a held notes file (a listing or properties call does, so that
// the browser can save its notes while the plugin is shown).
void ReleaseNotesFile(TNotesSource& source);

// Forgets the model, the held file and any open operation.
void ResetNotesSource(TNotesSource& source);
