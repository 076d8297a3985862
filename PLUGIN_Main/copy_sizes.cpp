// The sizes of copies, per folder, kept with the model.
#include "PLUGIN_Main/copy_sizes.h"

#include <vector>

#include "PLUGIN_Main/copy_form.h"

namespace {

// Sizes made in another code page are not this caller's sizes.
TFolderCopySizes& SizeTable(TNotesModel& model, TNameForm form) {
  TFolderCopySizes& table = form == TNameForm::Unicode ? model.unicodeCopySizes : model.ansiCopySizes;
  // One code page stands for the whole table, so a change drops the sizes of every folder in it,
  // not just those of the folder asked for.
  if (table.codePage != platform::AnsiCodePage()) {
    table.byFolder.clear();
    table.codePage = platform::AnsiCodePage();
  }
  return table;
}

// Each note read at its place through `file`, as a download reads it.
TPlace ReadSizes(platform::TFileHandle file, TNotesModel& model, std::uint32_t folder, TNoteHeader header,
                 std::vector<std::uint64_t>& sizes) {
  std::span<const std::uint32_t> entries = ChildrenOf(model, folder);
  sizes.reserve(entries.size());
  for (std::uint32_t entry : entries) {
    // A folder keeps this 0, so that sizes[i] belongs to the i-th child: for a note, a folder and
    // a note, the middle element is 0.
    std::optional<std::uint64_t> size = 0;
    if (!model.entries[entry].folder) {
      TNoteAtPlace place;
      // Leaving here or below abandons a partly filled vector, which the caller must not keep.
      if (TPlace read = ReadNoteFieldsAt(file, model, entry, place); read != TPlace::Holds) return read;
      size = CopySize(model, entry, place, header);
      if (!size) return TPlace::Unreadable;
    }
    sizes.push_back(*size);
  }
  return TPlace::Holds;
}

}  // namespace

TPlace CopySizesIn(TNotesSource& source, TNotesModel& model, std::uint32_t folder, TNameForm form,
                   TCopySizes& sizes) {
  TFolderCopySizes& table = SizeTable(model, form);
  auto found = table.byFolder.find(folder);
  sizes = found == table.byFolder.end() ? nullptr : found->second;
  if (sizes) return TPlace::Holds;
  // Filled apart from `sizes`, which stays null if a read fails midway.
  auto made = std::make_shared<std::vector<std::uint64_t>>();
  platform::TFile file = TakeNotesFile(source);
  TPlace read = ReadSizes(file.handle, model, folder, source.settings.header, *made);
  // Given back before the result is looked at, so that a failed reading returns the file too.
  GiveBackNotesFile(source, std::move(file));
  if (read != TPlace::Holds) return read;
  // The caller and the table share one vector, so clearing the table later leaves the caller's
  // sizes alive.
  sizes = made;
  table.byFolder.emplace(folder, sizes);
  return TPlace::Holds;
}
