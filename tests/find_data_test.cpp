// Find records built from folder and note records.
#include "PLUGIN_Main/find_data.h"

#include "tag_types/names.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

std::uint64_t Ticks(const FILETIME& time) {
  return static_cast<std::uint64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
}

TFindData Garbage() {
  TFindData record;
  std::memset(&record, 0xAB, sizeof record);
  return record;
}

TEST(FindData, NoteShowsItsIdAsSizeAndItsDateEverywhere) {
  TOperaNoteEntry note{42, "Shopping\x02\x02milk", "http://x", 1301917631};
  TFindData record = Garbage();
  MakeNoteFindData(note, record);
  EXPECT_EQ(record.dwFileAttributes, 0u);
  EXPECT_EQ(record.nFileSizeHigh, 0u);
  EXPECT_EQ(record.nFileSizeLow, 42u);
  EXPECT_STREQ(record.cFileName, "Shopping");
  const std::uint64_t expected = 1301917631ull * 10'000'000 + 116'444'736'000'000'000ull;
  EXPECT_EQ(Ticks(record.ftCreationTime), expected);
  EXPECT_EQ(Ticks(record.ftLastAccessTime), expected);
  EXPECT_EQ(Ticks(record.ftLastWriteTime), expected);
  EXPECT_EQ(record.dwReserved0, 0u);
  EXPECT_EQ(record.dwReserved1, 0u);
  EXPECT_EQ(record.cAlternateFileName[0], '\0');
  EXPECT_EQ(record.cFileName[sizeof record.cFileName - 1], '\0');  // the rest of the name is zero
}

TEST(FindData, RecordWithoutCreatedShowsNoDate) {
  TOperaNoteEntry note{-1, "x", "", 0};
  TFindData record = Garbage();
  MakeNoteFindData(note, record);
  EXPECT_EQ(record.nFileSizeLow, 0xFFFFFFFFu);  // ID -1
  EXPECT_EQ(Ticks(record.ftCreationTime), 0u);
  EXPECT_EQ(Ticks(record.ftLastAccessTime), 0u);
  EXPECT_EQ(record.ftLastWriteTime.dwHighDateTime, 0xFFFFFFFFu);
  EXPECT_EQ(record.ftLastWriteTime.dwLowDateTime, 0xFFFFFFFEu);
}

TEST(FindData, FolderIsADirectoryWithOnlyItsNameAndDate) {
  TOperaNoteDir folder{12, "caf\xC3\xA9:a/b", "short", true, 1390839930};
  TFindData record = Garbage();
  MakeFolderFindData(folder, record);
  EXPECT_EQ(record.dwFileAttributes, kDirectoryAttribute);
  EXPECT_EQ(record.nFileSizeLow, 0u);  // the folder's ID does not show
  EXPECT_EQ(Ticks(record.ftLastWriteTime), 1390839930ull * 10'000'000 + 116'444'736'000'000'000ull);
  EXPECT_EQ(std::string(record.cFileName), DecodeName("caf\xC3\xA9") + ":a/b");  // nothing replaced
}

}  // namespace
