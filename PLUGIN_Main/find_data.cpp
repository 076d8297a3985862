// Find records: the size and dates of an entry as the host reads them.
#include "PLUGIN_Main/find_data.h"

#include "platform/file_time.h"

std::uint64_t FileTimeTicks(std::uint32_t created) {
  return created == 0 ? kNoDateTicks : platform::FileTimeTicksOf(created);
}

FILETIME CreationFileTime(std::uint32_t created) { return platform::FileTimeOf<FILETIME>(FileTimeTicks(created)); }
