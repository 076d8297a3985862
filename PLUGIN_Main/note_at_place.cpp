// A note read at its place, and the places of it and its folder checked
// against the model.
#include "PLUGIN_Main/note_at_place.h"

namespace {

// Whether what was read at the entry's place is the entry: of its kind, ID
// and title.
TPlace Holding(TReadAtPlace result, const TNotesModel& model, std::uint32_t index, const TEntryAtPlace& read) {
  if (result == TReadAtPlace::Unreadable) return TPlace::Unreadable;
  if (result == TReadAtPlace::NoEntry) return TPlace::Changed;
  TNotesEntry found = EntryOf(read);
  return found.id == model.entries[index].id && found.title == EntryTitle(model, index) ? TPlace::Holds : TPlace::Changed;
}

TPlace ReadAt(const TBlockSource& source, TEntryKind kind, const TNotesModel& model, std::uint32_t index,
             TEntryAtPlace& read) {
  return Holding(ReadEntryAtPlace(source, kind, EntryPlace(model, index), read), model, index, read);
}

}  // namespace

// A note too long to be read whole reads its text from the file itself
// later, not through a window that other calls may read anew meanwhile.
TPlace ReadNoteFieldsAt(platform::TFileHandle file, const TNotesModel& model, std::uint32_t note, TNoteAtPlace& place,
                        TFolderChecked* checked, TReadAhead* window) {
  place = TNoteAtPlace{};
  if (file == platform::kNoFile) return TPlace::Unreadable;
  TBlockSource source = window ? BlocksOfFileReadAhead(file, *window) : BlocksOfFile(file);
  TPlace holds = ReadAt(source, TEntryKind::Note, model, note, place);
  if (window && !place.inMemory) place.source = BlocksOfFile(file);
  std::uint32_t parent = model.entries[note].parent;
  if (holds != TPlace::Holds || parent == kRootEntry) return holds;
  if (checked && checked->model == &model && checked->folder == parent) return TPlace::Holds;
  TEntryAtPlace folder;
  TPlace folderHolds = ReadAt(source, TEntryKind::Folder, model, parent, folder);
  if (checked && folderHolds == TPlace::Holds) *checked = TFolderChecked{&model, parent};
  return folderHolds;
}
