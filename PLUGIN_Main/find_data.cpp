// Find records: how a folder or a note appears to the host in a listing.
#include "PLUGIN_Main/find_data.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "tag_types/names.h"

namespace {

constexpr std::uint64_t kTicksPerSecond = 10'000'000;
constexpr std::uint64_t kUnixEpochInTicks = 116'444'736'000'000'000;  // 1970-01-01 in FILETIME ticks

FILETIME FileTimeFromUnixTime(std::uint32_t seconds) {
  std::uint64_t ticks = seconds * kTicksPerSecond + kUnixEpochInTicks;
  return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

// All three times carry the creation stamp; a record without one shows no date.
template <typename TRecord>
void SetDates(std::uint32_t created, TRecord& record) {
  if (created == 0) {
    record.ftLastWriteTime = kNoDate;
    return;
  }
  record.ftCreationTime = record.ftLastAccessTime = record.ftLastWriteTime = FileTimeFromUnixTime(created);
}

template <typename TRecord, typename TText>
void SetFileName(const TText& shownName, TRecord& record) {
  std::size_t length = std::min(shownName.size(), kFileNameCapacity - 1);
  std::copy_n(shownName.data(), length, record.cFileName);
}

// Each record is built in a zeroed work copy that then replaces the host's
// record whole, so every field not set here is zero.
template <typename TChar>
void FillFolder(const TOperaNoteDir& folder, TFindDataAs<TChar>& record) {
  TFindDataAs<TChar> work{};
  work.dwFileAttributes = kDirectoryAttribute;
  SetDates(folder.CREATED, work);
  SetFileName(ShownFolderNameAs<TChar>(folder), work);
  record = work;
}

template <typename TChar>
void FillNote(const TOperaNoteEntry& note, TFindDataAs<TChar>& record) {
  TFindDataAs<TChar> work{};
  SetDates(note.CREATED, work);
  work.nFileSizeLow = static_cast<DWORD>(note.ID);
  SetFileName(ShownNoteNameAs<TChar>(note), work);
  record = work;
}

}  // namespace

void MakeFolderFindData(const TOperaNoteDir& folder, TFindData& record) { FillFolder<char>(folder, record); }
void MakeFolderFindData(const TOperaNoteDir& folder, TFindDataW& record) { FillFolder<char16_t>(folder, record); }
void MakeNoteFindData(const TOperaNoteEntry& note, TFindData& record) { FillNote<char>(note, record); }
void MakeNoteFindData(const TOperaNoteEntry& note, TFindDataW& record) { FillNote<char16_t>(note, record); }
