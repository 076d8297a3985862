// Folder listings: cursors over the model.
#include "PLUGIN_Main/listing.h"

#include "PLUGIN_Main/copy_sizes.h"
#include "PLUGIN_Main/find_data.h"

namespace {

bool HandOutNext(TListing& listing, TListingItem& item) {
  TNotesModel& model = *listing.model;
  std::span<const std::uint32_t> entries = ChildrenOf(model, listing.folder);
  if (listing.next >= entries.size()) return false;
  std::size_t place = listing.next++;
  std::uint32_t entry = entries[place];
  item = {&model, entry, listing.sizes ? (*listing.sizes)[place] : IdAsSize(model.entries[entry])};
  return true;
}

// The folder `remote` names in the tree as it is now, with the sizes of its notes'
// copies when the settings ask for them. A place that no longer holds its
// note has the tree read afresh and the folder found in it, once, as a
// download does; a folder whose notes cannot be read (or keep changing)
// shows sizes of 0, kept nowhere, so that the next listing tries again.
bool OpenFolder(TNotesSource& source, const TRemoteEntry& remote, TListing& listing) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    listing.model = attempt == 0 ? remote.model : ReadModelAfresh(source);
    if (!listing.model) return false;
    std::optional<std::uint32_t> folder = EntryIn(remote, *listing.model);
    if (!folder || !listing.model->entries[*folder].folder) return false;
    listing.folder = *folder;
    if (source.settings.size == TSizeField::Id) return true;
    if (CopySizesIn(source, *listing.model, listing.folder, remote.form, listing.sizes) != TPlace::Changed) break;
  }
  if (!listing.sizes)
    listing.sizes = std::make_shared<std::vector<std::uint64_t>>(ChildrenOf(*listing.model, listing.folder).size());
  return true;
}

// A handle no open listing has: never 0 and never the host's failure value.
std::uintptr_t FreeHandle(TListings& listings) {
  constexpr auto kFailureValue = static_cast<std::uintptr_t>(-1);
  do {
    if (++listings.lastHandle == kFailureValue) listings.lastHandle = 1;
  } while (listings.open.contains(listings.lastHandle));
  return listings.lastHandle;
}

// Nothing when the most listings are open: a new one fails, and no open one
// is ever ended to make room.
std::optional<std::uintptr_t> Keep(TListings& listings, TListing listing) {
  if (listings.open.size() >= kMostOpenListings) return std::nullopt;
  std::uintptr_t handle = FreeHandle(listings);
  listings.open[handle] = std::move(listing);
  return handle;
}

}  // namespace

std::optional<std::uintptr_t> StartListing(TNotesSource& source, TListings& listings, const TRemoteEntry& remote,
                                           TListingItem& item) {
  ReleaseNotesFile(source);
  TListing listing;
  if (!OpenFolder(source, remote, listing) || !HandOutNext(listing, item)) return std::nullopt;
  return Keep(listings, std::move(listing));
}

bool ContinueListing(TListings& listings, std::uintptr_t handle, TListingItem& item) {
  auto found = listings.open.find(handle);
  return found != listings.open.end() && HandOutNext(found->second, item);
}

void EndListing(TListings& listings, std::uintptr_t handle) { listings.open.erase(handle); }

namespace {

bool SameTree(const std::weak_ptr<TNotesModel>& seen, const std::shared_ptr<TNotesModel>& current) {
  return !seen.owner_before(current) && !current.owner_before(seen);
}

// The folder of an older tree that a listing lists, made once for every
// listing of it.
using TFolderCopies = std::map<std::pair<const TNotesModel*, std::uint32_t>, std::shared_ptr<TNotesModel>>;

void KeepFolderAlone(TListing& listing, TFolderCopies& copies) {
  std::shared_ptr<TNotesModel>& copy = copies[{listing.model.get(), listing.folder}];
  if (!copy) copy = std::make_shared<TNotesModel>(FolderModel(*listing.model, listing.folder));
  listing.model = copy;
  listing.folder = kRootEntry;
  listing.folderAlone = true;
}

}  // namespace

void KeepFoldersOfOlderTrees(TListings& listings, const std::shared_ptr<TNotesModel>& current) {
  if (SameTree(listings.current, current)) return;
  try {
    TFolderCopies copies;
    for (auto& [handle, listing] : listings.open) {
      if (!listing.folderAlone && listing.model != current) KeepFolderAlone(listing, copies);
    }
    listings.current = current;
  } catch (...) {
  }
}
