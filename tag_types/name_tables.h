// The names tables of a tree: the shown names of each folder's entries in
// the two host forms (char: ANSI in the calling thread's code page; char16_t:
// UTF-16), made per folder when first asked for and kept, with the way back
// from a name to its entry, and the names a host's path holds. What knows a
// host's character type below the entry points knows it here.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "tag_types/host_form.h"
#include "tag_types/name_hash.h"
#include "tag_types/names.h"

// The set of entry points a host called, as what is below them is told of
// it: the form of the names it shows and of what a copy through it writes.
enum class TNameForm { Ansi, Unicode };

// The shown names of one folder's entries in one host form, and the way back
// from a name to its entry. The names lie one after another in one buffer,
// and the index is a table of open addressing over it, so that no name is
// kept twice and none needs an allocation of its own. The numbers share one
// block: where each name ends in `text`, then the entry each names, then the
// slots of the index (by a name's hash: its place + 1, or 0 where none is).
template <typename TChar>
struct TFolderNames {
  std::basic_string<TChar> text;       // every name, in the order of the folder's entries
  std::vector<std::uint32_t> numbers;  // ends, entries and slots, one after the other
  std::uint32_t count = 0;             // of names
};

// The three parts of a folder's numbers.
template <typename TChar>
const std::uint32_t* EndsOf(const TFolderNames<TChar>& folder) { return folder.numbers.data(); }
template <typename TChar>
const std::uint32_t* NamedEntries(const TFolderNames<TChar>& folder) { return folder.numbers.data() + folder.count; }
template <typename TChar>
std::span<const std::uint32_t> SlotsOf(const TFolderNames<TChar>& folder) {
  return std::span<const std::uint32_t>(folder.numbers).subspan(2 * std::size_t{folder.count});
}

// The shown name at `place` among a folder's names.
template <typename TChar>
std::basic_string_view<TChar> NameAt(const TFolderNames<TChar>& folder, std::size_t place) {
  std::size_t start = place == 0 ? 0 : EndsOf(folder)[place - 1];
  return std::basic_string_view<TChar>(folder.text).substr(start, EndsOf(folder)[place] - start);
}

// The index of `folder`'s names, after its ends and entries: a third of its
// slots stay empty, so a search ends soon. The first of two equal names is
// the one found.
template <typename TChar>
void IndexNames(TFolderNames<TChar>& folder) {
  std::size_t count = folder.count, slotCount = count + count / 2 + 1;
  folder.numbers.resize(2 * count + slotCount, 0);
  std::uint32_t* slots = folder.numbers.data() + 2 * count;
  for (std::size_t place = 0; place < count; ++place) {
    std::size_t slot = FirstSlot(NameHash(NameAt(folder, place)), slotCount);
    while (slots[slot] != 0) slot = slot + 1 == slotCount ? 0 : slot + 1;
    slots[slot] = static_cast<std::uint32_t>(place + 1);
  }
}

// A folder's names from the buffer `text` of them and where each ends there,
// beside the entries they name.
template <typename TChar>
TFolderNames<TChar> PackedNames(std::basic_string<TChar> text, const std::vector<std::uint32_t>& ends,
                                const std::vector<std::uint32_t>& entries) {
  TFolderNames<TChar> folder;
  folder.text = std::move(text);
  folder.text.shrink_to_fit();
  folder.count = static_cast<std::uint32_t>(ends.size());
  folder.numbers.reserve(2 * ends.size() + ends.size() + ends.size() / 2 + 1);
  folder.numbers.assign(ends.begin(), ends.end());
  folder.numbers.insert(folder.numbers.end(), entries.begin(), entries.end());
  IndexNames(folder);
  return folder;
}

// The same from names one by one.
template <typename TChar>
TFolderNames<TChar> PackedNames(const std::vector<std::basic_string<TChar>>& names,
                                const std::vector<std::uint32_t>& entries) {
  std::basic_string<TChar> text;
  std::vector<std::uint32_t> ends;
  for (const auto& name : names) {
    text += name;
    ends.push_back(static_cast<std::uint32_t>(text.size()));
  }
  return PackedNames(std::move(text), ends, entries);
}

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
  std::basic_string<TChar> text;
  std::vector<std::uint32_t> ends;
  ends.reserve(made.sources.size());
  AppendShownNames(made.sources, platform::FileNameRules(), noteExtension, text, ends);
  TFolderNames<TChar> names = PackedNames(std::move(text), ends, made.entries);
  return table.emplace(folder, std::move(names)).first->second;
}

// The entry `name` names among the names of a folder, unit for unit;
// nothing when none.
template <typename TChar>
std::optional<std::uint32_t> EntryNamed(const TFolderNames<TChar>& folder, std::basic_string_view<TChar> name) {
  std::span<const std::uint32_t> slots = SlotsOf(folder);
  if (slots.empty()) return std::nullopt;
  for (std::size_t slot = FirstSlot(NameHash(name), slots.size()); slots[slot] != 0;
       slot = slot + 1 == slots.size() ? 0 : slot + 1) {
    std::size_t place = slots[slot] - 1;
    if (SameName(NameAt(folder, place), name)) return NamedEntries(folder)[place];
  }
  return std::nullopt;
}

template <typename TChar>
bool IsPathSeparator(TChar unit) {
  return unit == TChar('\\') || unit == TChar('/');
}

// Where the name on `path` that starts at `from` ends: at the next separator
// ("\" or "/") or at the path's end. In UTF-16 no unit of a surrogate pair is
// a separator, so every unit is looked at; in ANSI text a separator is only
// ever a whole character, never the second byte of a double-byte one.
template <typename TChar>
std::size_t NameEndOnPath(std::basic_string_view<TChar> path, std::size_t from) {
  if constexpr (THostForm<TChar>::kUnicode) {
    while (from < path.size() && !IsPathSeparator(path[from])) ++from;
    return from;
  } else {
    while (from < path.size() && !IsPathSeparator(path[from])) from += THostForm<TChar>::CharacterAt(path, from);
    return std::min(from, path.size());
  }
}

// A shown name as UTF-16 without `extension` at its end, the extension in
// the name's form.
template <typename TChar>
std::u16string WithoutExtension(std::basic_string_view<TChar> name, std::u16string_view extension) {
  using TForm = THostForm<TChar>;
  typename TForm::TText shown(name), inForm = TForm::FromUtf16(extension);
  if (!inForm.empty() && shown.ends_with(inForm)) shown.resize(shown.size() - inForm.size());
  return TForm::ToUtf16(shown);
}
