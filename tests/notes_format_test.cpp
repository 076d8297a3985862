// Field-line keys and values, and skipping the header to the first entry.
#include "tag_types/notes_format.h"

#include <gtest/gtest.h>

#include "tests/test_files.h"

namespace {

// The keys the plugin reads; every other key is unknown, also one that
// starts with the same letter.
TEST(NotesFormat, ClassifiesFieldLinesByKeyPrefix) {
  // Matching starts at the second character and needs the whole key, but nothing after it:
  // "\tCREATE=1" has "=" where CREATED has its "D" and stays unknown, while "\tCREATEDX=1" holds
  // all seven letters and matches.
  const std::pair<const char*, TTagKind> cases[] = {
      {"\tID=1", tgId},
      {"\tNAME=x", tgName},
      {"\tCREATED=1", tgCreated},
      {"\tURL=x", tgUrl},
      {"\tNAMEX=1", tgName},       // prefix test
      {"\tIDX", tgId},             // no "=" needed
      {"xNAME=a", tgName},         // the first character is not looked at
      {"\tICONFILE=x", tgUnknown},
      {"\tIN PANEL=YES", tgUnknown},
      {"\tSHORT NAME=x", tgUnknown},
      {"\tTRASH FOLDER=YES", tgUnknown},
      {"\tCREATEDX=1", tgCreated},
      {"\tCREATE=1", tgUnknown},
      {"\tUNIQUEID=AB12", tgUnknown},
      {"\tNAM", tgUnknown},        // too short for NAME
      {"\tname=x", tgUnknown},     // case-sensitive
      {"NAME=x", tgUnknown},       // the key must start at the second character
      {"#NOTE", tgUnknown},
      {"", tgUnknown},
      {"\t", tgUnknown},
  };
  // The streamed line names the row that failed, since the loop goes on through the remaining
  // rows.
  for (const auto& [line, kind] : cases) EXPECT_EQ(ClassifyFieldLine(line), kind) << line;
}

// A dash ends the block only as the whole line, so "--" and "\t-" do not, and a line of one blank
// does not count as empty.
TEST(NotesFormat, FieldBlockEndsAtAnEmptyLineAnEntryOrAFolderEnd) {
  const std::pair<const char*, bool> cases[] = {
      {"", true}, {"#NOTE", true}, {"#FOLDER", true}, {"#SEPERATOR", true}, {"-", true},
      {"\tID=1", false}, {"--", false}, {" ", false}, {"\t-", false},
  };
  for (const auto& [line, ends] : cases) EXPECT_EQ(EndsFieldBlock(line), ends) << line;
}

TEST(NotesFormat, FieldValueIsEverythingAfterTheFirstEquals) {
  EXPECT_EQ(FieldValue("\tURL=a=b"), "a=b");
  EXPECT_EQ(FieldValue("\tNAME="), "");
  // Without "=" the whole line comes back, its tab included, which differs from the empty value of
  // "\tNAME=".
  EXPECT_EQ(FieldValue("\tNAME"), "\tNAME");
  EXPECT_EQ(FieldValue(""), "");
}

struct SkipCase {
  const char* name;
  std::string bytes;
  bool found;
  // Compared only when found is true; the other cases leave it empty.
  std::string entryLine;
};

class SkipToFirstEntryCases : public testing::TestWithParam<SkipCase> {};

TEST_P(SkipToFirstEntryCases, StopsOnTheFirstEntryLine) {
  const std::string& bytes = GetParam().bytes;
  TTextFile file;
  ASSERT_TRUE(ReadTextFrom(file, BlocksInMemory(bytes)));
  // No case expects this value, so a skip that reports an entry without setting the line fails.
  std::string_view currentLine = "stale";
  EXPECT_EQ(SkipToFirstEntry(file, currentLine), GetParam().found);
  if (GetParam().found) {
    EXPECT_EQ(currentLine, GetParam().entryLine);
  }
}

// An entry line counts only if more text follows its line break: "head\n#NOTE\n" finds nothing,
// while "#NOTE\n\n" is found. "#SEPERATOR" is passed over together with its ID line, but "#URL"
// stops the skip. The byte 0x1A ends the text, so the "#NOTE" behind it is not reached. The case
// names become part of the test names, so they must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    NotesFormat, SkipToFirstEntryCases,
    testing::Values(
        SkipCase{"ExampleFile", std::string(kExampleNotes), true, "#FOLDER"},
        SkipCase{"FirstLineIsEntry", "#FOLDER\n\tID=1\n\n", true, "#FOLDER"},
        SkipCase{"SeparatorEntryInHeader",
                 "Opera Hotlist version 2.0\n\n#SEPERATOR\n\tID=9\n\n#NOTE\n\tID=1\n\n", true,
                 "#NOTE"},
        SkipCase{"OtherEntryKind", "head\n\n#URL\n\tID=1\n\n", true, "#URL"},
        SkipCase{"ByteOrderMarkInHeader", "\xEF\xBB\xBFOpera Hotlist version 2.0\n#NOTE\n\n", true,
                 "#NOTE"},
        SkipCase{"ByteOrderMarkBeforeTheFirstEntry", "\xEF\xBB\xBF#FOLDER\n\tID=1\n\n", true, "#FOLDER"},
        SkipCase{"HeaderOnly", "Opera Hotlist version 2.0\nOptions: x\n\n", false, ""},
        SkipCase{"EmptyFile", "", false, ""},
        SkipCase{"EntryIsLastLine", "head\n#NOTE\n", false, ""},
        SkipCase{"EntryIsLastLineWithoutBreak", "head\n#NOTE", false, ""},
        SkipCase{"EndOfTextBeforeEntry", "head\n\x1A#NOTE\n\tID=1\n\n", false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
