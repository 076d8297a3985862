// The one reader of an entry's fields: what a field line stores, the number
// rules, and the end of a field block.
#include "tag_types/records.h"

#include <gtest/gtest.h>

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

TEST(Records, CreatedKeepsTheLow32Bits) {
  const std::pair<const char*, std::uint32_t> cases[] = {
      {"1301917631", 1301917631u}, {"4294967296", 0u}, {"4294967301", 5u},
      {"-1", 0xFFFFFFFFu},         {"9223372036854775807", 0xFFFFFFFFu}};
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(FieldsAfter(std::string("\tCREATED=") + value).created, expected) << value;
  }
}

TEST(Records, IdIsASigned32BitDecimal) {
  const std::pair<const char*, std::int32_t> good[] = {
      {"42", 42}, {"-7", -7}, {"+5", 5}, {" 12\t", 12}, {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1}};
  for (const auto& [value, expected] : good) {
    EXPECT_EQ(FieldsAfter(std::string("\tID=") + value).id, expected) << value;
  }
}

// A damaged number costs that value only: the ID is 0, the date none.
TEST(Records, MalformedNumbersStoreZero) {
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
TEST(Records, StoresTheFieldsItReadsAndTellsTheirKinds) {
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

// Opens `bytes`, moves onto the first entry and reads its fields into
// `fields`; `currentLine` is the line left in hand.
bool ReadFirstEntry(std::string_view bytes, TEntryFields& fields, std::string& currentLine,
                    std::size_t lineLimit = std::string_view::npos) {
  std::string_view line;
  TTempFile temp(bytes);
  TTextFile file;
  EXPECT_TRUE(OpenTextFile(file, temp.path));
  EXPECT_TRUE(SkipToFirstEntry(file, line));
  bool ok = ReadEntryFields(file, line, fields, lineLimit);
  currentLine = line;
  CloseTextFile(file);
  return ok;
}

TEST(Records, ReadsTheEntriesOfTheExampleFile) {
  TTempFile temp(kExampleNotes);
  TTextFile file;
  std::string_view currentLine;
  ASSERT_TRUE(OpenTextFile(file, temp.path));
  ASSERT_TRUE(SkipToFirstEntry(file, currentLine));
  TEntryFields fields;
  ASSERT_TRUE(ReadEntryFields(file, currentLine, fields));
  EXPECT_EQ(currentLine, "");
  EXPECT_EQ(fields.id, 1);
  EXPECT_EQ(fields.name, "Work");
  ASSERT_TRUE(ReadLine(file, currentLine));
  ASSERT_EQ(currentLine, "#NOTE");
  ASSERT_TRUE(ReadEntryFields(file, currentLine, fields));
  EXPECT_EQ(fields.id, 2);
  EXPECT_EQ(fields.name, "Shopping\x02\x02milk");
  CloseTextFile(file);
}

// An entry line or a "-" that follows without an empty line ends the block
// and is left for the walk: it is never read as a field. A record read
// again holds the new entry's fields only.
TEST(Records, ReaderStopsAtAnEmptyLineOrTheNextEntry) {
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

TEST(Records, EntryAtEndOfFileReadsToTheEnd) {
  std::string currentLine;
  TEntryFields fields;
  ASSERT_TRUE(ReadFirstEntry("h\n#NOTE\n\tID=8\n\tNAME=last", fields, currentLine));
  EXPECT_EQ(fields.id, 8);
  EXPECT_EQ(fields.name, "last");
  EXPECT_EQ(currentLine, "");
}

// A line longer than the limit keeps its first bytes, and the line after it
// is read whole.
TEST(Records, LongLinesAreCutToTheLimit) {
  std::string currentLine;
  TEntryFields fields;
  std::string bytes = "#NOTE\n\tNAME=" + std::string(100, 'n') + "\n\tURL=http://x\n\n";
  ASSERT_TRUE(ReadFirstEntry(bytes, fields, currentLine, 20));
  EXPECT_EQ(fields.name, std::string(14, 'n'));  // "\tNAME=" and 14 bytes of the text
  EXPECT_EQ(fields.url, "http://x");
}

}  // namespace
