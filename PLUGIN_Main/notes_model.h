// The tree of the notes file, read in one pass: its folders and notes in file
// order, with what every operation needs of them. Note texts are not kept; a
// download reads its note's entry at the place the tree records for it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/platform.h"
#include "tag_types/block_source.h"
#include "tag_types/name_tables.h"

// A piece of the model's text store.
struct TTextSpan {
  std::uint64_t offset = 0;
  std::uint32_t length = 0;  // a title or a kept address: a few KB at most
  bool operator==(const TTextSpan&) const = default;
};

// Laid out widest first, so that no padding is left between the fields: the
// model holds one for every folder and note of the file.
struct TModelEntry {
  std::uint64_t offset = 0;              // where its opening line starts in the notes file
  std::uint64_t length = 0;              // bytes from there to the end of its field block
  TTextSpan title;                       // what names it: the first filled line of its NAME (UTF-8)
  std::int32_t id = 0;
  std::uint32_t created = 0;             // a Unix time; 0 when the entry has no date
  std::uint32_t parent = 0;              // the folder that holds it (the root holds itself)
  std::uint32_t place = 0;               // its position among the entries of that folder
  std::uint32_t urlLength = 0;           // a note's address as stored (UTF-8), kept right after its title
  bool folder = false;
  std::vector<std::uint32_t> children;   // a folder's entries, in file order
  bool operator==(const TModelEntry&) const = default;
};

inline constexpr std::uint32_t kRootEntry = 0;

// The bytes a copy of each entry of a folder writes (0 for a subfolder), in
// the order of the folder's entries.
using TCopySizes = std::shared_ptr<const std::vector<std::uint64_t>>;

// The sizes of copies through one set of entry points, made per folder when
// it is first listed with them; they belong to the code page they were made
// in, which decides the form of a copy.
struct TFolderCopySizes {
  unsigned codePage = 0;
  std::unordered_map<std::uint32_t, TCopySizes> byFolder;
};

struct TNotesModel {
  platform::TFileStamp stamp;        // the version of the notes file it was read from
  std::vector<TModelEntry> entries;  // entries[kRootEntry] is the root
  std::string texts;                 // every entry's title and address, one after another
  std::unordered_map<std::uint32_t, std::uint32_t> lineCounts;  // by entry: the notes whose lines were counted
  std::u16string noteExtension;      // what every note's shown name ends in
  TNameTables names;                 // shown names, made per folder when first asked for
  TFolderCopySizes ansiCopySizes;
  TFolderCopySizes unicodeCopySizes;
};

// A title of the model.
inline std::string_view TextOf(const TNotesModel& model, TTextSpan span) {
  return std::string_view(model.texts).substr(span.offset, span.length);
}

// A note's address as stored; empty for a folder.
inline std::string_view UrlOf(const TNotesModel& model, const TModelEntry& entry) {
  return std::string_view(model.texts).substr(entry.title.offset + entry.title.length, entry.urlLength);
}

// The one walk over the notes file (WalkNotesEntries): reads `source` from
// its first byte into `model`, every entry in the folder the walk has open.
// False only when a read fails.
bool BuildNotesModel(const TBlockSource& source, TNotesModel& model);

// One folder of `model` alone, as the root of a model of its own: its
// entries with their kinds, IDs, dates and titles, which give the same shown
// names, and nothing below them. What a listing of the folder needs once the
// notes file has moved on, at the cost of the folder instead of the tree.
TNotesModel FolderModel(const TNotesModel& model, std::uint32_t folder);
