// The line reader: line ends, stray CRs, 0x1A, lines across blocks, from a
// file and from bytes in memory.
#include "tag_types/text_file.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "tag_types/utf.h"
#include "tests/test_files.h"

namespace {

std::vector<std::string> ReadAll(TTextFile& file) {
  std::vector<std::string> lines;
  std::string line;
  while (!AtEndOfFile(file)) {
    EXPECT_TRUE(ReadLine(file, line));
    lines.push_back(line);
  }
  return lines;
}

// Every line of the text, read while end of file is false, from a file read
// in blocks of `blockSize` bytes.
std::vector<std::string> ReadAllLines(std::string_view bytes, std::size_t blockSize) {
  TTempFile temp(bytes);
  TTextFile file;
  EXPECT_TRUE(OpenTextFile(file, temp.path, blockSize));
  std::vector<std::string> lines = ReadAll(file);
  CloseTextFile(file);
  return lines;
}

std::vector<std::string> ReadAllLinesFromMemory(std::string_view bytes) {
  TTextFile file;
  ReadTextFromMemory(file, std::vector<char>(bytes.begin(), bytes.end()), 0);
  return ReadAll(file);
}

struct LineCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};

class LineRules : public testing::TestWithParam<LineCase> {};

// Blocks of 1 to 5 bytes put every line end, CR and 0x1A across a block's
// edge somewhere.
TEST_P(LineRules, CutsTheTextIntoTheseLines) {
  for (std::size_t blockSize : {1, 2, 3, 4, 5, 4096}) {
    EXPECT_EQ(ReadAllLines(GetParam().bytes, blockSize), GetParam().lines) << "blocks of " << blockSize;
  }
  EXPECT_EQ(ReadAllLinesFromMemory(GetParam().bytes), GetParam().lines) << "from memory";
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
        LineCase{"CrBeforeEndOfText", "ab\r\x1Az", {"ab"}},
        LineCase{"ByteOrderMarkIsText", "\xEF\xBB\xBFone\n", {"\xEF\xBB\xBFone"}},
        LineCase{"EmptyFile", "", {}},
        LineCase{"LongLine", std::string(10000, 'b') + "\r\nc", {std::string(10000, 'b'), "c"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextFile, ReadingAtTheEndYieldsEmptyLines) {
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

// Where each line starts in the file, also for bytes that stood at an offset.
TEST(TextFile, LinePositions) {
  TTextFile file;
  ReadTextFromMemory(file, {'a', 'b', '\r', '\n', 'c', '\n'}, 100);
  std::string_view line;
  ASSERT_TRUE(ReadLine(file, line));
  EXPECT_EQ(file.lineOffset, 100u);
  EXPECT_EQ(TextPosition(file), 104u);
  ASSERT_TRUE(ReadLine(file, line));
  EXPECT_EQ(line, "c");
  EXPECT_EQ(file.lineOffset, 104u);
  EXPECT_EQ(TextPosition(file), 106u);
}

TEST(TextFile, MissingOrUnnamedFileDoesNotOpen) {
  TTextFile file;
  EXPECT_FALSE(OpenTextFile(file, ""));
  EXPECT_FALSE(OpenTextFile(file, UniqueTempPath()));
  EXPECT_EQ(file.handle, platform::kNoFile);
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
  EXPECT_EQ(file.handle, platform::kNoFile);
}

// The platform's count of open files follows every open and close, failed
// opens and repeated closes included: tests and the fuzz target rely on it.
TEST(TextFile, OpenFileCountFollowsOpensAndCloses) {
  TTempFile temp("x\n");
  const std::size_t before = platform::OpenFileCount();
  TTextFile file;
  ASSERT_TRUE(OpenTextFile(file, temp.path));
  EXPECT_EQ(platform::OpenFileCount(), before + 1);
  ASSERT_TRUE(OpenTextFile(file, temp.path));  // closes the first handle
  EXPECT_EQ(platform::OpenFileCount(), before + 1);
  std::u16string written = DecodeUtf8(UniqueTempPath());
  {
    platform::TFileInProgress created, replacing;
    ASSERT_TRUE(platform::StartNewFile(written, created));
    EXPECT_EQ(platform::OpenFileCount(), before + 2);
    ASSERT_EQ(platform::PutFileInPlace(created), platform::TPlacing::Placed);  // and closed
    EXPECT_EQ(platform::OpenFileCount(), before + 1);
    {
      platform::TFileInProgress again;  // a second new file of that name is not put over it
      if (platform::StartNewFile(written, again)) {
        EXPECT_EQ(platform::PutFileInPlace(again), platform::TPlacing::TargetTaken);
      }
    }
    EXPECT_EQ(platform::OpenFileCount(), before + 1);
    ASSERT_TRUE(platform::StartReplacingFile(written, platform::LocalFileAt(written), replacing));
    EXPECT_EQ(platform::OpenFileCount(), before + 2);
    platform::TFile moved = std::move(replacing.file);  // one owner at a time
    EXPECT_FALSE(IsOpen(replacing.file));
    EXPECT_EQ(platform::OpenFileCount(), before + 2);
    CloseTextFile(file);
    CloseTextFile(file);
  }
  platform::CloseFile(platform::kNoFile);
  EXPECT_EQ(platform::OpenFileCount(), before);
  EXPECT_FALSE(OpenTextFile(file, UniqueTempPath()));
  platform::TFileInProgress nowhere;
  EXPECT_FALSE(platform::StartNewFile(DecodeUtf8(UniqueTempPath() + "/missing/x"), nowhere));
  EXPECT_EQ(platform::OpenFileCount(), before);
  EXPECT_TRUE(platform::DeleteFileAt(written));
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

namespace {

// A reader may keep only the start of a long line: the rest is read past,
// and the next line comes whole.
TEST(TextFile, LineCutToALimit) {
  const std::string bytes = std::string(10000, 'b') + "\r\nc\n";
  for (std::size_t blockSize : {7, 4096, 65536}) {
    TTempFile temp(bytes);
    TTextFile file;
    ASSERT_TRUE(OpenTextFile(file, temp.path, blockSize));
    std::string_view line;
    ASSERT_TRUE(ReadLine(file, line, 100));
    EXPECT_EQ(line, std::string(100, 'b')) << blockSize;
    ASSERT_TRUE(ReadLine(file, line, 100));
    EXPECT_EQ(line, "c") << blockSize;
    CloseTextFile(file);
  }
}

}  // namespace
