// Folder listings: each is a cursor of its own over a folder of the model it
// started on, so that any number may be open and interleaved, and none holds
// the notes file open. A listing started through either set of entry points
// may be continued through either.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

#include "PLUGIN_Main/notes_source.h"
#include "PLUGIN_Types/plugin_types.h"

struct TListing {
  std::shared_ptr<TNotesModel> model;  // the tree as it was when the listing started
  std::uint32_t folder = kRootEntry;
  std::size_t next = 0;                // the folder's next entry to hand out
  TCopySizes sizes;                    // the sizes shown, of copies through the set that started it; null: IDs
};

// A host that never ends its listings cannot make them pile up without
// bound; a host that lists each subfolder from inside its parent's listing
// keeps one open for each level, and no notes file nests this deep.
inline constexpr std::size_t kMostOpenListings = 262144;

// The open listings by their handles (never 0, never the host's failure value).
struct TListings {
  std::map<std::uintptr_t, TListing> open;
  std::uintptr_t lastHandle = 0;
};

// Fills `record` with the first entry of the folder at `path` and returns the
// listing's handle; nothing when there is nothing to list (no notes file, no
// such folder, or an empty one), and when kMostOpenListings are open. With
// size=bytes, notes show the size of their copies through the entry points
// of TChar (the listing keeps them when it goes on through the other set).
template <typename TChar>
std::optional<std::uintptr_t> StartListing(TNotesSource& source, TListings& listings,
                                           std::basic_string_view<TChar> path, TFindDataOf<TChar>& record);

// Fills `record` with the listing's next entry; false at the folder's end,
// and for a handle that is not open.
template <typename TChar>
bool ContinueListing(TListings& listings, std::uintptr_t handle, TFindDataOf<TChar>& record);

void EndListing(TListings& listings, std::uintptr_t handle);
