// Folder listings: cursors over the model.
#include "PLUGIN_Main/listing.h"

#include "PLUGIN_Main/find_data.h"
#include "PLUGIN_Main/shown_entries.h"

namespace {

// A host that never ends its listings cannot make them pile up without bound.
constexpr std::size_t kMostOpenListings = 4096;

template <typename TChar>
bool HandOutNext(TListing& listing, TFindDataOf<TChar>& record) {
  TNotesModel& model = *listing.model;
  const std::vector<std::uint32_t>& entries = model.entries[listing.folder].children;
  if (listing.next >= entries.size()) return false;
  std::uint32_t entry = entries[listing.next++];
  MakeFindData<TChar>(model.entries[entry], ShownName<TChar>(model, entry), record);
  return true;
}

std::uintptr_t Keep(TListings& listings, TListing listing) {
  if (listings.open.size() >= kMostOpenListings) listings.open.erase(listings.open.begin());
  std::uintptr_t handle = ++listings.lastHandle;
  if (handle == static_cast<std::uintptr_t>(-1)) handle = listings.lastHandle = 1;
  listings.open[handle] = std::move(listing);
  return handle;
}

}  // namespace

template <typename TChar>
std::optional<std::uintptr_t> StartListing(TNotesSource& source, TListings& listings,
                                           std::basic_string_view<TChar> path, TFindDataOf<TChar>& record) {
  ReleaseNotesFile(source);
  TListing listing{CurrentModel(source)};
  if (!listing.model) return std::nullopt;
  std::optional<std::uint32_t> folder = FindEntry(*listing.model, path);
  if (!folder || !listing.model->entries[*folder].folder) return std::nullopt;
  listing.folder = *folder;
  if (!HandOutNext<TChar>(listing, record)) return std::nullopt;
  return Keep(listings, std::move(listing));
}

template <typename TChar>
bool ContinueListing(TListings& listings, std::uintptr_t handle, TFindDataOf<TChar>& record) {
  auto found = listings.open.find(handle);
  return found != listings.open.end() && HandOutNext<TChar>(found->second, record);
}

void EndListing(TListings& listings, std::uintptr_t handle) { listings.open.erase(handle); }

template std::optional<std::uintptr_t> StartListing<char>(TNotesSource&, TListings&, std::string_view, TFindData&);
template std::optional<std::uintptr_t> StartListing<char16_t>(TNotesSource&, TListings&, std::u16string_view,
                                                              TFindDataW&);
template bool ContinueListing<char>(TListings&, std::uintptr_t, TFindData&);
template bool ContinueListing<char16_t>(TListings&, std::uintptr_t, TFindDataW&);
