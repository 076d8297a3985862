// Find records: how an entry of the tree appears to the host in a listing.
#pragma once

#include <cstdint>
#include <string>

#include "PLUGIN_Main/notes_model.h"
#include "PLUGIN_Types/plugin_types.h"

// A folder is a directory, a note a file with its ID in the size field; both
// carry their creation date in all three times, or the host's "no date".
// `shownName` is cut to the record's capacity; every other field is zero.
template <typename TChar>
void MakeFindData(const TModelEntry& entry, const std::basic_string<TChar>& shownName, TFindDataOf<TChar>& record);

// A creation stamp (Unix seconds) as FILETIME ticks; 0 gives the host's "no date".
std::uint64_t FileTimeTicks(std::uint32_t created);
