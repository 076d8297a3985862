// A remote name as it enters: the host's path, in the form of the set of
// entry points it called (TChar: char for ANSI text in the calling thread's
// code page, char16_t for UTF-16), becomes here the entry of the tree it
// names, found through the shown names of that set. Below the entry points,
// operations know the entry alone.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "PLUGIN_Main/notes_model.h"
#include "PLUGIN_Main/notes_source.h"
#include "PLUGIN_Main/shown_entries.h"
#include "tag_types/host_form.h"
#include "tag_types/name_tables.h"

// The set of entry points of TChar, as the operations below are told of it.
template <typename TChar>
inline constexpr TNameForm kNameFormOf = THostForm<TChar>::kUnicode ? TNameForm::Unicode : TNameForm::Ansi;

// The shown names of a folder's entries through the set of TChar.
template <typename TChar>
const TFolderNames<TChar>& NamesIn(TNotesModel& model, std::uint32_t folder) {
  if constexpr (THostForm<TChar>::kUnicode) {
    return UnicodeNamesIn(model, folder);
  } else {
    return AnsiNamesIn(model, folder);
  }
}

// The shown name of one entry.
template <typename TChar>
std::basic_string_view<TChar> ShownName(TNotesModel& model, std::uint32_t entry) {
  const TModelEntry& shown = model.entries[entry];
  return NameAt(NamesIn<TChar>(model, shown.parent), shown.place);
}

// The entry that `path` names: "\" (or "/") before every folder's and the
// entry's shown name; "\" alone names the root, and a separator at the end
// is allowed. Nothing when no entry has that path.
template <typename TChar>
std::optional<std::uint32_t> EntryAt(TNotesModel& model, std::basic_string_view<TChar> path) {
  if (path.empty() || !IsPathSeparator(path[0])) return std::nullopt;
  std::uint32_t entry = kRootEntry;
  for (std::size_t from = 1; from < path.size();) {
    std::size_t end = NameEndOnPath(path, from);
    if (!model.entries[entry].folder) return std::nullopt;
    std::optional<std::uint32_t> next = EntryNamed(NamesIn<TChar>(model, entry), path.substr(from, end - from));
    if (!next) return std::nullopt;
    entry = *next;
    from = end + 1;
  }
  return entry;
}

// The remote name `path` as the operations below take it: the entry it
// names in the tree of the notes file as it is now.
template <typename TChar>
TRemoteEntry RemoteEntryIn(std::shared_ptr<TNotesModel> model, const std::basic_string<TChar>& path) {
  TRemoteEntry remote{std::move(model), std::nullopt, kNameFormOf<TChar>};
  if (remote.model) remote.entry = EntryAt(*remote.model, std::basic_string_view<TChar>(path));
  return remote;
}
template <typename TChar>
TRemoteEntry RemoteEntryOf(TNotesSource& source, const std::basic_string<TChar>& path) {
  return RemoteEntryIn(CurrentModel(source), path);
}

// The same for a note to download: in the tree a download looks it up in
// (ModelToCopyFrom), which its reading checks.
template <typename TChar>
TRemoteEntry RemoteNoteToCopy(TNotesSource& source, const std::basic_string<TChar>& path) {
  return RemoteEntryIn(ModelToCopyFrom(source), path);
}
