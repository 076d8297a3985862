// Shown names per folder, and the notes that remote names name.
#include "PLUGIN_Main/shown_entries.h"

#include "tag_types/host_form.h"
#include "tag_types/utf.h"

namespace {

// What the names of `folder` are made of, when they are first asked for.
std::function<TFolderEntries()> EntriesOf(const TNotesModel& model, std::uint32_t folder) {
  // The closure holds the model by reference, so it must not be run after the model is gone.
  return [&model, folder] {
    TFolderEntries made;
    std::span<const std::uint32_t> children = ChildrenOf(model, folder);
    made.entries.assign(children.begin(), children.end());
    // Sources are pushed in the order of the children, so position i in both lists means the same
    // entry.
    for (std::uint32_t child : children) {
      const TModelEntry& entry = model.entries[child];
      made.sources.push_back({EntryTitle(model, child), entry.folder, entry.id});
    }
    return made;
  };
}

}  // namespace

const TFolderNames<char>& AnsiNamesIn(TNotesModel& model, std::uint32_t folder) {
  return FolderNames<char>(model.names, folder, EntriesOf(model, folder), model.noteExtension);
}

const TFolderNames<char16_t>& UnicodeNamesIn(TNotesModel& model, std::uint32_t folder) {
  return FolderNames<char16_t>(model.names, folder, EntriesOf(model, folder), model.noteExtension);
}

std::u16string NameWithoutExtension(TNotesModel& model, std::uint32_t entry, TNameForm form) {
  const TModelEntry& shown = model.entries[entry];
  if (form == TNameForm::Ansi)
    return WithoutExtension(NameAt(AnsiNamesIn(model, shown.parent), shown.place), model.noteExtension);
  // The place is looked up in the names of the entry's parent, made in the same form; the names of
  // another folder would give another entry's name.
  return WithoutExtension(NameAt(UnicodeNamesIn(model, shown.parent), shown.place), model.noteExtension);
}

std::u16string UrlThrough(std::string_view storedUrl, TNameForm form) {
  std::u16string url = DecodeUtf8(storedUrl);
  if (form == TNameForm::Unicode) return url;
  // Going to the host's ANSI form and back leaves only what that form can hold.
  return THostForm<char>::ToUtf16(THostForm<char>::FromUtf16(url));
}

namespace {

// The entries from the root (not included) down to `entry`.
std::vector<std::uint32_t> EntriesDownTo(const TNotesModel& model, std::uint32_t entry) {
  std::vector<std::uint32_t> path;
  // Climbs by parent, so the path is gathered deepest first and returned reversed: for entry 9
  // inside folder 5 under the root it gathers 9, 5 and gives 5, 9. The root itself gives an empty
  // path.
  for (; entry != kRootEntry; entry = model.entries[entry].parent) path.push_back(entry);
  return {path.rbegin(), path.rend()};
}

// The entry of `folder` in `tree` named as `entry` of `named` is named in
// the form of `form`.
std::optional<std::uint32_t> NamedAlike(TNotesModel& named, std::uint32_t entry, TNotesModel& tree,
                                        std::uint32_t folder, TNameForm form) {
  // Matching goes by shown name, because an index in one tree says nothing about another.
  const TModelEntry& shown = named.entries[entry];
  if (form == TNameForm::Ansi) {
    std::string_view name = NameAt(AnsiNamesIn(named, shown.parent), shown.place);
    return EntryNamed(AnsiNamesIn(tree, folder), name);
  }
  std::u16string_view name = NameAt(UnicodeNamesIn(named, shown.parent), shown.place);
  return EntryNamed(UnicodeNamesIn(tree, folder), name);
}

}  // namespace

std::optional<std::uint32_t> EntryIn(const TRemoteEntry& remote, TNotesModel& tree) {
  if (!remote.model || !remote.entry) return std::nullopt;
  // An index is good as it stands in its own tree, so no names are needed.
  if (remote.model.get() == &tree) return remote.entry;
  std::uint32_t entry = kRootEntry;
  for (std::uint32_t step : EntriesDownTo(*remote.model, *remote.entry)) {
    // Names are looked up only inside folders: if the path was A, B and A is now a note, the
    // search ends here.
    if (!tree.entries[entry].folder) return std::nullopt;
    std::optional<std::uint32_t> next = NamedAlike(*remote.model, step, tree, entry, remote.form);
    if (!next) return std::nullopt;
    entry = *next;
  }
  // With the root as the remote entry the loop has no steps, and the root of the other tree is
  // returned.
  return entry;
}

std::optional<std::uint32_t> NoteIn(const TRemoteEntry& remote, TNotesModel& tree) {
  std::optional<std::uint32_t> entry = EntryIn(remote, tree);
  // The kind is checked in the given tree, so a note whose path now leads to a folder gives
  // nothing.
  if (entry && tree.entries[*entry].folder) return std::nullopt;
  return entry;
}
