// The tree of the notes file, built from the walk over its entries.
#include "PLUGIN_Main/notes_model.h"

#include <algorithm>

#include "tag_types/names.h"

namespace {

static_assert(sizeof(TModelEntry) == 40, "the model holds one for every entry: no padding");
static_assert(kTitleWindow <= 0xFFFF, "a title's length fits its entry");

// The room the entries and titles start with; when it is filled, the part
// of the file read so far tells how much the whole file needs.
constexpr std::size_t kFirstRoom = 1024;

constexpr std::uint64_t kStoreStep = 1ull << 32;

// The room for `needed` of what `readBytes` of the file gave `filled`, when
// the room it has is full: as much as the whole file of `expectedBytes`
// will need at that rate and a tenth more, or half again as much as it has
// when the file's size is not known or already read. Growing by the file's
// rate makes one or two copies of what is read, not one per doubling, and a
// file of few entries takes no room for many.
std::size_t RoomFor(std::size_t needed, std::size_t room, std::uint64_t readBytes, std::uint64_t expectedBytes) {
  std::uint64_t grown = room + room / 2;
  if (readBytes > 0 && readBytes < expectedBytes) {
    long double rate = static_cast<long double>(needed) / static_cast<long double>(readBytes);
    grown = std::max<std::uint64_t>(grown, static_cast<std::uint64_t>(rate * expectedBytes * 1.1L));
  }
  return static_cast<std::size_t>(std::max<std::uint64_t>(grown, needed));
}

// Titles go into one store: no allocation for each of them. The store may
// outgrow 4 GiB as the notes file may: the entries whose titles start in
// another 4 GiB of it are kept in order.
void KeepTitle(TNotesModel& model, std::uint32_t index, std::string_view title) {
  std::uint64_t start = model.texts.size();
  TModelEntry& entry = model.entries[index];
  entry.titleStart = static_cast<std::uint32_t>(start);
  entry.titleLength = static_cast<std::uint16_t>(std::min<std::size_t>(title.size(), kTitleWindow));
  while (start / kStoreStep > model.titleSteps.size()) model.titleSteps.push_back(index);
  model.texts.append(title.data(), entry.titleLength);
}

// A field block's length, in its entry when it fits, else beside it.
void KeepLength(TNotesModel& model, std::uint32_t index, std::uint64_t length) {
  if (length < kFarLength) {
    model.entries[index].length = static_cast<std::uint32_t>(length);
    return;
  }
  model.entries[index].length = kFarLength;
  model.farLengths[index] = length;
}

struct TBuilder {
  TNotesModel& model;
  std::uint64_t expectedBytes = 0;         // the notes file's size; 0 when not known
  std::vector<std::uint32_t> openFolders;  // the root, then every folder entered and not yet closed
  std::vector<std::uint32_t> folderSizes;  // by folder number: its entries so far
};

// Room for one more entry and its title, grown by the rate of the file read
// up to `readBytes`.
void MakeRoom(TBuilder& builder, std::uint64_t readBytes, std::size_t titleBytes) {
  TNotesModel& model = builder.model;
  if (model.entries.size() == model.entries.capacity())
    model.entries.reserve(
        RoomFor(model.entries.size() + 1, model.entries.capacity(), readBytes, builder.expectedBytes));
  if (model.texts.size() + titleBytes > model.texts.capacity())
    model.texts.reserve(
        RoomFor(model.texts.size() + titleBytes, model.texts.capacity(), readBytes, builder.expectedBytes));
}

// A new entry of `parent`, at its next place; a folder gets the next number.
TModelEntry& AddTo(TBuilder& builder, std::uint32_t parent, bool folder) {
  TPackedArray<TModelEntry>& entries = builder.model.entries;
  std::uint32_t parentNumber = entries[parent].folderNumber;
  TModelEntry& entry = entries.emplace_back();
  entry.folder = folder;
  entry.parent = parent;
  entry.place = builder.folderSizes[parentNumber]++;
  if (folder) {
    entry.folderNumber = static_cast<std::uint32_t>(builder.folderSizes.size());
    builder.folderSizes.push_back(0);
  }
  return entry;
}

// The entry goes into the folder that is open.
void AddEntry(TBuilder& builder, const TNotesEntry& read) {
  MakeRoom(builder, read.place.offset + read.place.length, std::min<std::size_t>(read.title.size(), kTitleWindow));
  auto index = static_cast<std::uint32_t>(builder.model.entries.size());
  TModelEntry& entry = AddTo(builder, builder.openFolders.back(), read.kind == TEntryKind::Folder);
  entry.id = read.id;
  entry.created = read.created;
  entry.offset = read.place.offset;
  entry.hasUrl = !entry.folder && !read.url.empty();
  KeepLength(builder.model, index, read.place.length);
  KeepTitle(builder.model, index, read.title);
  if (entry.folder) builder.openFolders.push_back(index);
}

// A builder of a model whose root alone is there yet.
TBuilder StartModel(TNotesModel& model, std::uint64_t expectedBytes, std::size_t entriesRoom, std::size_t titlesRoom) {
  model.entries.clear();
  model.texts.clear();
  model.children.clear();
  model.folderStarts.clear();
  model.titleSteps.clear();
  model.farLengths.clear();
  model.entries.reserve(entriesRoom);
  model.texts.reserve(titlesRoom);
  TModelEntry& root = model.entries.emplace_back();
  root.folder = true;
  return TBuilder{model, expectedBytes, {kRootEntry}, {0}};
}

// Once every entry is in: each folder's entries put in their folder's run,
// whose starts the counts of the walk give; the room the vectors did not
// fill is given back, since the model is kept as long as the file stays.
void FinishModel(TBuilder& builder) {
  TNotesModel& model = builder.model;
  model.folderStarts.resize(builder.folderSizes.size() + 1);
  std::uint32_t start = 0;
  for (std::size_t number = 0; number < builder.folderSizes.size(); ++number) {
    model.folderStarts[number] = start;
    start += builder.folderSizes[number];
  }
  model.folderStarts.back() = start;
  model.children.resize(start);
  for (std::uint32_t index = 1; index < model.entries.size(); ++index) {
    const TModelEntry& entry = model.entries[index];
    model.children[model.folderStarts[model.entries[entry.parent].folderNumber] + entry.place] = index;
  }
  model.entries.shrink_to_fit();
  model.texts.shrink_to_fit();
}

}  // namespace

std::string_view EntryTitle(const TNotesModel& model, std::uint32_t entry) {
  const TModelEntry& named = model.entries[entry];
  auto steps = static_cast<std::uint64_t>(
      std::upper_bound(model.titleSteps.begin(), model.titleSteps.end(), entry) - model.titleSteps.begin());
  return std::string_view(model.texts.data() + steps * kStoreStep + named.titleStart, named.titleLength);
}

TEntryPlace EntryPlace(const TNotesModel& model, std::uint32_t entry) {
  const TModelEntry& placed = model.entries[entry];
  if (placed.length != kFarLength) return {placed.offset, placed.length};
  return {placed.offset, model.farLengths.at(entry)};
}

bool SameTree(const TNotesModel& a, const TNotesModel& b) {
  return a.entries == b.entries && a.texts == b.texts && a.children == b.children &&
         a.folderStarts == b.folderStarts && a.titleSteps == b.titleSteps && a.farLengths == b.farLengths;
}

bool BuildNotesModel(const TBlockSource& source, TNotesModel& model, std::uint64_t expectedBytes) {
  TBuilder builder = StartModel(model, expectedBytes, kFirstRoom, kFirstRoom * 32);
  bool walked = WalkNotesEntries(source, {.entry = [&](const TNotesEntry& read) { AddEntry(builder, read); },
                                          .folderEnd = [&] { builder.openFolders.pop_back(); }});
  FinishModel(builder);
  return walked;
}

TNotesModel FolderModel(const TNotesModel& model, std::uint32_t folder) {
  const TModelEntry& listed = model.entries[folder];
  std::span<const std::uint32_t> children = ChildrenOf(model, folder);
  TNotesModel alone;
  alone.stamp = model.stamp;
  alone.noteExtension = model.noteExtension;
  TBuilder builder = StartModel(alone, 0, children.size() + 1, 0);
  alone.entries[kRootEntry].id = listed.id;
  alone.entries[kRootEntry].created = listed.created;
  for (std::uint32_t child : children) {
    const TModelEntry& entry = model.entries[child];
    auto index = static_cast<std::uint32_t>(alone.entries.size());
    TModelEntry& kept = AddTo(builder, kRootEntry, entry.folder);
    kept.id = entry.id;
    kept.created = entry.created;
    KeepTitle(alone, index, EntryTitle(model, child));
  }
  FinishModel(builder);
  return alone;
}
