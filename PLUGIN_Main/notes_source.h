// Where the tree comes from: the notes file, read into a model once and read
// again only when the file is no longer the one the model was made from.
// Within a download operation the file is opened once and held, so that
// copying many notes costs one open.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PLUGIN_Main/notes_model.h"
#include "platform/platform.h"

// What a copied note's file starts with before its text.
enum class TNoteHeader {
  None,  // nothing: the text alone
  Yaml,  // a YAML front-matter block with the note's title, date and address (UTF-8 files)
};

struct TNotesSource {
  std::string path;                        // the notes file, in UTF-8
  std::u16string noteExtension;            // what every note's shown name ends in
  TNoteHeader header = TNoteHeader::None;  // what every copied note starts with
  std::shared_ptr<TNotesModel> model;      // the tree as last read; null when there is none
  platform::TFile held;                    // the notes file, held within a download operation
  int downloadOperations = 0;              // started and not yet ended
};

// The tree of the notes file as it is now: the model kept while the file's
// stamp is unchanged (checked without reading the file), else read afresh.
// Null when the notes file cannot be read.
std::shared_ptr<TNotesModel> CurrentModel(TNotesSource& source);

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

// The bytes of the file from `offset` on, `length` of them; fewer when the
// file ends first. False when a read fails.
bool ReadPlace(platform::TFileHandle file, std::uint64_t offset, std::uint64_t length, std::vector<char>& bytes);

// A download operation starts or ends; the notes file is released at the
// end of the last one.
void StartDownloadOperation(TNotesSource& source);
void EndDownloadOperation(TNotesSource& source);

// Lets go of a held notes file (a listing or properties call does, so that
// the browser can save its notes while the plugin is shown).
void ReleaseNotesFile(TNotesSource& source);

// Forgets the model, the held file and any open operation.
void ResetNotesSource(TNotesSource& source);
