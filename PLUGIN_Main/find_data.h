// Find records: what a listing tells the host of an entry of the tree
// besides its name, the size and dates its record carries.
#pragma once

#include <cstdint>

#include "PLUGIN_Main/notes_model.h"
#include "PLUGIN_Types/plugin_types.h"

// A note's ID as its size: the ID's 32 bits as the host reads them (ID -1 is
// the largest size).
inline std::uint64_t IdAsSize(const TModelEntry& entry) { return static_cast<std::uint32_t>(entry.id); }

// A creation stamp (Unix seconds) as FILETIME ticks; 0 gives the host's "no date".
std::uint64_t FileTimeTicks(std::uint32_t created);

// The same as the FILETIME the host reads.
FILETIME CreationFileTime(std::uint32_t created);
