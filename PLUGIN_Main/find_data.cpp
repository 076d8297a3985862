// Find records: the size and dates of an entry as the host reads them.
#include "PLUGIN_Main/find_data.h"

namespace {

constexpr std::uint64_t kTicksPerSecond = 10'000'000;
constexpr std::uint64_t kUnixEpochInTicks = 116'444'736'000'000'000;  // 1970-01-01 in FILETIME ticks

}  // namespace

std::uint64_t FileTimeTicks(std::uint32_t created) {
  return created == 0 ? kNoDateTicks : created * kTicksPerSecond + kUnixEpochInTicks;
}

FILETIME FileTimeOf(std::uint32_t created) {
  std::uint64_t ticks = FileTimeTicks(created);
  return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}
