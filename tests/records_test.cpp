// Folder and note records: field storage, number rules and the entry readers.
#include "tag_types/records.h"

#include <gtest/gtest.h>

#include "tests/test_files.h"

namespace {

TEST(Records, ClearedRecordsAreEmpty) {
  TOperaNoteDir folder{7, "n", "s", true, 9};
  ClearFolderRecord(folder);
  EXPECT_EQ(folder.ID, 0);
  EXPECT_EQ(folder.NAME, "");
  EXPECT_EQ(folder.SHORT_NAME, "");
  EXPECT_FALSE(folder.TRASH_FOLDER);
  EXPECT_EQ(folder.CREATED, 0u);
  TOperaNoteEntry note{7, "n", "u", 9};
  ClearNoteRecord(note);
  EXPECT_EQ(note.ID, 0);
  EXPECT_EQ(note.NAME, "");
  EXPECT_EQ(note.URL, "");
  EXPECT_EQ(note.CREATED, 0u);
}

void StoreFolderLine(const std::string& line, TOperaNoteDir& folder) {
  ParseFolderField(line, ClassifyFieldLine(line), folder);
}

void StoreNoteLine(const std::string& line, TOperaNoteEntry& note) {
  ParseNoteField(line, ClassifyFieldLine(line), note);
}

TEST(Records, TrashFolderIsExactlyYes) {
  const std::pair<const char*, bool> cases[] = {
      {"YES", true}, {"yes", false}, {"YES ", false}, {"", false}, {"NO", false}};
  for (const auto& [value, expected] : cases) {
    TOperaNoteDir folder;
    StoreFolderLine(std::string("\tTRASH FOLDER=") + value, folder);
    EXPECT_EQ(folder.TRASH_FOLDER, expected) << value;
  }
}

TEST(Records, ShortNameKeepsItsFirst255Bytes) {
  TOperaNoteDir folder;
  StoreFolderLine("\tSHORT NAME=" + std::string(300, 's'), folder);
  EXPECT_EQ(folder.SHORT_NAME, std::string(255, 's'));
}

TEST(Records, CreatedKeepsTheLow32Bits) {
  const std::pair<const char*, std::uint32_t> cases[] = {
      {"1301917631", 1301917631u}, {"4294967296", 0u}, {"4294967301", 5u},
      {"-1", 0xFFFFFFFFu},         {"9223372036854775807", 0xFFFFFFFFu}};
  for (const auto& [value, expected] : cases) {
    TOperaNoteEntry note;
    TOperaNoteDir folder;
    StoreNoteLine(std::string("\tCREATED=") + value, note);
    StoreFolderLine(std::string("\tCREATED=") + value, folder);
    EXPECT_EQ(note.CREATED, expected) << value;
    EXPECT_EQ(folder.CREATED, expected) << value;
  }
}

TEST(Records, IdIsASigned32BitDecimal) {
  const std::pair<const char*, std::int32_t> good[] = {
      {"42", 42}, {"-7", -7}, {"+5", 5}, {" 12\t", 12}, {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1}};
  for (const auto& [value, expected] : good) {
    TOperaNoteEntry note;
    StoreNoteLine(std::string("\tID=") + value, note);
    EXPECT_EQ(note.ID, expected) << value;
  }
}

// A damaged number costs that value only: the ID is 0, the date none.
TEST(Records, MalformedNumbersStoreZero) {
  const char* badIds[] = {"", " ", "abc", "2147483648", "-2147483649", "1.5",
                          "0x10", "1,000", "+-5", "++5", "+", "-", "12a", "1 2"};
  for (const char* value : badIds) {
    TOperaNoteEntry note{7, "", "", 0};
    TOperaNoteDir folder{7, "", "", false, 0};
    StoreNoteLine(std::string("\tID=") + value, note);
    StoreFolderLine(std::string("\tID=") + value, folder);
    EXPECT_EQ(note.ID, 0) << value;
    EXPECT_EQ(folder.ID, 0) << value;
  }
  const char* badCreated[] = {"", "x", "9223372036854775808", "1e9"};
  for (const char* value : badCreated) {
    TOperaNoteEntry note{1, "", "", 99};
    StoreNoteLine(std::string("\tCREATED=") + value, note);
    EXPECT_EQ(note.CREATED, 0u) << value;
  }
}

TEST(Records, FieldsARecordDoesNotHoldAreDropped) {
  TOperaNoteEntry note;
  for (const char* line : {"\tDESCRIPTION=d", "\tVISITED=x", "\tICONFILE=i", "\tON PERSONALBAR=YES",
                           "\tSHORT NAME=s", "\tTRASH FOLDER=YES", "\tUNIQUEID=U", "\tACTIVE=YES"}) {
    StoreNoteLine(line, note);
  }
  EXPECT_EQ(note.ID, 0);
  EXPECT_EQ(note.NAME, "");
  EXPECT_EQ(note.URL, "");
  TOperaNoteDir folder;
  StoreFolderLine("\tURL=http://x", folder);
  EXPECT_EQ(folder.NAME, "");
}

// Opens `bytes`, moves onto the first entry and reads it.
template <typename TRecord, typename TReader>
bool ReadFirstEntry(std::string_view bytes, TRecord& rec, TReader reader, std::string& currentLine) {
  std::string_view line;
  TTempFile temp(bytes);
  TTextFile file;
  EXPECT_TRUE(OpenTextFile(file, temp.path));
  EXPECT_TRUE(SkipToFirstEntry(file, line));
  bool ok = reader(file, line, rec);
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
  TOperaNoteDir folder;
  ASSERT_TRUE(ReadFolderRecord(file, currentLine, folder));
  EXPECT_EQ(currentLine, "");
  EXPECT_EQ(folder.ID, 1);
  EXPECT_EQ(folder.NAME, "Work");
  ASSERT_TRUE(ReadLine(file, currentLine));
  ASSERT_EQ(currentLine, "#NOTE");
  TOperaNoteEntry note;
  ASSERT_TRUE(ReadNoteRecord(file, currentLine, note));
  EXPECT_EQ(note.ID, 2);
  EXPECT_EQ(note.NAME, "Shopping\x02\x02milk");
  CloseTextFile(file);
}

// An entry line or a "-" that follows without an empty line ends the block
// and is left for the walk: it is never read as a field.
TEST(Records, ReaderStopsAtAnEmptyLineOrTheNextEntry) {
  std::string currentLine;
  TOperaNoteEntry note;
  ASSERT_TRUE(ReadFirstEntry("#NOTE\n\tNAME=first\n\tNAME=second\n#NOTE\n\tID=4\n\n#NOTE\n\tID=5\n\n",
                             note, ReadNoteRecord, currentLine));
  EXPECT_EQ(note.NAME, "second");
  EXPECT_EQ(note.ID, 0);
  EXPECT_EQ(currentLine, "#NOTE");
  TOperaNoteDir folder;
  ASSERT_TRUE(ReadFirstEntry("#FOLDER\n\tNAME=F\n-\n\tID=3\n\n", folder, ReadFolderRecord, currentLine));
  EXPECT_EQ(folder.NAME, "F");
  EXPECT_EQ(currentLine, "-");
  ASSERT_TRUE(ReadFirstEntry("#NOTE\n\tID=8\n\n#NOTE\n\n", note, ReadNoteRecord, currentLine));
  EXPECT_EQ(note.ID, 8);
  EXPECT_EQ(currentLine, "");
}

TEST(Records, EntryAtEndOfFileReadsToTheEnd) {
  std::string currentLine;
  TOperaNoteEntry note;
  ASSERT_TRUE(ReadFirstEntry("h\n#NOTE\n\tID=8\n\tNAME=last", note, ReadNoteRecord, currentLine));
  EXPECT_EQ(note.ID, 8);
  EXPECT_EQ(note.NAME, "last");
  EXPECT_EQ(currentLine, "");
}

}  // namespace
