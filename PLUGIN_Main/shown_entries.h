// The tree as the host sees it: the shown names of its entries through
// either set of entry points, made per folder on first use and kept with the
// model, and the entry that a host's remote name names.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "PLUGIN_Main/notes_model.h"
#include "tag_types/name_tables.h"

// The shown names of a folder's entries through the ANSI entry points (in
// the calling thread's code page) and through the Unicode ones.
const TFolderNames<char>& AnsiNamesIn(TNotesModel& model, std::uint32_t folder);
const TFolderNames<char16_t>& UnicodeNamesIn(TNotesModel& model, std::uint32_t folder);

// An entry's shown name through the set of `form`, as UTF-16, without the
// extension every note's name ends in.
std::u16string NameWithoutExtension(TNotesModel& model, std::uint32_t entry, TNameForm form);

// A note's address as stored (read at its place) through the set of `form`,
// as UTF-16: through the ANSI entry points, what the code page holds of it,
// as of names.
std::u16string UrlThrough(std::string_view storedUrl, TNameForm form);

// The entry a host's remote name names, found once at the entry point,
// through the shown names of the set of entry points that was called, in the
// tree as it is then; the name goes no further.
struct TRemoteEntry {
  std::shared_ptr<TNotesModel> model;  // the tree it was found in; null when the notes file cannot be read
  std::optional<std::uint32_t> entry;  // nothing when no entry has the name
  TNameForm form = TNameForm::Unicode;  // the set that named it, and the form of what goes back to it
};

// The entry of `tree` that `remote` names: its own in the tree it was found
// in; in another (one read afresh), the entry that the same path of shown
// names names there. Nothing when none does.
std::optional<std::uint32_t> EntryIn(const TRemoteEntry& remote, TNotesModel& tree);

// The same, when it is a note; nothing for a folder or no entry.
std::optional<std::uint32_t> NoteIn(const TRemoteEntry& remote, TNotesModel& tree);
