// Shown names per folder, and paths resolved through them.
#include "PLUGIN_Main/shown_entries.h"

#include "tag_types/host_form.h"
#include "tag_types/names.h"
#include "tag_types/utf.h"

namespace {

template <typename TChar>
std::unordered_map<std::uint32_t, TFolderNames<TChar>>& NameTable(TNotesModel& model) {
  if constexpr (THostForm<TChar>::kUnicode) {
    return model.unicodeNames;
  } else {
    // ANSI names made in another code page are not this caller's names.
    if (model.ansiCodePage != platform::AnsiCodePage()) {
      model.ansiNames.clear();
      model.ansiCodePage = platform::AnsiCodePage();
    }
    return model.ansiNames;
  }
}

template <typename TChar>
TFolderNames<TChar> MakeNames(const TNotesModel& model, std::uint32_t folder) {
  std::vector<TNameSource> sources;
  for (std::uint32_t child : model.entries[folder].children) {
    const TModelEntry& entry = model.entries[child];
    sources.push_back({TextOf(model, entry.title), entry.folder, entry.id});
  }
  TFolderNames<TChar> made{ShownNames<TChar>(sources, platform::FileNameRules(), model.noteExtension), {}};
  for (std::size_t place = 0; place < made.names.size(); ++place)
    made.entryByName.emplace(made.names[place], model.entries[folder].children[place]);
  return made;
}

template <typename TChar>
bool IsSeparator(TChar unit) {
  return unit == TChar('\\') || unit == TChar('/');
}

}  // namespace

template <typename TChar>
const TFolderNames<TChar>& NamesIn(TNotesModel& model, std::uint32_t folder) {
  auto& table = NameTable<TChar>(model);
  auto found = table.find(folder);
  if (found == table.end()) found = table.emplace(folder, MakeNames<TChar>(model, folder)).first;
  return found->second;
}

template <typename TChar>
const std::basic_string<TChar>& ShownName(TNotesModel& model, std::uint32_t entry) {
  const TModelEntry& shown = model.entries[entry];
  return NamesIn<TChar>(model, shown.parent).names[shown.place];
}

// The names between the separators of `path`, which starts with one; in
// ANSI text a separator is only ever a whole character, never the second
// byte of a double-byte one. A separator at the end adds no name.
namespace {

template <typename TChar>
std::vector<std::basic_string_view<TChar>> NamesOnPath(std::basic_string_view<TChar> path) {
  std::vector<std::basic_string_view<TChar>> names;
  std::size_t nameStart = 1;
  for (std::size_t at = 1; at < path.size(); at += THostForm<TChar>::CharacterAt(path, at)) {
    if (!IsSeparator(path[at])) continue;
    names.push_back(path.substr(nameStart, at - nameStart));
    nameStart = at + 1;
  }
  if (nameStart < path.size()) names.push_back(path.substr(nameStart));
  return names;
}

}  // namespace

template <typename TChar>
std::optional<std::uint32_t> FindEntry(TNotesModel& model, std::basic_string_view<TChar> path) {
  if (path.empty() || !IsSeparator(path[0])) return std::nullopt;
  std::uint32_t entry = kRootEntry;
  for (std::basic_string_view<TChar> name : NamesOnPath(path)) {
    if (!model.entries[entry].folder) return std::nullopt;
    const auto& byName = NamesIn<TChar>(model, entry).entryByName;
    auto found = byName.find(std::basic_string<TChar>(name));
    if (found == byName.end()) return std::nullopt;
    entry = found->second;
  }
  return entry;
}

template <typename TChar>
std::optional<std::uint32_t> FindNote(TNotesModel& model, std::basic_string_view<TChar> path) {
  std::optional<std::uint32_t> entry = FindEntry(model, path);
  if (entry && model.entries[*entry].folder) return std::nullopt;
  return entry;
}

template <typename TChar>
std::basic_string<TChar> UrlOf(const TNotesModel& model, const TModelEntry& entry) {
  return THostForm<TChar>::FromUtf16(DecodeUtf8(TextOf(model, entry.url)));
}

template const TFolderNames<char>& NamesIn<char>(TNotesModel&, std::uint32_t);
template const TFolderNames<char16_t>& NamesIn<char16_t>(TNotesModel&, std::uint32_t);
template const std::string& ShownName<char>(TNotesModel&, std::uint32_t);
template const std::u16string& ShownName<char16_t>(TNotesModel&, std::uint32_t);
template std::optional<std::uint32_t> FindEntry<char>(TNotesModel&, std::string_view);
template std::optional<std::uint32_t> FindEntry<char16_t>(TNotesModel&, std::u16string_view);
template std::optional<std::uint32_t> FindNote<char>(TNotesModel&, std::string_view);
template std::optional<std::uint32_t> FindNote<char16_t>(TNotesModel&, std::u16string_view);
template std::string UrlOf<char>(const TNotesModel&, const TModelEntry&);
template std::u16string UrlOf<char16_t>(const TNotesModel&, const TModelEntry&);
