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

bool StoreFolderLine(const std::string& line, TOperaNoteDir& folder) {
  return ParseFolderField(line, ClassifyFieldLine(line), folder);
}

bool StoreNoteLine(const std::string& line, TOperaNoteEntry& note) {
  return ParseNoteField(line, ClassifyFieldLine(line), note);
}

TEST(Records, TrashFolderIsExactlyYes) {
  const std::pair<const char*, bool> cases[] = {
      {"YES", true}, {"yes", false}, {"YES ", false}, {"", false}, {"NO", false}};
  for (const auto& [value, expected] : cases) {
    TOperaNoteDir folder;
    ASSERT_TRUE(StoreFolderLine(std::string("\tTRASH FOLDER=") + value, folder));
    EXPECT_EQ(folder.TRASH_FOLDER, expected) << value;
  }
}

TEST(Records, ShortNameKeepsItsFirst255Bytes) {
  TOperaNoteDir folder;
  ASSERT_TRUE(StoreFolderLine("\tSHORT NAME=" + std::string(300, 's'), folder));
  EXPECT_EQ(folder.SHORT_NAME, std::string(255, 's'));
}

TEST(Records, CreatedKeepsTheLow32Bits) {
  const std::pair<const char*, std::uint32_t> cases[] = {
      {"1301917631", 1301917631u}, {"4294967296", 0u}, {"4294967301", 5u},
      {"-1", 0xFFFFFFFFu},         {"9223372036854775807", 0xFFFFFFFFu}};
  for (const auto& [value, expected] : cases) {
    TOperaNoteEntry note;
    TOperaNoteDir folder;
    ASSERT_TRUE(StoreNoteLine(std::string("\tCREATED=") + value, note)) << value;
    ASSERT_TRUE(StoreFolderLine(std::string("\tCREATED=") + value, folder)) << value;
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
    ASSERT_TRUE(StoreNoteLine(std::string("\tID=") + value, note)) << value;
    EXPECT_EQ(note.ID, expected) << value;
  }
}

TEST(Records, MalformedNumbersAreErrors) {
  const char* badIds[] = {"", " ", "abc", "2147483648", "-2147483649", "1.5",
                          "0x10", "1,000", "+-5", "++5", "+", "-", "12a", "1 2"};
  for (const char* value : badIds) {
    TOperaNoteEntry note;
    TOperaNoteDir folder;
    EXPECT_FALSE(StoreNoteLine(std::string("\tID=") + value, note)) << value;
    EXPECT_FALSE(StoreFolderLine(std::string("\tID=") + value, folder)) << value;
  }
  const char* badCreated[] = {"", "x", "9223372036854775808", "1e9"};
  for (const char* value : badCreated) {
    TOperaNoteEntry note;
    EXPECT_FALSE(StoreNoteLine(std::string("\tCREATED=") + value, note)) << value;
  }
}

TEST(Records, FieldsARecordDoesNotHoldAreDropped) {
  TOperaNoteEntry note;
  for (const char* line : {"\tDESCRIPTION=d", "\tVISITED=x", "\tICONFILE=i", "\tON PERSONALBAR=YES",
                           "\tSHORT NAME=s", "\tTRASH FOLDER=YES", "\tUNIQUEID=U", "\tACTIVE=YES"}) {
    ASSERT_TRUE(StoreNoteLine(line, note)) << line;
  }
  EXPECT_EQ(note.ID, 0);
  EXPECT_EQ(note.NAME, "");
  EXPECT_EQ(note.URL, "");
  TOperaNoteDir folder;
  ASSERT_TRUE(StoreFolderLine("\tURL=http://x", folder));
  EXPECT_EQ(folder.NAME, "");
}

// Opens `bytes`, moves onto the first entry and reads it.
template <typename TRecord, typename TReader>
bool ReadFirstEntry(std::string_view bytes, TRecord& rec, TReader reader, std::string& currentLine) {
  TTempFile temp(bytes);
  TTextFile file;
  EXPECT_TRUE(OpenTextFile(file, temp.path));
  EXPECT_TRUE(SkipToFirstEntry(file, currentLine));
  bool ok = reader(file, currentLine, rec);
  CloseTextFile(file);
  return ok;
}

TEST(Records, ReadsTheEntriesOfTheExampleFile) {
  TTempFile temp(kExampleNotes);
  TTextFile file;
  std::string currentLine;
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

TEST(Records, ReaderStopsOnlyAtAnEmptyLine) {
  // An entry line that follows without an empty line is read as a field line.
  std::string currentLine;
  TOperaNoteEntry note;
  ASSERT_TRUE(ReadFirstEntry("#NOTE\n\tNAME=first\n\tNAME=second\n#NOTE\n\tID=4\n\n#NOTE\n\tID=5\n\n",
                             note, ReadNoteRecord, currentLine));
  EXPECT_EQ(note.NAME, "second");
  EXPECT_EQ(note.ID, 4);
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

TEST(Records, ReaderReportsABadNumber) {
  std::string currentLine;
  TOperaNoteDir folder;
  EXPECT_FALSE(ReadFirstEntry("#FOLDER\n\tID=twelve\n\tNAME=x\n\n#NOTE\n\n", folder,
                              ReadFolderRecord, currentLine));
  TOperaNoteEntry note;
  EXPECT_FALSE(ReadFirstEntry("#NOTE\n\tCREATED=\n\n#NOTE\n\n", note, ReadNoteRecord, currentLine));
}

TEST(Records, ReadsEveryEntryOfTheSampleFile) {
  TTextFile file;
  std::string currentLine;
  ASSERT_TRUE(OpenTextFile(file, DataFile("notes-cjk.adr")));
  ASSERT_TRUE(SkipToFirstEntry(file, currentLine));
  int folders = 0, notes = 0;
  while (!AtEndOfFile(file)) {
    if (currentLine == kFolderLine) {
      TOperaNoteDir folder;
      ASSERT_TRUE(ReadFolderRecord(file, currentLine, folder));
      EXPECT_TRUE(folder.TRASH_FOLDER);
      ++folders;
    } else if (currentLine == kNoteLine) {
      TOperaNoteEntry note;
      ASSERT_TRUE(ReadNoteRecord(file, currentLine, note));
      EXPECT_NE(note.CREATED, 0u);
      ++notes;
    }
    ASSERT_TRUE(ReadLine(file, currentLine));
  }
  CloseTextFile(file);
  EXPECT_EQ(folders, 1);
  EXPECT_EQ(notes, 176);
}

}  // namespace
