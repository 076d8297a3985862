// Find records: how an entry of the tree appears to the host in a listing,
// in the record of the set of entry points it called (TChar: char for the
// ANSI set, char16_t for the Unicode one).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "PLUGIN_Main/find_data.h"
#include "PLUGIN_Main/notes_model.h"
#include "PLUGIN_Types/plugin_types.h"

// A folder is a directory, a note a file with `noteSize` in the size field
// (its high half included); both carry their creation date in all three
// times, or the host's "no date" in the last write time, which the host
// shows (without a date, the other two stay zero). `shownName` is cut to the
// record's capacity; every other field is zero.
template <typename TChar>
void MakeFindData(const TModelEntry& entry, std::basic_string_view<TChar> shownName, std::uint64_t noteSize,
                  TFindDataOf<TChar>& record) {
  std::memset(&record, 0, sizeof record);
  record.dwFileAttributes = entry.folder ? kDirectoryAttribute : 0;
  record.ftLastWriteTime = CreationFileTime(entry.created);
  if (entry.created != 0) record.ftCreationTime = record.ftLastAccessTime = record.ftLastWriteTime;
  if (!entry.folder) {
    record.nFileSizeLow = static_cast<DWORD>(noteSize);
    record.nFileSizeHigh = static_cast<DWORD>(noteSize >> 32);
  }
  std::copy_n(shownName.data(), std::min(shownName.size(), kFileNameCapacity - 1), record.cFileName);
}
