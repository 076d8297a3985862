// The tree as the host sees it: entries by their shown names, and the entry
// that a path of the host names. Names are made per folder on first use and
// kept with the model.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "PLUGIN_Main/notes_model.h"

// The shown names of a folder's entries in the host form of TChar.
template <typename TChar>
const TFolderNames<TChar>& NamesIn(TNotesModel& model, std::uint32_t folder);

// The shown name of one entry.
template <typename TChar>
const std::basic_string<TChar>& ShownName(TNotesModel& model, std::uint32_t entry);

// The entry that `path` names: "\" (or "/") before every folder's and the
// entry's shown name; "\" alone names the root, and a separator at the end
// is allowed. Nothing when no entry has that path.
template <typename TChar>
std::optional<std::uint32_t> FindEntry(TNotesModel& model, std::basic_string_view<TChar> path);

// The note that `path` names; nothing for a folder or no entry.
template <typename TChar>
std::optional<std::uint32_t> FindNote(TNotesModel& model, std::basic_string_view<TChar> path);

// A note's address in the host form of TChar: through the ANSI entry points,
// what the code page holds of it, as of names.
template <typename TChar>
std::basic_string<TChar> UrlOf(const TNotesModel& model, const TModelEntry& entry);
