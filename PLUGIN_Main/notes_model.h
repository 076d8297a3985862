// The tree of the notes file, read in one pass: its folders and notes in file
// order, with what every operation needs of them. Note texts are not kept; a
// download reads its note's entry at the place the tree records for it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "PLUGIN_Main/packed_array.h"
#include "platform/platform.h"
#include "tag_types/block_source.h"
#include "tag_types/name_tables.h"
#include "tag_types/notes_reader.h"

// One for every folder and note of the file, so it is laid out to hold
// what it needs and no padding (40 bytes). What does not fit it is kept in
// the model beside it: a field block of 4 GiB or more, a title store past
// 4 GiB, a folder's entries.
struct TModelEntry {
  std::uint64_t offset = 0;       // where its opening line starts in the notes file
  std::uint32_t length = 0;       // bytes from there to the end of its field block; kFarLength: see EntryPlace
  std::uint32_t titleStart = 0;   // its title's place in the text store, less the 4 GiB steps of EntryTitle
  std::int32_t id = 0;
  std::uint32_t created = 0;      // a Unix time; 0 when the entry has no date
  std::uint32_t parent = 0;       // the folder that holds it (the root holds itself)
  std::uint32_t place = 0;        // its position among the entries of that folder
  std::uint32_t folderNumber = 0; // a folder's number among the folders, where ChildrenOf finds its entries
  std::uint16_t titleLength = 0;  // its title: the first filled line of its NAME (UTF-8), kTitleWindow at most
  bool folder = false;
  bool hasUrl = false;            // a note with an address, which is read at its place when asked for
  bool operator==(const TModelEntry&) const = default;
};

// The length of a field block of 4 GiB or more, kept in TNotesModel::farLengths.
inline constexpr std::uint32_t kFarLength = 0xFFFFFFFF;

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
  TPackedArray<TModelEntry> entries;  // entries[kRootEntry] is the root
  TPackedArray<char> texts;           // every entry's title, one after another in the entries' order
  // Every folder's entries, folder after folder by their numbers, each
  // folder's in file order; folderStarts[n] is where folder n's start, and
  // one more closes the last.
  std::vector<std::uint32_t> children;
  std::vector<std::uint32_t> folderStarts;
  std::vector<std::uint32_t> titleSteps;  // the entries whose titles start another 4 GiB into the store
  std::unordered_map<std::uint32_t, std::uint64_t> farLengths;  // by entry: field blocks of 4 GiB or more
  std::unordered_map<std::uint32_t, std::uint32_t> lineCounts;  // by entry: the notes whose lines were counted
  std::u16string noteExtension;      // what every note's shown name ends in
  TNameTables names;                 // shown names, made per folder when first asked for
  TFolderCopySizes ansiCopySizes;
  TFolderCopySizes unicodeCopySizes;
};

// An entry's title.
std::string_view EntryTitle(const TNotesModel& model, std::uint32_t entry);

// Where an entry stands in the notes file, as the walk found it.
TEntryPlace EntryPlace(const TNotesModel& model, std::uint32_t entry);

// A folder's entries, in file order, by their place in it.
inline std::span<const std::uint32_t> ChildrenOf(const TNotesModel& model, std::uint32_t folder) {
  std::uint32_t number = model.entries[folder].folderNumber;
  std::uint32_t start = model.folderStarts[number];
  return std::span<const std::uint32_t>(model.children).subspan(start, model.folderStarts[number + 1] - start);
}

// Whether two models hold the same tree, read alike: entries, titles and
// where each folder's entries are.
bool SameTree(const TNotesModel& a, const TNotesModel& b);

// The one walk over the notes file (WalkNotesEntries): reads `source` from
// its first byte into `model`, every entry in the folder the walk has open.
// `expectedBytes` (the file's size, or 0 when not known) lets the part read
// so far tell how much room the model will need, so that it grows with one
// or two copies, not one per doubling. False only when a read fails.
bool BuildNotesModel(const TBlockSource& source, TNotesModel& model, std::uint64_t expectedBytes = 0);

// One folder of `model` alone, as the root of a model of its own: its
// entries with their kinds, IDs, dates and titles, which give the same shown
// names, and nothing below them. What a listing of the folder needs once the
// notes file has moved on, at the cost of the folder instead of the tree.
TNotesModel FolderModel(const TNotesModel& model, std::uint32_t folder);
