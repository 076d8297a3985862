// The notes format's two operations, fed from memory: the walk over every
// entry, and each entry read again at the place the walk found it, its text
// and address in pieces. Every case is read in blocks of 1, 2 and 7 bytes and
// of the default size, so that each seam of the text falls somewhere.
#include "tag_types/notes_reader.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "generator/notes_generator.h"
#include "tag_types/names.h"
#include "tag_types/text_file.h"
#include "tests/test_files.h"

namespace {

const std::vector<std::size_t> kBlockSizes{1, 2, 7, 0};  // 0: the default

// One thing the walk tells, with what reading its entry at its place gives.
struct TSeen {
  char kind = '-';  // 'F' a folder, 'N' a note, '-' the end of a folder
  std::int32_t id = 0;
  std::string title;
  std::string url;
  std::uint32_t created = 0;
  std::string text;     // the stored text, read at the place in pieces
  std::string address;  // the whole address, read the same way
  TEntryPlace place;
  bool operator==(const TSeen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TSeen& seen) {
  return out << seen.kind << " " << seen.id << " \"" << seen.title << "\" url \"" << seen.url.substr(0, 40) << "\" "
             << seen.created << " text of " << seen.text.size() << " address of " << seen.address.size() << " @"
             << seen.place.offset << "+" << seen.place.length;
}

TSeen Ended() { return {}; }
// A folder of a one-line name: its text is its name.
TSeen Folder(std::int32_t id, std::string name) { return {'F', id, name, {}, 0, name, {}, {}}; }
TSeen Note(std::int32_t id, std::string text, std::string url = "", std::uint32_t created = 0) {
  return {'N', id, std::string(TitleOf(text)), url, created, text, url, {}};
}

std::string Gathered(const TStoredText& stored, bool& read) {
  std::string whole;
  read = stored([&](std::string_view piece) {
    EXPECT_LE(piece.size(), kStoredPieceSize);
    whole.append(piece);
    return true;
  });
  return whole;
}

// What the walk over `bytes` tells, each entry read again at its place; the
// places are checked against the bytes they stand for.
std::vector<TSeen> WalkAndReadAtPlaces(std::string_view bytes, std::size_t blockSize, bool& read) {
  TBlockSource source = BlocksInMemory(bytes, 0, blockSize);
  std::vector<TSeen> seen;
  TEntryWalk walk{[&](const TNotesEntry& entry) {
                    seen.push_back({entry.kind == TEntryKind::Folder ? 'F' : 'N', entry.id, std::string(entry.title),
                                    std::string(entry.url), entry.created, {}, {}, entry.place});
                  },
                  [&] { seen.push_back(Ended()); }};
  read = WalkNotesEntries(source, walk);
  for (TSeen& one : seen) {
    if (one.kind == '-') continue;
    TEntryKind kind = one.kind == 'F' ? TEntryKind::Folder : TEntryKind::Note;
    std::string_view opening = one.kind == 'F' ? "#FOLDER" : "#NOTE";
    EXPECT_EQ(bytes.substr(one.place.offset, opening.size()), opening) << one;
    EXPECT_LE(one.place.offset + one.place.length, bytes.size()) << one;
    TEntryAtPlace atPlace;
    EXPECT_EQ(ReadEntryAtPlace(source, kind, one.place, atPlace), TReadAtPlace::Entry) << one;
    TNotesEntry again = EntryOf(atPlace);
    EXPECT_EQ(TSeen({one.kind, again.id, std::string(again.title), std::string(again.url), again.created, {}, {},
                     again.place}),
              one);
    bool textRead = false, addressRead = false;
    one.text = Gathered(EntryTextAt(atPlace), textRead);
    one.address = Gathered(EntryAddressAt(atPlace), addressRead);
    EXPECT_TRUE(textRead && addressRead) << one;
  }
  // The places are the walk's own; the cases name what stands there.
  for (TSeen& one : seen) one.place = {};
  return seen;
}

struct TWalkCase {
  const char* name;
  std::string bytes;
  std::vector<TSeen> seen;
};

const std::string kLongText = std::string(300, ' ') + "first line " + std::string(6000, 'x') + "\x02\x02" +
                              std::string(20000, 'y');
const std::string kLongUrl = "https://example.org/" + std::string(5000, 'u');

std::string Repeated(std::string_view part, std::size_t times) {
  std::string whole;
  for (std::size_t i = 0; i < times; ++i) whole.append(part);
  return whole;
}

// First lines of a text past what a title holds and past the window a title
// is made from; CRs before, inside and after what decides the title.
const std::string kWideFirstLine = Repeated("\xC3\xA9", 1500) + "\x02\x02second";
const std::string kBlanksToTheWindow = std::string(kTitleWindow - 2, ' ') + "\x02\x02Title";
const std::string kCrAmongTheBlanks = "\r" + std::string(kTitleWindow - 3, ' ') + "\x02\x02Title";
const std::string kCrPastTheWindow = "first line " + std::string(3000, 'x') + "\r" + std::string(3000, 'x');
const std::string kCrPastTheTitle = "Title\x02\x02more\rtext";
const std::string kCrInTheCutOfALongTitle = std::string(1023, 'x') + "\xC3\r\xA9rest";  // "é" without the CR

std::vector<TWalkCase> TheWalkCases() {
  return {
      {"ExampleFile", std::string(kExampleNotes),
       {Folder(1, "Work"), Note(2, "Shopping\x02\x02milk"), Ended(), Note(3, "Call the bank")}},
      {"HeaderOnly", "Opera Hotlist version 2.0\nOptions: encoding = utf8, version=3\n\n", {}},
      {"EntryLineEndsTheFile", "Opera\n\n#NOTE", {}},
      {"LastEntryWithoutEmptyLine", "#NOTE\n\tID=5\n\tNAME=last", {Note(5, "last")}},
      {"EntryOrFolderEndWithoutEmptyLineEndsTheBlock",
       "#FOLDER\n\tID=1\n\tNAME=F\n#NOTE\n\tID=2\n\tNAME=n\n-\n#NOTE\n\tID=3\n\tNAME=after\n\n",
       {Folder(1, "F"), Note(2, "n"), Ended(), Note(3, "after")}},
      {"FolderEndWithNoFolderOpenClosesNothing",
       "#NOTE\n\tID=1\n\tNAME=a\n\n-\n\n#FOLDER\n\tID=2\n\tNAME=F\n\n-\n\n-\n\n#NOTE\n\tID=3\n\tNAME=b\n\n",
       {Note(1, "a"), Folder(2, "F"), Ended(), Note(3, "b")}},
      {"NestedFolders",
       "#FOLDER\n\tID=1\n\tNAME=A\n\n#FOLDER\n\tID=2\n\tNAME=B\n\n#NOTE\n\tID=3\n\tNAME=in B\n\n-\n\n#NOTE\n\tID=4\n\t"
       "NAME=in A\n\n-\n\n",
       {Folder(1, "A"), Folder(2, "B"), Note(3, "in B"), Ended(), Note(4, "in A"), Ended()}},
      {"SeparatorsAndUnknownEntriesPassedOver",
       "#SEPERATOR\n\tID=9\n\n#NOTE\n\tID=1\n\tNAME=x\n\n#SEPERATOR\n\tID=8\n\n#OTHER\n\tID=7\n\tNAME=y\n\n"
       "#NOTE\n\tID=2\n\tNAME=z\n\n",
       {Note(1, "x"), Note(2, "z")}},
      {"FieldsWithCrsPaddingAndOtherKeys",
       "#NOTE\r\n\tUNIQUEID=ABC\r\n\tID= 42 \r\n\tNAME=a\rb\x02\x02" "c\r\n\tURL=http://x\r\n\tCREATED=1301917631\r\n"
       "\tVISITED=5\r\n\r\n",
       {Note(42, "ab\x02\x02" "c", "http://x", 1301917631)}},
      {"ByteOrderMarkBeforeTheFirstEntry", "\xEF\xBB\xBF#FOLDER\n\tID=1\n\tNAME=F\n\n", {Folder(1, "F")}},
      {"DamagedNumbersCostTheirValuesOnly", "#NOTE\n\tID=x1\n\tNAME=n\n\tCREATED=soon\n\n", {Note(0, "n")}},
      {"TextAndAddressLongerThanTheirWindows",
       "#NOTE\n\tID=6\n\tNAME=" + kLongText + "\n\tURL=" + kLongUrl + "\n\n",
       {{'N', 6, std::string(TitleOf(kLongText)), kLongUrl.substr(0, kAddressWindow), 0, kLongText, kLongUrl, {}}}},
      {"TitleAfterBlankLinesOfTheText", "#NOTE\n\tID=1\n\tNAME=\x02\x02 \t\x02\x02\x02\x02  Title\x02\x02rest\n\n",
       {Note(1, "\x02\x02 \t\x02\x02\x02\x02  Title\x02\x02rest")}},
      {"CrsWhereTheyChangeWhatALineSays",
       "#FOLDER\r\n\tID=1\r\n\tNAME=F\r\n\r\n"
       "#NOTE\r\n\t\rID=2\r\n\tID=3\r4\r\n\tN\rAME=T\ri\x02\r\x02tle\r\n\tURL=h\rttp\r\n\rNAME=not the text\r\n\tC\rREATED=5\r\n"
       "#NOTE\r\r\n\tID=6\r\n\tNAME=one line\r\n-\r\r\n"
       "#NOTE\n\tID=7\n\tNAME=" + kCrPastTheTitle + "\n\r\t\r\n\n",
       {Folder(1, "F"), Note(34, "Ti\x02\x02tle", "http", 5), Note(6, "one line"), Ended(),
        Note(7, "Title\x02\x02moretext")}},
      // The walk searches a block for CRs once, and again only past the one
      // it found: CRs far apart, with clean lines before, between and after
      // them, in the places that change what a line says.
      {"CrsFarApartAmongCleanLines",
       "#NOTE\n\tID=1\n\tNAME=clean one\n\tURL=http://a\n\tCREATED=10\n\n#NOTE\n\tID=2\n\tNAME=clean two\n\n"
       "#NOTE\n\tID=3\n\tNAME=Ti\rtle\x02\x02rest\n\n#NOTE\n\tID=4\n\tNAME=clean four\n\n"
       "#NOTE\r\r\n\tID=5\n\tNAME=five\n\tURL=ht\rtp://b\n\n#NOTE\n\tID=6\n\tNAME=six\n\tUNI\rQUEID=x\n\tCREATED=7\r8\n\n"
       "#NOTE\n\tID=7\n\tNAME=seven\n\n",
       {Note(1, "clean one", "http://a", 10), Note(2, "clean two"), Note(3, "Title\x02\x02rest"), Note(4, "clean four"),
        Note(5, "five", "http://b"), Note(6, "six", "", 78), Note(7, "seven")}},
      // IDs and CREATEDs of digits alone are read in one loop: values at the
      // edges of what that loop reads, and of what fits.
      {"NumbersAtTheEdgesOfTheirRange",
       "#NOTE\n\tID=2147483647\n\tNAME=a\n\tCREATED=4294967301\n\n"
       "#NOTE\n\tID=2147483648\n\tNAME=b\n\tCREATED=9999999999999999999\n\n"
       "#NOTE\n\tID=0000000000000000042\n\tNAME=c\n\tCREATED=99999999999999999999\n\n"
       "#NOTE\n\tID=-7\n\tNAME=d\n\tCREATED=12a\n\n"
       "#NOTE\n\tID=\n\tNAME=e\n\tCREATED=1234567890123456789\n\n"
       "#NOTE\n\tID=6\r7\n\tNAME=f\n\tCREATED=0\n\n",
       {Note(2147483647, "a", "", 5), Note(0, "b"), Note(42, "c"), Note(-7, "d"), Note(0, "e", "", 2112454933u),
        Note(67, "f")}},
      // A first line that starts filled and ends within what a title holds
      // is taken as the title in one search: lines at those edges.
      {"FirstLinesAtTheEdgesOfATitle",
       "#NOTE\n\tID=1\n\tNAME=" + std::string(1024, 'a') + "\x02\x02next\n\n#NOTE\n\tID=2\n\tNAME=" +
           std::string(1025, 'b') + "\x02\x02next\n\n#NOTE\n\tID=3\n\tNAME=" + std::string(1023, 'c') +
           "\xC3\xA9\x02\x02next\n\n#NOTE\n\tID=4\n\tNAME=\x02lone\x02\x02second\n\n"
           "#NOTE\n\tID=5\n\tNAME=\x02\x02\x02x\n\n#NOTE\n\tID=6\n\tNAME=\tx\x02\x02y\n\n#NOTE\n\tID=7\n\tNAME=z\n\n",
       {Note(1, std::string(1024, 'a') + "\x02\x02next"), Note(2, std::string(1025, 'b') + "\x02\x02next"),
        Note(3, std::string(1023, 'c') + "\xC3\xA9\x02\x02next"), Note(4, "\x02lone\x02\x02second"),
        Note(5, "\x02\x02\x02x"), Note(6, "\tx\x02\x02y"), Note(7, "z")}},
      {"LongFirstLines",
       "#NOTE\n\tID=1\n\tNAME=" + kWideFirstLine + "\n\n#NOTE\n\tID=2\n\tNAME=" + kBlanksToTheWindow +
           "\n\n#NOTE\n\tID=3\n\tNAME=" + kCrAmongTheBlanks + "\n\n#NOTE\n\tID=4\n\tNAME=" + kCrPastTheWindow +
           "\n\n#NOTE\n\tID=5\n\tNAME=" + kCrInTheCutOfALongTitle + "\n\n",
       {Note(1, kWideFirstLine), Note(2, kBlanksToTheWindow), Note(3, kCrAmongTheBlanks.substr(1)),
        Note(4, "first line " + std::string(6000, 'x')), Note(5, std::string(1023, 'x') + "\xC3\xA9rest")}},
      {"KeysAfterAnyFirstByte", "#NOTE\nID=5\nNAME=x\nxNAME=y\nUURL=u\n-ID=7\nx\n\t\n\n", {Note(7, "y", "u")}},
      {"AnEqualsSignBeforeTheKey", "#NOTE\n\tID=6\n=ID=5\n=NAME=x\n=URL=u\n=CREATED=9\n\n", {Note(0, "NAME=x", "URL=u")}},
      {"ValuesOfTheWholeLineWithoutEquals", "#NOTE\n\tID=1\n\tID5\n\tNAME  Title\n\tURL\n\n",
       {Note(0, "\tNAME  Title", "\tURL")}},
  };
}

class WalkCases : public testing::TestWithParam<TWalkCase> {};

TEST_P(WalkCases, TellEveryEntryAndReadItAgainAtItsPlace) {
  for (std::size_t blockSize : kBlockSizes) {
    bool read = false;
    EXPECT_EQ(WalkAndReadAtPlaces(GetParam().bytes, blockSize, read), GetParam().seen) << "blocks of " << blockSize;
    EXPECT_TRUE(read) << "blocks of " << blockSize;
  }
}

INSTANTIATE_TEST_SUITE_P(NotesReader, WalkCases, testing::ValuesIn(TheWalkCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A line that stands whole in a block is looked at where it stands, any
// other is read in pieces: blocks of every size up to the whole text put a
// block's end at every byte of these lines, and the walk tells the same.
TEST(NotesReader, EveryPlaceOfABlocksEndTellsTheSame) {
  for (const char* name : {"CrsWhereTheyChangeWhatALineSays", "KeysAfterAnyFirstByte", "AnEqualsSignBeforeTheKey",
                           "TitleAfterBlankLinesOfTheText",
                           "ValuesOfTheWholeLineWithoutEquals", "ExampleFile", "CrsFarApartAmongCleanLines",
                           "NumbersAtTheEdgesOfTheirRange"}) {
    std::vector<TWalkCase> cases = TheWalkCases();
    auto found = std::find_if(cases.begin(), cases.end(), [&](const TWalkCase& one) { return one.name == std::string(name); });
    ASSERT_NE(found, cases.end()) << name;
    for (std::size_t blockSize = 1; blockSize <= found->bytes.size() + 1; ++blockSize) {
      bool read = false;
      EXPECT_EQ(WalkAndReadAtPlaces(found->bytes, blockSize, read), found->seen) << name << ", blocks of " << blockSize;
      EXPECT_TRUE(read) << name << ", blocks of " << blockSize;
    }
  }
}

// Field lines made at random (the seed fixed) of the bytes that tell a
// line's kind and value: CRs, line breaks, blanks, keys, "=", "-", "#". The
// walk, which takes most of them where they stand in its blocks, tells of
// each entry what reading its lines in pieces at its place does, and what
// the walk in blocks of a byte, which takes every line in pieces, tells.
TEST(NotesReader, LinesOfAnyMixTellWhatReadingThemInPiecesDoes) {
  const std::string_view parts[] = {"\r", "\x02", "\x02\x02", " ", "\t", "=", "a", "\xC3\xA9", "ID", "NAME", "URL",
                                    "CREATED", "-", "#", "5", "\r\n"};
  std::mt19937 random(37);
  auto below = [&](std::size_t count) { return static_cast<std::size_t>(random() % count); };
  std::string bytes;
  for (int entry = 0; entry < 400; ++entry) {
    bytes += below(4) == 0 ? "#FOLDER\n" : "#NOTE\n";
    for (std::size_t line = below(6); line > 0; --line) {
      if (below(3) > 0) bytes += std::string("\t") + std::string(parts[8 + below(4)]) + "=";
      for (std::size_t part = below(12); part > 0; --part) bytes += parts[below(std::size(parts))];
      bytes += '\n';
    }
    if (below(3) > 0) bytes += '\n';
    if (below(5) == 0) bytes += "-\n";
  }
  bool read = false;
  std::vector<TSeen> inPieces = WalkAndReadAtPlaces(bytes, 1, read);
  ASSERT_TRUE(read);
  ASSERT_GT(inPieces.size(), 400u);
  for (std::size_t blockSize : {0, 7, 64}) {
    std::vector<TSeen> seen = WalkAndReadAtPlaces(bytes, blockSize, read);
    EXPECT_TRUE(read) << "blocks of " << blockSize;
    ASSERT_EQ(seen.size(), inPieces.size()) << "blocks of " << blockSize;
    for (std::size_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i], inPieces[i]) << i << ", blocks of " << blockSize;
  }
}

// --- Generated files, against a reading of their plain lines ---

std::string Generated(const TGeneratorOptions& options, TGeneratedNotes& summary) {
  std::string bytes;
  summary = GenerateNotes(options, [&](std::string_view piece) { bytes.append(piece); });
  return bytes;
}

// The generator writes every line with an LF alone and ends every field
// block with an empty line: what each entry says can be read off its lines
// by their keys, without the reader under test.
std::vector<TSeen> ReadOffTheLines(std::string_view bytes) {
  std::vector<TSeen> seen;
  int openFolders = 0;
  TSeen* entry = nullptr;
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t end = bytes.find('\n', at);
    std::string_view line = bytes.substr(at, end - at);
    auto value = [&](std::string_view key) { return std::string(line.substr(key.size())); };
    if (line == "#FOLDER" || line == "#NOTE") {
      seen.push_back(Ended());
      seen.back().kind = line == "#FOLDER" ? 'F' : 'N';
      entry = &seen.back();
    } else if (line.empty()) {
      entry = nullptr;
    } else if (line == "-" && entry == nullptr && openFolders > 0) {
      seen.push_back(Ended());
    } else if (entry != nullptr && line.starts_with("\tID=")) {
      entry->id = std::stoi(value("\tID="));
    } else if (entry != nullptr && line.starts_with("\tNAME=")) {
      entry->text = value("\tNAME=");
      entry->title = std::string(TitleOf(entry->text));
    } else if (entry != nullptr && line.starts_with("\tURL=")) {
      entry->url = entry->address = value("\tURL=");
    } else if (entry != nullptr && line.starts_with("\tCREATED=")) {
      entry->created = static_cast<std::uint32_t>(std::stoll(value("\tCREATED=")));
    }
    if (line == "#FOLDER") ++openFolders;
    if (line == "-" && openFolders > 0) --openFolders;
    at = end + 1;
  }
  return seen;
}

struct TGeneratedCase {
  const char* name;
  TGeneratorOptions options;
  std::uint64_t atLeastBytes;
  int atLeastNotesPerMegabyte;
};

class GeneratedCases : public testing::TestWithParam<TGeneratedCase> {};

TEST_P(GeneratedCases, TellWhatTheLinesSay) {
  TGeneratedNotes summary;
  const std::string bytes = Generated(GetParam().options, summary);
  ASSERT_GE(bytes.size(), GetParam().atLeastBytes);
  ASSERT_GE(summary.notes * 1'000'000ull / bytes.size(), static_cast<std::uint64_t>(GetParam().atLeastNotesPerMegabyte));
  const std::vector<TSeen> expected = ReadOffTheLines(bytes);
  ASSERT_EQ(std::count_if(expected.begin(), expected.end(), [](const TSeen& one) { return one.kind == 'N'; }),
            summary.notes);
  ASSERT_EQ(std::count_if(expected.begin(), expected.end(), [](const TSeen& one) { return one.kind == 'F'; }),
            summary.folders);
  for (std::size_t blockSize : kBlockSizes) {
    bool read = false;
    std::vector<TSeen> seen = WalkAndReadAtPlaces(bytes, blockSize, read);
    EXPECT_TRUE(read) << "blocks of " << blockSize;
    ASSERT_EQ(seen.size(), expected.size()) << "blocks of " << blockSize;
    for (std::size_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i], expected[i]) << i << ", blocks of " << blockSize;
  }
}

INSTANTIATE_TEST_SUITE_P(
    NotesReader, GeneratedCases,
    testing::Values(
        // Notes of realistic sizes, past the first default block.
        TGeneratedCase{"LargerThanOneBlock", {.seed = 5, .targetBytes = 300'000, .bigFolderNotes = 40}, kTextFileBlockSize, 0},
        // Short notes, about 2,000 in a megabyte: the big folder's.
        TGeneratedCase{"Dense", {.seed = 6, .targetBytes = 20'000, .bigFolderNotes = 1500}, kTextFileBlockSize, 1900}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Failures and places that hold something else ---

TEST(NotesReader, AFailingSourceFailsBothOperations) {
  TBlockSource failing{[](std::uint64_t, char*, std::size_t) -> std::ptrdiff_t { return -1; }, 0};
  EXPECT_FALSE(WalkNotesEntries(failing, {[](const TNotesEntry&) {}, [] {}}));
  TEntryAtPlace read;
  EXPECT_EQ(ReadEntryAtPlace(failing, TEntryKind::Note, {0, 10}, read), TReadAtPlace::Unreadable);
}

// A long entry is read from its source each time its text is asked for: a
// source that fails by then fails the text, and the fields stay as read.
TEST(NotesReader, TextOfALongEntryReadAgainFromItsSource) {
  const std::string bytes = "#NOTE\n\tID=7\n\tNAME=long " + std::string(5000, 'z') + "\n\n";
  bool failing = false;
  TBlockSource memory = BlocksInMemory(bytes, 0, 16);
  TBlockSource source{[&](std::uint64_t at, char* buffer, std::size_t size) -> std::ptrdiff_t {
                        return failing ? -1 : memory.fill(at, buffer, size);
                      },
                      16};
  TEntryAtPlace read;
  ASSERT_EQ(ReadEntryAtPlace(source, TEntryKind::Note, {0, bytes.size()}, read), TReadAtPlace::Entry);
  EXPECT_FALSE(read.inMemory);
  bool textRead = false;
  EXPECT_EQ(Gathered(EntryTextAt(read), textRead), "long " + std::string(5000, 'z'));
  EXPECT_TRUE(textRead);
  failing = true;
  Gathered(EntryTextAt(read), textRead);
  EXPECT_FALSE(textRead);
  EXPECT_EQ(EntryOf(read).id, 7);
}

// An entry of up to kBlocksReadWhole (4) blocks is read whole, its lines
// taken where its bytes stand; a longer one is read in blocks. Each case is
// read both ways, at exactly four blocks and over them, and reads the same:
// its fields, where its values stand, its text and address. Its text is
// handed where it stands when the entry was read whole and the text's line
// holds no CR. Its bytes may also end before its place does.
TEST(NotesReader, AnEntryReadWholeReadsAsOneReadInBlocks) {
  struct TCase {
    const char* name;
    std::string entry;
    std::string text;
    bool textInPlace;
  };
  const TCase cases[] = {
      {"Plain", "#NOTE\n\tID=3\n\tNAME=Title\x02\x02text\n\tURL=http://x\n\tCREATED=5\n\n", "Title\x02\x02text", true},
      {"CrsInTextAddressAndKeys",
       "#NOTE\r\n\tID=3\r\n\tNAME=Ti\rtle\x02\r\x02text\r\n\tURL=ht\rtp://x\r\n\tCR\rEATED=5\r\n\r\n",
       "Title\x02\x02text", false},
      {"CrBeforeTheEquals", "#NOTE\n\tID=4\n\tNA\rME=text\n\n", "text", false},
      {"CrLfAfterTheText", "#NOTE\n\tID=4\n\tNAME=text\r\n\n", "text", false},
      {"EndOfTextWithinTheText", "#NOTE\n\tID=3\n\tNAME=before\x1A" "after\n\tID=9\n\n", "before", true},
      {"EndOfTextBeforeTheText", "#NOTE\n\tID=3\n\x1A\tNAME=never\n\n", "", true},
      {"LastLineWithoutLineFeed", "#NOTE\n\tID=3\n\tNAME=last", "last", true},
  };
  const std::string before = "Opera Hotlist version 2.0\n\n";
  for (const TCase& one : cases) {
    // Padded after its opening line to a length of whole blocks of four.
    std::string entry = one.entry;
    std::size_t opening = entry.find('\n') + 1;
    entry.insert(opening, "\tV=" + std::string((4 - entry.size() % 4) % 4, 'v') + "\n");
    const std::string bytes = before + entry;
    for (std::uint64_t beyond : {0, 8}) {
      TEntryPlace place{before.size(), entry.size() + beyond};
      std::size_t wholeBlock = static_cast<std::size_t>(place.length / 4);
      TBlockSource wholeSource = BlocksInMemory(bytes, 0, wholeBlock), blockSource = BlocksInMemory(bytes, 0, wholeBlock - 1);
      TEntryAtPlace whole, inBlocks;
      ASSERT_EQ(ReadEntryAtPlace(wholeSource, TEntryKind::Note, place, whole), TReadAtPlace::Entry) << one.name;
      ASSERT_EQ(ReadEntryAtPlace(blockSource, TEntryKind::Note, place, inBlocks), TReadAtPlace::Entry) << one.name;
      ASSERT_TRUE(whole.inMemory && !inBlocks.inMemory) << one.name;
      TNotesEntry read = EntryOf(whole), again = EntryOf(inBlocks);
      EXPECT_EQ(std::tie(read.id, read.title, read.url, read.created),
                std::tie(again.id, again.title, again.url, again.created)) << one.name;
      for (auto value : {&TEntryFields::text, &TEntryFields::address}) {
        const TValuePlace &a = whole.fields.*value, &b = inBlocks.fields.*value;
        EXPECT_EQ(std::tie(a.present, a.line, a.skip), std::tie(b.present, b.line, b.skip)) << one.name;
      }
      bool textRead = false, addressRead = false, againRead = false;
      std::string text = Gathered(EntryTextAt(whole), textRead);
      EXPECT_EQ(text, one.text) << one.name;
      EXPECT_EQ(Gathered(EntryTextAt(inBlocks), againRead), one.text) << one.name;
      EXPECT_EQ(Gathered(EntryAddressAt(whole), addressRead), Gathered(EntryAddressAt(inBlocks), againRead))
          << one.name;
      EXPECT_TRUE(textRead && addressRead && againRead) << one.name;
      std::string_view inPlace = "not looked at";
      EXPECT_EQ(EntryTextInMemory(whole, inPlace), one.textInPlace) << one.name;
      if (one.textInPlace) {
        EXPECT_EQ(inPlace, one.text) << one.name;
      }
      EXPECT_FALSE(EntryTextInMemory(inBlocks, inPlace)) << one.name;
    }
  }
}

TEST(NotesReader, APlaceThatHoldsAnotherKindHoldsNoEntry) {
  const std::string bytes = "#FOLDER\n\tID=1\n\tNAME=F\n\n#NOTE\n\tID=2\n\tNAME=n\n\n";
  TBlockSource source = BlocksInMemory(bytes);
  TEntryAtPlace read;
  EXPECT_EQ(ReadEntryAtPlace(source, TEntryKind::Note, {0, 23}, read), TReadAtPlace::NoEntry);
  EXPECT_EQ(ReadEntryAtPlace(source, TEntryKind::Folder, {23, 21}, read), TReadAtPlace::NoEntry);
  EXPECT_EQ(ReadEntryAtPlace(source, TEntryKind::Note, {5, 10}, read), TReadAtPlace::NoEntry);
  EXPECT_EQ(ReadEntryAtPlace(source, TEntryKind::Note, {23, 21}, read), TReadAtPlace::Entry);
  EXPECT_EQ(EntryOf(read).title, "n");
}

}  // namespace
