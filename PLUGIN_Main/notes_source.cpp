// The notes file behind the model: stamp checks, reading it afresh, the file
// held within a download operation, and notes looked up at their places.
#include "PLUGIN_Main/notes_source.h"

namespace {

// A file that changes while it is read is read again, a few times at most.
constexpr int kReadAttempts = 3;

bool InDownloadOperation(const TNotesSource& source) { return source.downloadOperations > 0; }

// What was read through the held file no longer holds once the tree is
// read afresh or the file let go of: the folder found, the bytes read ahead.
void ForgetReadsThroughHeldFile(TNotesSource& source) {
  source.heldFolder = TFolderChecked{};
  source.heldWindow = TReadAhead{};
}

// A held file that is no longer the file at the path (replaced by a rename)
// is let go.
void DropStaleHeldFile(TNotesSource& source, const platform::TFileStamp& atPath) {
  platform::TFileStamp held;
  if (IsOpen(source.held) && (!platform::FileStampOf(source.held.handle, held) || held != atPath))
    ReleaseNotesFile(source);
}

// One reading of the whole file through `file`; null when a read fails.
std::shared_ptr<TNotesModel> BuildFrom(TNotesSource& source, platform::TFileHandle file, platform::TFileStamp& read) {
  auto model = std::make_shared<TNotesModel>();
  model->noteExtension = source.settings.noteExtension;  // the names made in it end in it
  platform::TFileStamp before, after;
  bool built = platform::FileStampOf(file, before) && BuildNotesModel(BlocksOfFile(file), *model, before.size) &&
               platform::FileStampOf(file, after);
  if (!built) return nullptr;
  model->stamp = before;
  read = after;
  return model;
}

}  // namespace

std::shared_ptr<TNotesModel> CurrentModel(TNotesSource& source) {
  platform::TFileStamp stamp;
  if (!platform::FileStampAt(source.settings.notesPath, stamp)) {
    ReleaseNotesFile(source);
    source.model.reset();
    return nullptr;
  }
  if (source.model && source.model->stamp == stamp) return source.model;
  DropStaleHeldFile(source, stamp);
  return ReadModelAfresh(source);
}

std::shared_ptr<TNotesModel> ModelToCopyFrom(TNotesSource& source) {
  if (InDownloadOperation(source) && IsOpen(source.held) && source.model) return source.model;
  return CurrentModel(source);
}

std::shared_ptr<TNotesModel> ReadModelAfresh(TNotesSource& source) {
  source.model.reset();
  ForgetReadsThroughHeldFile(source);
  for (int attempt = 0; attempt < kReadAttempts && !source.model; ++attempt) {
    platform::TFile file = TakeNotesFile(source);
    if (!IsOpen(file)) return nullptr;
    platform::TFileStamp after;
    std::shared_ptr<TNotesModel> model = BuildFrom(source, file.handle, after);
    GiveBackNotesFile(source, std::move(file));
    if (!model) return nullptr;
    // Changed while it was read: the last reading stands when it keeps
    // changing, and its stamp makes the next call read it again.
    if (model->stamp == after || attempt + 1 == kReadAttempts) source.model = model;
  }
  return source.model;
}

platform::TFile TakeNotesFile(TNotesSource& source) {
  if (InDownloadOperation(source) && IsOpen(source.held)) return std::move(source.held);
  return platform::OpenFileForReading(source.settings.notesPath);
}

void GiveBackNotesFile(TNotesSource& source, platform::TFile file) {
  if (InDownloadOperation(source) && !IsOpen(source.held)) source.held = std::move(file);
}

namespace {

// What was read at a place holds for the tree when the place holds the note
// and the file it came from is still the version the tree was read from: one
// look at the open file after the read.
TPlace HoldsForTheTree(TPlace place, const TNoteFound& found) {
  if (place != TPlace::Holds) return place;
  platform::TFileStamp now;
  if (!platform::FileStampOf(found.file.handle, now)) return TPlace::Unreadable;
  return now == found.model->stamp ? TPlace::Holds : TPlace::Changed;
}

}  // namespace

// A place that no longer holds its note is let go of with the file it was
// read through: a file replaced keeping its size and times is then opened
// anew. Within a download operation a folder found at its place is not read
// again for each of its notes, and notes are read through a window of the
// held file read ahead: the look at the held file after each note's read
// tells that the file is still the one the folder and the window were read
// from.
TLookup FindNoteAtPlace(TNotesSource& source, const TRemoteEntry& remote, TNoteFound& found) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    found.model = attempt == 0 ? remote.model : ReadModelAfresh(source);
    if (!found.model) return TLookup::Unreadable;
    std::optional<std::uint32_t> note = NoteIn(remote, *found.model);
    if (!note) return TLookup::NoSuchNote;
    found.noteIndex = *note;
    found.file = TakeNotesFile(source);
    bool held = InDownloadOperation(source);
    TPlace place = HoldsForTheTree(ReadNoteFieldsAt(found.file.handle, *found.model, found.noteIndex, found.place,
                                                    held ? &source.heldFolder : nullptr,
                                                    held ? &source.heldWindow : nullptr),
                                   found);
    if (place == TPlace::Holds) return TLookup::Found;
    if (place == TPlace::Unreadable) return TLookup::Unreadable;
    found.file = platform::TFile();
  }
  return TLookup::Unreadable;
}

void StartDownloadOperation(TNotesSource& source) { ++source.downloadOperations; }

void EndDownloadOperation(TNotesSource& source) {
  if (source.downloadOperations > 0 && --source.downloadOperations == 0) ReleaseNotesFile(source);
}

void ReleaseNotesFile(TNotesSource& source) {
  source.held = platform::TFile();
  ForgetReadsThroughHeldFile(source);
}

void ResetNotesSource(TNotesSource& source) {
  ReleaseNotesFile(source);
  source.model.reset();
  source.downloadOperations = 0;
  source.told = TToldTrouble{};
}
