// The line reader: line ends, stray CRs, 0x1A, lines across blocks, from a
// file and from bytes in memory; and the notes file's handles as the
// platform opens them.
#include "tag_types/text_file.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "tag_types/utf.h"
#include "tests/test_files.h"

namespace {

std::vector<std::string> ReadAll(TTextFile& file) {
  std::vector<std::string> lines;
  std::string_view line;
  while (!AtEndOfFile(file)) {
    EXPECT_TRUE(ReadLine(file, line));
    lines.emplace_back(line);
  }
  return lines;
}

// Every line of the text, read while end of file is false, from a file read
// in blocks of `blockSize` bytes.
std::vector<std::string> ReadAllLines(std::string_view bytes, std::size_t blockSize) {
  TTempFile temp(bytes);
  platform::TFile opened = platform::OpenFileForReading(temp.path);
  EXPECT_TRUE(IsOpen(opened));
  TTextFile file;
  EXPECT_TRUE(ReadTextFrom(file, BlocksOfFile(opened.handle, blockSize)));
  return ReadAll(file);
}

std::vector<std::string> ReadAllLinesFromMemory(std::string_view bytes, std::size_t blockSize) {
  TTextFile file;
  EXPECT_TRUE(ReadTextFrom(file, BlocksInMemory(bytes, 0, blockSize)));
  return ReadAll(file);
}

// The same, each line that stands whole in a block taken where it stands
// (its CRs then left out here) and any other read as ReadLine reads it; the
// lines come with where each starts.
std::vector<std::pair<std::string, std::uint64_t>> ReadAllPeeking(std::string_view bytes, std::size_t blockSize,
                                                                  bool peek) {
  TTextFile file;
  EXPECT_TRUE(ReadTextFrom(file, BlocksInMemory(bytes, 0, blockSize)));
  std::vector<std::pair<std::string, std::uint64_t>> lines;
  while (!AtEndOfFile(file)) {
    std::string_view raw;
    if (peek && PeekLineInBlock(file, raw)) {
      std::string line;
      for (char c : raw) {
        if (c != '\r') line += c;
      }
      StepPastPeekedLine(file, raw);
      lines.emplace_back(line, file.lineOffset);
    } else {
      EXPECT_TRUE(ReadLine(file, raw));
      lines.emplace_back(raw, file.lineOffset);
    }
  }
  return lines;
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
  for (std::size_t blockSize : {1, 7, 0}) {
    EXPECT_EQ(ReadAllLinesFromMemory(GetParam().bytes, blockSize), GetParam().lines) << "from memory, " << blockSize;
  }
  for (std::size_t blockSize : {1, 2, 3, 4, 5, 0}) {
    auto peeked = ReadAllPeeking(GetParam().bytes, blockSize, true);
    EXPECT_EQ(peeked, ReadAllPeeking(GetParam().bytes, blockSize, false)) << "peeking, " << blockSize;
    std::vector<std::string> lines;
    for (const auto& [line, offset] : peeked) lines.push_back(line);
    EXPECT_EQ(lines, GetParam().lines) << "peeking, " << blockSize;
  }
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
  TTextFile file;
  ASSERT_TRUE(ReadTextFrom(file, BlocksInMemory("last\n")));
  std::string_view line;
  ASSERT_TRUE(ReadLine(file, line));
  EXPECT_EQ(line, "last");
  EXPECT_TRUE(AtEndOfFile(file));
  for (int i = 0; i < 2; ++i) {
    line = "stale";
    EXPECT_TRUE(ReadLine(file, line));
    EXPECT_EQ(line, "");
  }
}

// Where each line starts in the file, also for bytes that stood at an offset.
TEST(TextFile, LinePositions) {
  TTextFile file;
  ASSERT_TRUE(ReadTextFrom(file, BlocksInMemory("ab\r\nc\n", 100), 100));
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
  EXPECT_FALSE(IsOpen(platform::OpenFileForReading("")));
  EXPECT_EQ(platform::OpenFileForReading(UniqueTempPath()).handle, platform::kNoFile);
}

// Reading a source again starts at the byte asked for, whatever was read of
// it before: a file read at a place after the whole walk over it.
TEST(TextFile, ReadingAgainStartsAtTheByteAskedFor) {
  TTempFile temp("first\nsecond\n");
  platform::TFile opened = platform::OpenFileForReading(temp.path);
  ASSERT_TRUE(IsOpen(opened));
  TTextFile file;
  std::string_view line;
  ASSERT_TRUE(ReadTextFrom(file, BlocksOfFile(opened.handle)));
  ASSERT_TRUE(ReadLine(file, line));
  ASSERT_TRUE(ReadLine(file, line));
  EXPECT_EQ(line, "second");
  ASSERT_TRUE(ReadTextFrom(file, BlocksOfFile(opened.handle)));
  ASSERT_TRUE(ReadLine(file, line));
  EXPECT_EQ(line, "first");
  ASSERT_TRUE(ReadTextFrom(file, BlocksOfFile(opened.handle, 2), 6));
  ASSERT_TRUE(ReadLine(file, line));
  EXPECT_EQ(line, "second");
  EXPECT_EQ(file.lineOffset, 6u);
}

// Blocks are read into room that starts on a page, in both buffers and
// after the reader is started again: the system copies into it fastest.
TEST(TextFile, BlocksAreReadIntoRoomThatStartsOnAPage) {
  const std::string text = std::string(3 * kTextFileBlockSize, 'x') + "\nlast\n";
  for (std::size_t blockSize : {std::size_t{7}, std::size_t{0}}) {
    TTextFile file;
    std::string_view line;
    ASSERT_TRUE(ReadTextFrom(file, BlocksInMemory(text, 0, blockSize)));
    ASSERT_TRUE(ReadLine(file, line));
    for (int started = 0; started < 2; ++started) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(file.block.data()) % 4096, 0u) << blockSize;
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(file.previous.data()) % 4096, 0u) << blockSize;
      ASSERT_TRUE(ReadTextFrom(file, BlocksInMemory(text, 0, blockSize), 3));
    }
    ASSERT_TRUE(ReadLine(file, line));
    EXPECT_EQ(line.size(), 3 * kTextFileBlockSize - 3) << blockSize;
    ASSERT_TRUE(ReadLine(file, line));
    EXPECT_EQ(line, "last") << blockSize;
  }
}

// A source that fails reads as ended, and says so.
TEST(TextFile, AFailingSourceEndsTheText) {
  TBlockSource failing{[](std::uint64_t, char*, std::size_t) -> std::ptrdiff_t { return -1; }, 0};
  TTextFile file;
  EXPECT_FALSE(ReadTextFrom(file, failing));
  EXPECT_TRUE(AtEndOfFile(file));
  std::string_view line = "stale";
  EXPECT_FALSE(ReadLine(file, line));
  EXPECT_EQ(line, "");
}

// The platform's count of open files follows every open and close, failed
// opens and repeated closes included: tests and the fuzz target rely on it.
TEST(TextFile, OpenFileCountFollowsOpensAndCloses) {
  TTempFile temp("x\n");
  const std::size_t before = platform::OpenFileCount();
  platform::TFile file = platform::OpenFileForReading(temp.path);
  ASSERT_TRUE(IsOpen(file));
  EXPECT_EQ(platform::OpenFileCount(), before + 1);
  file = platform::OpenFileForReading(temp.path);  // closes the first handle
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
    file = platform::TFile();
    file = platform::TFile();
  }
  platform::CloseFile(platform::kNoFile);
  EXPECT_EQ(platform::OpenFileCount(), before);
  EXPECT_FALSE(IsOpen(platform::OpenFileForReading(UniqueTempPath())));
  platform::TFileInProgress nowhere;
  EXPECT_FALSE(platform::StartNewFile(DecodeUtf8(UniqueTempPath() + "/missing/x"), nowhere));
  EXPECT_EQ(platform::OpenFileCount(), before);
  EXPECT_TRUE(platform::DeleteFileAt(written));
}

#ifdef _WIN32
// Other programs may read the notes file while it is open, but not write it.
TEST(TextFile, OpenFileIsSharedWithReadersOnly) {
  TTempFile temp("shared\n");
  platform::TFile file = platform::OpenFileForReading(temp.path);
  ASSERT_TRUE(IsOpen(file));
  EXPECT_TRUE(std::ifstream(temp.path).is_open());
  EXPECT_FALSE(std::ofstream(temp.path, std::ios::app).is_open());
  file = platform::TFile();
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
    TTextFile file;
    ASSERT_TRUE(ReadTextFrom(file, BlocksInMemory(bytes, 0, blockSize)));
    std::string_view line;
    ASSERT_TRUE(ReadLine(file, line, 100));
    EXPECT_EQ(line, std::string(100, 'b')) << blockSize;
    ASSERT_TRUE(ReadLine(file, line, 100));
    EXPECT_EQ(line, "c") << blockSize;
  }
}

}  // namespace
