// Find records: how an entry of the tree appears to the host in a listing.
#include "PLUGIN_Main/find_data.h"

#include <algorithm>

#include "platform/platform.h"

namespace {

constexpr std::uint64_t kTicksPerSecond = 10'000'000;
constexpr std::uint64_t kUnixEpochInTicks = 116'444'736'000'000'000;  // 1970-01-01 in FILETIME ticks

FILETIME AsFileTime(std::uint64_t ticks) { return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)}; }

}  // namespace

std::uint64_t FileTimeTicks(std::uint32_t created) {
  return created == 0 ? platform::kNoDateTicks : created * kTicksPerSecond + kUnixEpochInTicks;
}

// The record is built in a zeroed work copy that then replaces the host's
// record whole. The host shows the last write time; without a date, the
// other two stay zero.
template <typename TChar>
void MakeFindData(const TModelEntry& entry, const std::basic_string<TChar>& shownName, TFindDataOf<TChar>& record) {
  TFindDataOf<TChar> work{};
  work.dwFileAttributes = entry.folder ? kDirectoryAttribute : 0;
  work.ftLastWriteTime = AsFileTime(FileTimeTicks(entry.created));
  if (entry.created != 0) work.ftCreationTime = work.ftLastAccessTime = work.ftLastWriteTime;
  if (!entry.folder) work.nFileSizeLow = static_cast<DWORD>(entry.id);
  std::copy_n(shownName.data(), std::min(shownName.size(), kFileNameCapacity - 1), work.cFileName);
  record = work;
}

template void MakeFindData<char>(const TModelEntry&, const std::string&, TFindData&);
template void MakeFindData<char16_t>(const TModelEntry&, const std::u16string&, TFindDataW&);
