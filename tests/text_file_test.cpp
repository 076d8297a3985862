// The line reader: line ends, stray CRs, 0x1A, long lines across blocks.
#include "tag_types/text_file.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/test_files.h"

namespace {

// Every line of the file, read while end of file is false.
std::vector<std::string> ReadAllLines(std::string_view bytes) {
  TTempFile temp(bytes);
  TTextFile file;
  EXPECT_TRUE(OpenTextFile(file, temp.path));
  std::vector<std::string> lines;
  std::string line;
  while (!AtEndOfFile(file)) {
    EXPECT_TRUE(ReadLine(file, line));
    lines.push_back(line);
  }
  CloseTextFile(file);
  return lines;
}

struct LineCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};

const std::string kBlockOfA(kTextFileBlockSize - 1, 'a');

class LineRules : public testing::TestWithParam<LineCase> {};

TEST_P(LineRules, CutsTheFileIntoTheseLines) {
  EXPECT_EQ(ReadAllLines(GetParam().bytes), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    TextFile, LineRules,
    testing::Values(
        LineCase{"LineFeed", "one\ntwo\n", {"one", "two"}},
        LineCase{"CrLf", "one\r\ntwo\r\n", {"one", "two"}},
        LineCase{"NoFinalBreak", "one\ntwo", {"one", "two"}},
        LineCase{"StrayCrDropped", "o\rne\r\ntw\ro\r", {"one", "two"}},
        LineCase{"EmptyLinesKept", "\n\r\nx\n", {"", "", "x"}},
        LineCase{"EndOfTextAfterLastBreak", "one\ntwo\n\x1A", {"one", "two"}},
        LineCase{"EndOfTextEndsTheFile", "one\ntw\x1Ao\nthree\n", {"one", "tw"}},
        LineCase{"EndOfTextAtLineStart", "one\n\x1Atwo\n", {"one"}},
        LineCase{"ByteOrderMarkIsText", "\xEF\xBB\xBFone\n", {"\xEF\xBB\xBFone"}},
        LineCase{"EmptyFile", "", {}},
        LineCase{"CrLfAcrossBlocks", kBlockOfA + "\r\nz", {kBlockOfA, "z"}},
        LineCase{"LongLine", std::string(3 * kTextFileBlockSize + 7, 'b') + "\nc",
                 {std::string(3 * kTextFileBlockSize + 7, 'b'), "c"}},
        LineCase{"EndOfTextAcrossBlocks", kBlockOfA + "\r\x1Az", {kBlockOfA}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextFile, ReadingAtEndOfFileYieldsEmptyLines) {
  TTempFile temp("last\n");
  TTextFile file;
  ASSERT_TRUE(OpenTextFile(file, temp.path));
  std::string line;
  ASSERT_TRUE(ReadLine(file, line));
  EXPECT_EQ(line, "last");
  EXPECT_TRUE(AtEndOfFile(file));
  for (int i = 0; i < 2; ++i) {
    line = "stale";
    EXPECT_TRUE(ReadLine(file, line));
    EXPECT_EQ(line, "");
  }
  CloseTextFile(file);
}

TEST(TextFile, MissingOrUnnamedFileDoesNotOpen) {
  TTextFile file;
  EXPECT_FALSE(OpenTextFile(file, ""));
  EXPECT_FALSE(OpenTextFile(file, UniqueTempPath()));
  EXPECT_FALSE(IsTextFileOpen(file));
}

TEST(TextFile, ReopeningStartsAgainAtTheFirstByte) {
  TTempFile temp("first\nsecond\n");
  TTextFile file;
  std::string line;
  ASSERT_TRUE(OpenTextFile(file, temp.path));
  ASSERT_TRUE(ReadLine(file, line));
  ASSERT_TRUE(OpenTextFile(file, temp.path));
  ASSERT_TRUE(ReadLine(file, line));
  EXPECT_EQ(line, "first");
  CloseTextFile(file);
  CloseTextFile(file);  // closing twice is harmless
  EXPECT_FALSE(IsTextFileOpen(file));
}

// The platform's count of open files follows every open and close, failed
// opens and repeated closes included: the fuzz target relies on it.
TEST(TextFile, OpenFileCountFollowsOpensAndCloses) {
  TTempFile temp("x\n");
  const std::size_t before = platform::OpenFileCount();
  TTextFile file;
  ASSERT_TRUE(OpenTextFile(file, temp.path));
  EXPECT_EQ(platform::OpenFileCount(), before + 1);
  ASSERT_TRUE(OpenTextFile(file, temp.path));  // closes the first handle
  EXPECT_EQ(platform::OpenFileCount(), before + 1);
  std::string written = UniqueTempPath();
  platform::TFileHandle out = platform::CreateFileForWriting(written);
  ASSERT_NE(out, platform::kNoFile);
  EXPECT_EQ(platform::OpenFileCount(), before + 2);
  platform::CloseFile(out);
  CloseTextFile(file);
  CloseTextFile(file);
  platform::CloseFile(platform::kNoFile);
  EXPECT_EQ(platform::OpenFileCount(), before);
  EXPECT_FALSE(OpenTextFile(file, UniqueTempPath()));
  EXPECT_EQ(platform::CreateFileForWriting(UniqueTempPath() + "/missing/x"), platform::kNoFile);
  EXPECT_EQ(platform::OpenFileCount(), before);
  platform::DeleteFileAt(written);
}

#ifdef _WIN32
// Other programs may read the notes file while it is open, but not write it.
TEST(TextFile, OpenFileIsSharedWithReadersOnly) {
  TTempFile temp("shared\n");
  TTextFile file;
  ASSERT_TRUE(OpenTextFile(file, temp.path));
  EXPECT_TRUE(std::ifstream(temp.path).is_open());
  EXPECT_FALSE(std::ofstream(temp.path, std::ios::app).is_open());
  CloseTextFile(file);
  EXPECT_TRUE(std::ofstream(temp.path, std::ios::app).is_open());
}
#endif

}  // namespace
