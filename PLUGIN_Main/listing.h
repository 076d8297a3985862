// Folder listings: each is a cursor of its own over a folder of the model it
// started on, so that any number may be open and interleaved, and none holds
// the notes file open; once the file has changed, over that folder alone. A
// listing started through either set of entry points may be continued
// through either.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "PLUGIN_Main/notes_source.h"
#include "PLUGIN_Main/shown_entries.h"

struct TListing {
  std::shared_ptr<TNotesModel> model;  // the tree as it was when the listing started, or its folder alone
  std::uint32_t folder = kRootEntry;
  std::size_t next = 0;                // the folder's next entry to hand out
  TCopySizes sizes;                    // the sizes shown, of copies through the set that started it; null: IDs
  bool folderAlone = false;            // `model` holds the listed folder only (FolderModel)
};

// A host that never ends its listings cannot make them pile up without
// bound; a host that lists each subfolder from inside its parent's listing
// keeps one open for each level, and no notes file nests this deep.
inline constexpr std::size_t kMostOpenListings = 262144;

// The open listings by their handles (never 0, never the host's failure value).
struct TListings {
  std::map<std::uintptr_t, TListing> open;
  std::uintptr_t lastHandle = 0;
  std::weak_ptr<TNotesModel> current;  // the notes file's tree when the listings were last looked at
};

// An entry a listing hands out, what its find record is made of: the entry
// of the listing's tree (whose shown name the record holds) and the size the
// record shows. The tree is the one the listing lists, kept by it: the item
// is for the entry point that asked, before the listings change.
struct TListingItem {
  TNotesModel* model = nullptr;
  std::uint32_t entry = kRootEntry;
  std::uint64_t size = 0;
};

// Hands out in `item` the first entry of the folder `remote` names and
// returns the listing's handle; nothing when there is nothing to list (no
// notes file, no such folder, or an empty one), and when kMostOpenListings
// are open. With size=bytes, notes show the size of their copies through the
// entry points that named the folder (the listing keeps them when it goes on
// through the other set).
std::optional<std::uintptr_t> StartListing(TNotesSource& source, TListings& listings, const TRemoteEntry& remote,
                                           TListingItem& item);

// Hands out in `item` the listing's next entry; false at the folder's end,
// and for a handle that is not open.
bool ContinueListing(TListings& listings, std::uintptr_t handle, TListingItem& item);

void EndListing(TListings& listings, std::uintptr_t handle);

// Listings share the tree they started on while it is the notes file's
// current one (`current`, null when there is none). Once the file has moved
// on, each listing of an older tree keeps its folder alone, one copy for
// all listings of the same folder, and the older tree is let go: however
// many listings stay open across changes of the file, they hold one whole
// tree. Cheap when the tree has not changed since the last call; a listing
// that cannot be given its copy (no memory) keeps its tree.
void KeepFoldersOfOlderTrees(TListings& listings, const std::shared_ptr<TNotesModel>& current);
