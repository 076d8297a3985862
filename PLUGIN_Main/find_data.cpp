// Find records: how an entry of the tree appears to the host in a listing.
#include "PLUGIN_Main/find_data.h"

#include <algorithm>
#include <cstring>

#include "platform/file_time.h"

std::uint64_t FileTimeTicks(std::uint32_t created) {
  return created == 0 ? kNoDateTicks : platform::FileTimeTicksOf(created);
}

// Every field not set here is zero. The host shows the last write time;
// without a date, the other two stay zero.
template <typename TChar>
void MakeFindData(const TModelEntry& entry, const std::basic_string<TChar>& shownName, std::uint64_t noteSize,
                  TFindDataOf<TChar>& record) {
  std::memset(&record, 0, sizeof record);
  record.dwFileAttributes = entry.folder ? kDirectoryAttribute : 0;
  record.ftLastWriteTime = platform::FileTimeOf<FILETIME>(FileTimeTicks(entry.created));
  if (entry.created != 0) record.ftCreationTime = record.ftLastAccessTime = record.ftLastWriteTime;
  if (!entry.folder) {
    record.nFileSizeLow = static_cast<DWORD>(noteSize);
    record.nFileSizeHigh = static_cast<DWORD>(noteSize >> 32);
  }
  std::copy_n(shownName.data(), std::min(shownName.size(), kFileNameCapacity - 1), record.cFileName);
}

template void MakeFindData<char>(const TModelEntry&, const std::string&, std::uint64_t, TFindData&);
template void MakeFindData<char16_t>(const TModelEntry&, const std::u16string&, std::uint64_t, TFindDataW&);
