// The one reader of an entry's fields: what a field line stores, the number
// rules, and the end of a field block.
#include "tag_types/entry_fields.h"

#include <gtest/gtest.h>
#include <tuple>

#include "tag_types/names.h"

#include "tests/test_files.h"

namespace {

// The fields after `line`, stored over fields that hold an ID, a name and a
// date already.
TEntryFields FieldsAfter(const std::string& line) {
  TEntryFields fields;
  fields.id = 7;
  fields.name = "n";
  fields.created = 99;
  TakeFieldLine(line, fields);
  return fields;
}

TEST(EntryFields, CreatedKeepsTheLow32Bits) {
  const std::pair<const char*, std::uint32_t> cases[] = {
      {"1301917631", 1301917631u}, {"4294967296", 0u}, {"4294967301", 5u},
      {"-1", 0xFFFFFFFFu},         {"9223372036854775807", 0xFFFFFFFFu}};
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(FieldsAfter(std::string("\tCREATED=") + value).created, expected) << value;
  }
}

TEST(EntryFields, IdIsASigned32BitDecimal) {
  const std::pair<const char*, std::int32_t> good[] = {
      {"42", 42}, {"-7", -7}, {"+5", 5}, {" 12\t", 12}, {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1}};
  for (const auto& [value, expected] : good) {
    EXPECT_EQ(FieldsAfter(std::string("\tID=") + value).id, expected) << value;
  }
}

// A run of up to 19 digits after none or only zeros is read without a test
// for each digit: runs at that edge, and longer ones of leading zeros, read
// as any other.
TEST(EntryFields, NumbersOfAbout19DigitsReadAsAnyOther) {
  const std::pair<std::string, std::uint32_t> created[] = {
      {"1000000000000000000", 2808348672u},    {"1234567890123456789", 2112454933u},
      {"9999999999999999999", 0u},             {"18446744073709551615", 0u},
      {"-9223372036854775807", 1u},            {"0009223372036854775807", 0xFFFFFFFFu},
      {"0000000000000000000000000005", 5u},    {"99999999999999999999999", 0u}};
  for (const auto& [value, expected] : created) {
    EXPECT_EQ(FieldsAfter("\tCREATED=" + value).created, expected) << value;
    TEntryFields fields;
    EXPECT_EQ(TakeFieldLine("\tCREATED=" + value + " ", fields), tgCreated);
    EXPECT_EQ(fields.created, expected) << value << " and a blank";
  }
  EXPECT_EQ(FieldsAfter("\tID=00000000000000000042").id, 42);
  EXPECT_EQ(FieldsAfter("\tID=0000000000000000002147483647").id, 2147483647);
  EXPECT_EQ(FieldsAfter("\tID=0000000000000000002147483648").id, 0);
}

// A damaged number costs that value only: the ID is 0, the date none.
TEST(EntryFields, MalformedNumbersStoreZero) {
  const char* badIds[] = {"", " ", "abc", "2147483648", "-2147483649", "1.5",
                          "0x10", "1,000", "+-5", "++5", "+", "-", "12a", "1 2"};
  for (const char* value : badIds) {
    TEntryFields fields = FieldsAfter(std::string("\tID=") + value);
    EXPECT_EQ(fields.id, 0) << value;
    EXPECT_EQ(fields.name, "n") << value;
    EXPECT_EQ(fields.created, 99u) << value;
  }
  const char* badCreated[] = {"", "x", "9223372036854775808", "1e9"};
  for (const char* value : badCreated) {
    EXPECT_EQ(FieldsAfter(std::string("\tCREATED=") + value).created, 0u) << value;
  }
}

// Each line tells its kind; lines of keys the plugin does not read change
// nothing, and of two lines of one key the last counts.
TEST(EntryFields, StoresTheFieldsItReadsAndTellsTheirKinds) {
  TEntryFields fields;
  const std::pair<const char*, TTagKind> lines[] = {
      {"\tID=3", tgId},           {"\tNAME=first", tgName},         {"\tURL=http://x", tgUrl},
      {"\tCREATED=5", tgCreated}, {"\tDESCRIPTION=d", tgUnknown},   {"\tSHORT NAME=s", tgUnknown},
      {"\tTRASH FOLDER=YES", tgUnknown}, {"\tUNIQUEID=U", tgUnknown}, {"\tICONFILE=i", tgUnknown},
      {"\tNAME=second=2", tgName},
  };
  for (const auto& [line, kind] : lines) EXPECT_EQ(TakeFieldLine(line, fields), kind) << line;
  EXPECT_EQ(fields.id, 3);
  EXPECT_EQ(fields.name, "second=2");
  EXPECT_EQ(fields.url, "http://x");
  EXPECT_EQ(fields.created, 5u);
}

// Reads `bytes`, moves onto the first entry and reads its fields into
// `fields`; `currentLine` is the line left in hand.
bool ReadFirstEntry(std::string_view bytes, TEntryFields& fields, std::string& currentLine,
                    std::size_t blockSize = 0) {
  std::string_view line;
  TTextFile file;
  EXPECT_TRUE(ReadTextFrom(file, BlocksInMemory(bytes, 0, blockSize)));
  EXPECT_TRUE(SkipToFirstEntry(file, line));
  currentLine = line;
  return ReadEntryFields(file, currentLine, fields);
}

TEST(EntryFields, ReadsTheEntriesOfTheExampleFile) {
  TTextFile file;
  std::string_view line;
  ASSERT_TRUE(ReadTextFrom(file, BlocksInMemory(kExampleNotes)));
  ASSERT_TRUE(SkipToFirstEntry(file, line));
  std::string currentLine(line);
  TEntryFields fields;
  ASSERT_TRUE(ReadEntryFields(file, currentLine, fields));
  EXPECT_EQ(currentLine, "");
  EXPECT_EQ(fields.id, 1);
  EXPECT_EQ(fields.name, "Work");
  ASSERT_TRUE(ReadLine(file, line));
  currentLine = line;
  ASSERT_EQ(currentLine, "#NOTE");
  ASSERT_TRUE(ReadEntryFields(file, currentLine, fields));
  EXPECT_EQ(fields.id, 2);
  EXPECT_EQ(fields.name, "Shopping\x02\x02milk");
}

// An entry line or a "-" that follows without an empty line ends the block
// and is left for the walk: it is never read as a field. A record read
// again holds the new entry's fields only.
TEST(EntryFields, ReaderStopsAtAnEmptyLineOrTheNextEntry) {
  std::string currentLine;
  TEntryFields fields;
  ASSERT_TRUE(ReadFirstEntry("#NOTE\n\tNAME=first\n\tURL=u\n\tNAME=second\n#NOTE\n\tID=4\n\n#NOTE\n\tID=5\n\n",
                             fields, currentLine));
  EXPECT_EQ(fields.name, "second");
  EXPECT_EQ(fields.id, 0);
  EXPECT_EQ(currentLine, "#NOTE");
  ASSERT_TRUE(ReadFirstEntry("#FOLDER\n\tNAME=F\n-\n\tID=3\n\n", fields, currentLine));
  EXPECT_EQ(fields.name, "F");
  EXPECT_EQ(fields.url, "");
  EXPECT_EQ(currentLine, "-");
  ASSERT_TRUE(ReadFirstEntry("#NOTE\n\tID=8\n\n#NOTE\n\n", fields, currentLine));
  EXPECT_EQ(fields.id, 8);
  EXPECT_EQ(fields.name, "");
  EXPECT_EQ(currentLine, "");
}

TEST(EntryFields, EntryAtEndOfFileReadsToTheEnd) {
  std::string currentLine;
  TEntryFields fields;
  ASSERT_TRUE(ReadFirstEntry("h\n#NOTE\n\tID=8\n\tNAME=last", fields, currentLine));
  EXPECT_EQ(fields.id, 8);
  EXPECT_EQ(fields.name, "last");
  EXPECT_EQ(currentLine, "");
}

// Of a long text the start a title is made from is kept, of a long address
// its start cut between characters, and the line after each is read whole;
// the places of both tell where to read them whole. Blocks of a few bytes
// and of one hold the same.
TEST(EntryFields, LongValuesKeepTheirStarts) {
  const std::string text = std::string(kTitleWindow, 'n') + "more";
  const std::string url = "http://x/" + std::string(kAddressWindow - 10, 'u') + "\xE2\x82\xAC" + "rest";
  const std::string bytes = "#NOTE\n\tNAME=" + text + "\n\tURL=" + url + "\n\tID=4\n\n";
  for (std::size_t blockSize : {1, 3, 7, 4096, 0}) {
    std::string currentLine;
    TEntryFields fields;
    ASSERT_TRUE(ReadFirstEntry(bytes, fields, currentLine, blockSize));
    EXPECT_EQ(fields.name, text.substr(0, kTitleWindow)) << blockSize;
    EXPECT_EQ(fields.url, url.substr(0, kAddressWindow - 1)) << blockSize;  // before the cut "€"
    EXPECT_EQ(fields.id, 4) << blockSize;
    EXPECT_TRUE(fields.text.present && fields.address.present) << blockSize;
    EXPECT_EQ(fields.text.line, 6u) << blockSize;
    EXPECT_EQ(fields.text.skip, 6u) << blockSize;  // a tab, NAME and "="
    EXPECT_EQ(fields.address.line, 6u + 6 + text.size() + 1) << blockSize;
    EXPECT_EQ(fields.address.skip, 5u) << blockSize;
  }
}

// Whatever a line holds besides its value, one reading of it stores what
// the whole line would: padding before and after numbers of any length,
// CRs anywhere (they are left out first), a key far from its "=", a value
// of the whole line where there is no "=".
TEST(EntryFields, LinesOfAnyLengthStoreWhatTheWholeLineSays) {
  const std::string padding(5000, ' '), crs(5000, '\r'), zeros(5000, '0');
  const std::tuple<std::string, std::int32_t, std::uint32_t, std::string> cases[] = {
      {"#NOTE\n\tID=" + padding + "42" + padding + "\n\n", 42, 0, ""},
      {"#NOTE\n\tID=" + zeros + "42\n\n", 42, 0, ""},
      {"#NOTE\n\tID=" + crs + "4" + crs + "2\n\n", 42, 0, ""},
      {"#NOTE\n\tID=4" + padding + "2\n\n", 0, 0, ""},
      {"#NOTE\n\tID=" + std::string(30, '9') + "\n\n", 0, 0, ""},
      {"#NOTE\n\tCREATED=" + padding + "-1\n\n", 0, 0xFFFFFFFFu, ""},
      {"#NOTE\n\tCREATED=" + padding + "x\n\n", 0, 0, ""},
      {"#NOTE\n\tID\n\n", 0, 0, ""},
      {"#NOTE\n\tNA\rME" + std::string(5000, 'k') + "=v" + crs + "alue\n\n", 0, 0, "value"},
      {"#NOTE\n\tNAME" + std::string(5000, 'k') + "\n\n", 0, 0, "\tNAME" + std::string(kTitleWindow - 5, 'k')},
      {"#NOTE\n\tNAME=\n\n", 0, 0, ""},
  };
  for (const auto& [bytes, id, created, name] : cases) {
    for (std::size_t blockSize : {1, 7, 4096}) {
      std::string currentLine;
      TEntryFields fields;
      ASSERT_TRUE(ReadFirstEntry(bytes, fields, currentLine, blockSize));
      EXPECT_EQ(fields.id, id) << bytes.substr(0, 40) << " in blocks of " << blockSize;
      EXPECT_EQ(fields.created, created) << bytes.substr(0, 40) << " in blocks of " << blockSize;
      EXPECT_EQ(fields.name, name) << bytes.substr(0, 40) << " in blocks of " << blockSize;
    }
  }
}

}  // namespace
