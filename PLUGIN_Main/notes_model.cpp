// The tree of the notes file, built from the walk over its entries.
#include "PLUGIN_Main/notes_model.h"

#include "tag_types/notes_reader.h"

namespace {

// Titles and addresses go into one store: no allocation for each of them.
// The store may outgrow 4 GiB as the notes file may.
TTextSpan Keep(std::string& texts, std::string_view text) {
  TTextSpan span{texts.size(), static_cast<std::uint32_t>(text.size())};
  texts.append(text);
  return span;
}

struct TBuilder {
  TNotesModel& model;
  std::vector<std::uint32_t> openFolders;  // the root, then every folder entered and not yet closed
};

// The entry goes into the folder that is open.
void AddEntry(TBuilder& builder, const TNotesEntry& read) {
  std::vector<TModelEntry>& entries = builder.model.entries;
  auto index = static_cast<std::uint32_t>(entries.size());
  std::uint32_t parent = builder.openFolders.back();
  entries[parent].children.push_back(index);
  TModelEntry& entry = entries.emplace_back();
  entry.folder = read.kind == TEntryKind::Folder;
  entry.id = read.id;
  entry.created = read.created;
  entry.parent = parent;
  entry.place = static_cast<std::uint32_t>(entries[parent].children.size() - 1);
  entry.offset = read.place.offset;
  entry.length = read.place.length;
  entry.title = Keep(builder.model.texts, read.title);
  if (!entry.folder) entry.urlLength = Keep(builder.model.texts, read.url).length;
  if (entry.folder) builder.openFolders.push_back(index);
}

// The model is kept for as long as the file stays as it is: the room its
// vectors grew into and did not fill (up to half of each) is given back.
void TrimToSize(TNotesModel& model) {
  model.entries.shrink_to_fit();
  model.texts.shrink_to_fit();
  for (TModelEntry& entry : model.entries)
    if (entry.folder) entry.children.shrink_to_fit();
}

}  // namespace

bool BuildNotesModel(const TBlockSource& source, TNotesModel& model) {
  model.entries.assign(1, TModelEntry{});
  model.texts.clear();
  model.entries[kRootEntry].folder = true;
  TBuilder builder{model, {kRootEntry}};
  bool walked = WalkNotesEntries(source, {.entry = [&](const TNotesEntry& read) { AddEntry(builder, read); },
                                          .folderEnd = [&] { builder.openFolders.pop_back(); }});
  TrimToSize(model);
  return walked;
}

TNotesModel FolderModel(const TNotesModel& model, std::uint32_t folder) {
  const TModelEntry& listed = model.entries[folder];
  TNotesModel alone;
  alone.stamp = model.stamp;
  alone.noteExtension = model.noteExtension;
  alone.entries.reserve(listed.children.size() + 1);
  TModelEntry& root = alone.entries.emplace_back();
  root.folder = true;
  root.id = listed.id;
  root.created = listed.created;
  for (std::uint32_t child : listed.children) {
    const TModelEntry& entry = model.entries[child];
    TModelEntry& kept = alone.entries.emplace_back();
    kept.folder = entry.folder;
    kept.id = entry.id;
    kept.created = entry.created;
    kept.place = static_cast<std::uint32_t>(alone.entries.size() - 2);
    kept.title = Keep(alone.texts, TextOf(model, entry.title));
    alone.entries[kRootEntry].children.push_back(static_cast<std::uint32_t>(alone.entries.size() - 1));
  }
  return alone;
}
