// Find records: what the host learns of an entry in a listing.
#include "VELNOR_WFX/find_records.h"

#include <cstring>
#include <gtest/gtest.h>

#include "platform/platform.h"

namespace {

std::uint64_t Ticks(const FILETIME& time) {
  return static_cast<std::uint64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
}

TFindData Garbage() {
  TFindData record;
  std::memset(&record, 0xAB, sizeof record);
  return record;
}

TModelEntry Entry(bool folder, std::int32_t id, std::uint32_t created) {
  TModelEntry entry;
  entry.folder = folder;
  entry.id = id;
  entry.created = created;
  return entry;
}

// 2011-04-04 11:47:11 UTC as FILETIME ticks.
constexpr std::uint64_t kCreatedTicks = 129463912310000000ull;

TEST(FindData, NoteShowsItsIdAsSizeAndItsDateEverywhere) {
  TFindData record = Garbage();
  MakeFindData<char>(Entry(false, 42, 1301917631), "Shopping", 42, record);
  EXPECT_EQ(record.dwFileAttributes, 0u);
  EXPECT_EQ(record.nFileSizeHigh, 0u);
  EXPECT_EQ(record.nFileSizeLow, 42u);
  EXPECT_STREQ(record.cFileName, "Shopping");
  EXPECT_EQ(Ticks(record.ftCreationTime), kCreatedTicks);
  EXPECT_EQ(Ticks(record.ftLastAccessTime), kCreatedTicks);
  EXPECT_EQ(Ticks(record.ftLastWriteTime), kCreatedTicks);
  EXPECT_EQ(record.dwReserved0, 0u);
  EXPECT_EQ(record.dwReserved1, 0u);
  EXPECT_EQ(record.cAlternateFileName[0], '\0');
  EXPECT_EQ(record.cFileName[sizeof record.cFileName - 1], '\0');  // the rest of the name is zero
}

// A size beyond 4 GiB fills the size field's high half too.
TEST(FindData, SizeOver4GiBUsesBothHalves) {
  TFindDataW record;
  MakeFindData<char16_t>(Entry(false, 9, 0), u"big", 5ull * 1024 * 1024 * 1024 + 7, record);
  EXPECT_EQ(record.nFileSizeHigh, 1u);
  EXPECT_EQ(record.nFileSizeLow, 0x40000007u);
}

// The host's "no date": on Windows the marker its hosts know, on Linux 0,
// which Double Commander 1.0 shows without failing.
TEST(FindData, EntryWithoutADateShowsNoDate) {
  TFindData record = Garbage();
  MakeFindData<char>(Entry(false, -1, 0), "x", IdAsSize(Entry(false, -1, 0)), record);
  EXPECT_EQ(record.nFileSizeLow, 0xFFFFFFFFu);  // ID -1
  EXPECT_EQ(Ticks(record.ftCreationTime), 0u);
  EXPECT_EQ(Ticks(record.ftLastAccessTime), 0u);
#ifdef _WIN32
  EXPECT_EQ(Ticks(record.ftLastWriteTime), 0xFFFFFFFFFFFFFFFEull);
#else
  EXPECT_EQ(Ticks(record.ftLastWriteTime), 0u);
#endif
}

TEST(FindData, FolderIsADirectoryWithItsNameAndDate) {
  TFindDataW record;
  std::memset(&record, 0xAB, sizeof record);
  MakeFindData<char16_t>(Entry(true, 12, 1301917631), u"caf\u00E9", 12, record);
  EXPECT_EQ(record.dwFileAttributes, kDirectoryAttribute);
  EXPECT_EQ(record.nFileSizeLow, 0u);  // the folder's ID does not show
  EXPECT_EQ(Ticks(record.ftLastWriteTime), kCreatedTicks);
  EXPECT_EQ(std::u16string(record.cFileName, record.cFileName + 5), std::u16string(u"caf\u00E9") + u'\0');
}

// A name longer than the record holds is cut and still ends in a zero.
TEST(FindData, NameIsCutToTheRecord) {
  TFindData record = Garbage();
  MakeFindData<char>(Entry(false, 1, 0), std::string(300, 'n'), 1, record);
  EXPECT_EQ(std::string(record.cFileName), std::string(259, 'n'));
}

}  // namespace
