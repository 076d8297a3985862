// The names tables of a tree: the shown names of each folder's entries in
// the two host forms (char: ANSI in the calling thread's code page; char16_t:
// UTF-16), made per folder when first asked for and kept, with the way back
// from a name to its entry, and the names a host's path holds. What knows a
// host's character type below the entry points knows it here.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/platform.h"
#include "tag_types/host_form.h"
#include "tag_types/names.h"

// The set of entry points a host called, as what is below them is told of
// it: the form of the names it shows and of what a copy through it writes.
enum class TNameForm { Ansi, Unicode };

// The shown names of one folder's entries in one host form, and the way back
// from a name to its entry.
template <typename TChar>
struct TFolderNames {
  std::vector<std::basic_string<TChar>> names;  // in the order of the folder's entries
  std::unordered_map<std::basic_string<TChar>, std::uint32_t> entryByName;
};

// The names kept of a tree, by folder; ANSI names belong to the code page
// they were made in.
struct TNameTables {
  unsigned ansiCodePage = 0;
  std::unordered_map<std::uint32_t, TFolderNames<char>> ansi;
  std::unordered_map<std::uint32_t, TFolderNames<char16_t>> unicode;
};

// What a folder's names are made of: its entries, in order, each with what
// its name is made from.
struct TFolderEntries {
  std::vector<TNameSource> sources;
  std::vector<std::uint32_t> entries;  // beside `sources`
};

// The kept names of TChar's form, by folder. ANSI names made in another code
// page are not this caller's names: they are dropped first.
template <typename TChar>
std::unordered_map<std::uint32_t, TFolderNames<TChar>>& NamesByFolder(TNameTables& tables) {
  if constexpr (THostForm<TChar>::kUnicode) {
    return tables.unicode;
  } else {
    if (tables.ansiCodePage != platform::AnsiCodePage()) {
      tables.ansi.clear();
      tables.ansiCodePage = platform::AnsiCodePage();
    }
    return tables.ansi;
  }
}

// The names of `folder` in the form of TChar, made from what `entriesOf`
// gives (notes ending in `noteExtension`, by the file system's rules) when
// none are kept.
template <typename TChar>
const TFolderNames<TChar>& FolderNames(TNameTables& tables, std::uint32_t folder,
                                       const std::function<TFolderEntries()>& entriesOf,
                                       std::u16string_view noteExtension) {
  auto& table = NamesByFolder<TChar>(tables);
  auto found = table.find(folder);
  if (found != table.end()) return found->second;
  TFolderEntries made = entriesOf();
  TFolderNames<TChar> names{ShownNames<TChar>(made.sources, platform::FileNameRules(), noteExtension), {}};
  for (std::size_t place = 0; place < names.names.size(); ++place)
    names.entryByName.emplace(names.names[place], made.entries[place]);
  return table.emplace(folder, std::move(names)).first->second;
}

// The entry `name` names among the names of a folder; nothing when none.
template <typename TChar>
std::optional<std::uint32_t> EntryNamed(const TFolderNames<TChar>& folder, const std::basic_string<TChar>& name) {
  auto found = folder.entryByName.find(name);
  if (found == folder.entryByName.end()) return std::nullopt;
  return found->second;
}

template <typename TChar>
bool IsPathSeparator(TChar unit) {
  return unit == TChar('\\') || unit == TChar('/');
}

// The names between the separators ("\" or "/") of `path`, which starts with
// one; in ANSI text a separator is only ever a whole character, never the
// second byte of a double-byte one. A separator at the end adds no name.
template <typename TChar>
std::vector<std::basic_string_view<TChar>> NamesOnPath(std::basic_string_view<TChar> path) {
  std::vector<std::basic_string_view<TChar>> names;
  std::size_t nameStart = 1;
  for (std::size_t at = 1; at < path.size(); at += THostForm<TChar>::CharacterAt(path, at)) {
    if (!IsPathSeparator(path[at])) continue;
    names.push_back(path.substr(nameStart, at - nameStart));
    nameStart = at + 1;
  }
  if (nameStart < path.size()) names.push_back(path.substr(nameStart));
  return names;
}

// A shown name as UTF-16 without `extension` at its end, the extension in
// the name's form.
template <typename TChar>
std::u16string WithoutExtension(const std::basic_string<TChar>& name, std::u16string_view extension) {
  using TForm = THostForm<TChar>;
  typename TForm::TText shown = name, inForm = TForm::FromUtf16(extension);
  if (!inForm.empty() && shown.ends_with(inForm)) shown.resize(shown.size() - inForm.size());
  return TForm::ToUtf16(shown);
}
