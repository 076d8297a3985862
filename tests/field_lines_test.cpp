// One reading of a field line: whatever a line holds (padding, stray CRs, a
// key far from its "="), the tree, the copy and the content fields read the
// same ID, date, title and address from it, at every block size.
#include <chrono>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "VELNOR_WFX/plugin_state.h"
#include "platform/test_hooks.h"
#include "tag_types/text_file.h"
#include "tests/plugin_fixture.h"

namespace {

namespace fs = std::filesystem;

struct TBlockSizeScope {
  explicit TBlockSizeScope(std::size_t size) { platform::SetTextBlockSize(size); }
  ~TBlockSizeScope() { platform::SetTextBlockSize(0); }
  TBlockSizeScope(const TBlockSizeScope&) = delete;
  TBlockSizeScope& operator=(const TBlockSizeScope&) = delete;
};

// One note entry and what every reader must find in it.
struct TFieldLineCase {
  const char* what;
  std::string entry;    // "#NOTE" and its field lines
  std::int32_t id;
  std::string name;     // its shown name (ASCII here)
  std::uint32_t created;
  std::string url;
  std::string copied;   // the plain copy's bytes
};

const std::string kPadding(2996, ' ');
const std::string kCarriageReturns(3000, '\r');
const std::string kLongKey(70000, 'x');

std::vector<TFieldLineCase> FieldLineCases() {
  return {
      {"an ID padded before its number", "#NOTE\n\tID=" + kPadding + "5\n\tNAME=padded id\n\n", 5, "padded id", 0, "",
       "padded id\r\n"},
      {"an ID padded after its number", "#NOTE\n\tID=6" + kPadding + "\n\tNAME=trailing\n\n", 6, "trailing", 0, "",
       "trailing\r\n"},
      {"a CREATED padded before its number",
       "#NOTE\n\tID=7\n\tNAME=padded date\n\tCREATED=" + kPadding + "1301917631\n\n", 7, "padded date", 1301917631, "",
       "padded date\r\n"},
      {"an ID of CRs and a number", "#NOTE\n\tID=" + kCarriageReturns + "8\n\tNAME=cr id\n\n", 8, "cr id", 0, "",
       "cr id\r\n"},
      {"a first line of a letter and CRs", "#NOTE\n\tID=9\n\tNAME=x" + std::string(1000, '\r') + "\n\n", 9, "x", 0, "",
       "x\r\n"},
      {"a first line with CRs inside", "#NOTE\n\tID=10\n\tNAME=y" + kCarriageReturns + "z\x02\x02second\n\n", 10, "yz", 0,
       "", "yz\r\nsecond\r\n"},
      {"a first line of CR-separated words", "#NOTE\n\tID=11\n\tNAME=a\rb\rc\n\n", 11, "abc", 0, "", "abc\r\n"},
      {"an address after CRs", "#NOTE\n\tID=12\n\tNAME=cr url\n\tURL=" + kCarriageReturns + "http://a.example/\n\n", 12,
       "cr url", 0, "http://a.example/", "cr url\r\n"},
      {"a key far from its =", "#NOTE\n\tID=13\n\tNAME" + std::string(3000, 'x') + "=far key\n\n", 13, "far key", 0,
       "", "far key\r\n"},
      {"a key very far from its =", "#NOTE\n\tID=14\n\tNAME" + kLongKey + "=very far\n\n", 14, "very far", 0, "",
       "very far\r\n"},
      {"a key split by CRs", "#NOTE\n\tI\rD=15\n\tNA\r\rME=split key\n\tCREA\rTED=1301917631\n\n", 15, "split key",
       1301917631, "", "split key\r\n"},
  };
}

std::uint64_t Ticks(const FILETIME& time) {
  return static_cast<std::uint64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
}

std::uint64_t TicksOf(std::uint32_t created) {
  return created == 0 ? kNoDateTicks : created * 10000000ull + 116444736000000000ull;
}

// The one entry of the root as the ANSI listing shows it: name, size, date.
struct TListed {
  std::string name;
  std::uint32_t size = 0;
  std::uint64_t ticks = 0;
};

TListed ListedAtTheRoot() {
  char root[] = "\\";
  TFindData record;
  HANDLE listing = FsFindFirst(root, &record);
  if (listing == kNoListing) return {};
  TListed listed{record.cFileName, record.nFileSizeLow, Ticks(record.ftLastWriteTime)};
  EXPECT_EQ(FsFindNext(listing, &record), kNoMoreEntries);
  FsFindClose(listing);
  return listed;
}

std::int64_t ModifiedSeconds(const std::string& path) {
  auto time = std::chrono::file_clock::to_sys(fs::last_write_time(path));
  return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

// A content field's value as the Unicode call writes it: text in UTF-8,
// numbers and times as their numbers; "(empty)" for none.
std::string FieldOf(const std::string& remote, int index) {
  alignas(8) unsigned char buffer[8192] = {};
  auto wide = HostWide(remote);
  int type = FsContentGetValueW(wide.data(), index, 0, buffer, sizeof buffer, 0);
  std::int32_t number;
  std::uint64_t ticks;
  switch (type) {
    case kFieldTypeNumeric32: std::memcpy(&number, buffer, sizeof number); return std::to_string(number);
    case kFieldTypeDateTime: std::memcpy(&ticks, buffer, sizeof ticks); return std::to_string(ticks);
    case kFieldTypeWideText: return Utf8Of(reinterpret_cast<const TWideChar*>(buffer));
    case kFieldEmpty: return "(empty)";
  }
  return "(result " + std::to_string(type) + ")";
}

std::string FrontMatterOf(const TFieldLineCase& test) {
  std::string block = "---\r\ntitle: \"" + test.name + "\"\r\n";
  if (test.created != 0) block += "created: 2011-04-04T11:47:11Z\r\n";
  if (!test.url.empty()) block += "source: \"" + test.url + "\"\r\n";
  return block + "---\r\n\r\n";
}

// Listed, copied with result 0, and alike in the listing, the copy, the
// content fields and the front matter.
void ExpectReadAlike(const TFieldLineCase& test, const std::string& notesPath, const std::string& where) {
  const std::string remote = "\\" + test.name;
  PutSettingsInForce({.notesPath = notesPath, .noteExtension = u""});
  TListed listed = ListedAtTheRoot();
  EXPECT_EQ(listed.name, test.name) << where;
  EXPECT_EQ(listed.size, static_cast<std::uint32_t>(test.id)) << where;
  EXPECT_EQ(listed.ticks, TicksOf(test.created)) << where;
  TTempFile local("");
  fs::remove(local.path);
  ASSERT_EQ(GetFile(remote, local.path), kFileOk) << where;
  EXPECT_EQ(ReadWholeFile(local.path), test.copied) << where;
  if (test.created != 0) {
    EXPECT_EQ(ModifiedSeconds(local.path), test.created) << where;
  }
  EXPECT_EQ(FieldOf(remote, 0), test.url.empty() ? "(empty)" : test.url) << where;
  EXPECT_EQ(FieldOf(remote, 1), test.created == 0 ? "(empty)" : std::to_string(TicksOf(test.created))) << where;
  EXPECT_EQ(FieldOf(remote, 2), std::to_string(test.id)) << where;
  PutSettingsInForce({.notesPath = notesPath, .noteExtension = u".md", .header = TNoteHeader::Yaml});
  EXPECT_EQ(Download(remote + ".md", true), FrontMatterOf(test) + test.copied) << where << ", with front matter";
  PointPluginAtNothing();
}

TEST(FieldLines, ListedCopiedAndFieldedAlike) {
  for (const TFieldLineCase& test : FieldLineCases()) {
    TTempFile notes(NotesFile(test.entry));
    for (std::size_t blockSize : {1, 2, 3, 7, 64, 4096, 0}) {
      TBlockSizeScope scope(blockSize);
      ExpectReadAlike(test, notes.path, std::string(test.what) + ", blocks of " + std::to_string(blockSize));
    }
  }
}

// A note's first line ends at its first line break, a U+0002 pair, for
// its name, its front-matter title and its copy alike: a lone U+0002 is a
// character of the line, "_" in a name as every control character is.
TEST(FieldLines, ALoneLineBreakMarkEndsNoLine) {
  TTempFile notes(NotesFile("#NOTE\n\tID=3\n\tNAME=one\x02two\x02\x02\x02three\n\n"));
  const std::string copied = "one\x02two\r\n\x02three\r\n";
  PutSettingsInForce({.notesPath = notes.path, .noteExtension = u""});
  EXPECT_EQ(ListedAtTheRoot().name, "one_two");
  EXPECT_EQ(Download("\\one_two"), copied);
  EXPECT_EQ(FieldOf("\\one_two", 3), "2");
  PutSettingsInForce({.notesPath = notes.path, .noteExtension = u".md", .header = TNoteHeader::Yaml});
  EXPECT_EQ(Download("\\one_two.md", true), "---\r\ntitle: \"one\\x02two\"\r\n---\r\n\r\n" + copied);
  PointPluginAtNothing();
}

}  // namespace
