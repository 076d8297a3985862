// Find records: how an entry of the tree appears to the host in a listing.
#pragma once

#include <cstdint>
#include <string>

#include "PLUGIN_Main/notes_model.h"
#include "PLUGIN_Types/plugin_types.h"

// A folder is a directory, a note a file with `noteSize` in the size field
// (its high half included); both carry their creation date in all three
// times, or the host's "no date". `shownName` is cut to the record's
// capacity; every other field is zero.
template <typename TChar>
void MakeFindData(const TModelEntry& entry, const std::basic_string<TChar>& shownName, std::uint64_t noteSize,
                  TFindDataOf<TChar>& record);

// A note's ID as its size: the ID's 32 bits as the host reads them (ID -1 is
// the largest size).
inline std::uint64_t IdAsSize(const TModelEntry& entry) { return static_cast<std::uint32_t>(entry.id); }

// A creation stamp (Unix seconds) as FILETIME ticks; 0 gives the host's "no date".
std::uint64_t FileTimeTicks(std::uint32_t created);
