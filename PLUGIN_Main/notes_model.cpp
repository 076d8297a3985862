// The one walk over the notes file.
#include "PLUGIN_Main/notes_model.h"

#include "tag_types/names.h"
#include "tag_types/notes_format.h"
#include "tag_types/entry_fields.h"

namespace {

struct TBuilder {
  TTextFile& file;
  TNotesModel& model;
  std::vector<std::uint32_t> openFolders;  // the root, then every folder entered and not yet closed
  std::string line;                        // the start of the line in hand: enough to tell its kind
  TEntryFields fields;                     // the fields of the entry being read
};

// Titles and addresses go into one store: no allocation for each of them.
// The store may outgrow 4 GiB as the notes file may.
TTextSpan Keep(std::string& texts, std::string_view text) {
  TTextSpan span{texts.size(), static_cast<std::uint32_t>(text.size())};
  texts.append(text);
  return span;
}

// Lines outside entries are kept only as far as their kind shows.
bool ReadNextLine(TBuilder& builder) {
  std::string_view line;
  bool read = ReadLine(builder.file, line, kLineStartKept);
  builder.line.assign(line);
  return read;
}

// Reads the entry whose opening line is in hand into the folder that is open.
// Its field block ends on an empty line, which is consumed, or on the next
// entry line or "-", which is then in hand.
void ReadEntry(TBuilder& builder, bool folder) {
  std::vector<TModelEntry>& entries = builder.model.entries;
  auto index = static_cast<std::uint32_t>(entries.size());
  std::uint32_t parent = builder.openFolders.back();
  entries[parent].children.push_back(index);
  TModelEntry& entry = entries.emplace_back();
  entry.folder = folder;
  entry.parent = parent;
  entry.place = static_cast<std::uint32_t>(entries[parent].children.size() - 1);
  entry.offset = builder.file.lineOffset;
  TEntryFields& fields = builder.fields;
  ReadEntryFields(builder.file, builder.line, fields);
  entry.id = fields.id;
  entry.created = fields.created;
  entry.title = Keep(builder.model.texts, TitleOf(fields.name));
  if (!folder) entry.url = Keep(builder.model.texts, fields.url);
  std::uint64_t end = builder.line.empty() ? TextPosition(builder.file) : builder.file.lineOffset;
  entry.length = end - entry.offset;
  if (folder) builder.openFolders.push_back(index);
}

// Handles the line in hand. True when the next line is to be read; false
// when a line is in hand again (an entry's field block ended on it). A read
// that fails leaves the file ended.
bool FollowLine(TBuilder& builder) {
  bool folder = builder.line == kFolderLine;
  if (folder || builder.line == kNoteLine) {
    ReadEntry(builder, folder);
    return builder.line.empty();
  }
  if (builder.line == kFolderEndLine && builder.openFolders.size() > 1) builder.openFolders.pop_back();
  return true;
}

}  // namespace

// Separators and entries of other kinds are passed over line by line; an
// entry line that ends the file holds nothing and is left out.
bool BuildNotesModel(TTextFile& file, TNotesModel& model) {
  model.entries.assign(1, TModelEntry{});
  model.texts.clear();
  model.entries[kRootEntry].folder = true;
  TBuilder builder{file, model, {kRootEntry}, {}, {}};
  std::string_view first;
  if (!SkipToFirstEntry(file, first)) return !file.failed;
  builder.line.assign(first);
  while (!AtEndOfFile(file)) {
    if (FollowLine(builder) && (AtEndOfFile(file) || !ReadNextLine(builder))) break;
  }
  return !file.failed;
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
