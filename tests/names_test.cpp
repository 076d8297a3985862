// Names: what an entry is called in a listing, in both host forms, and the
// text a download writes. Every name a listing shows opens by that name.
#include "tag_types/names.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/platform.h"
#include "tag_types/characters.h"
#include "tag_types/host_form.h"
#include "tag_types/name_tables.h"
#include "tag_types/note_lines.h"
#include "tag_types/note_text.h"
#include "tag_types/utf.h"
#include "tests/plugin_fixture.h"

namespace {

TEST(Names, FirstFilledLineAndLineCount) {
  const std::tuple<std::string, std::string, std::uint32_t> cases[] = {
      {"Shopping\x02\x02milk", "Shopping", 2},
      {"\x02\x02Second\x02\x02third", "Second", 3},
      {"   \x02\x02 real", "real", 2},      // a line of spaces holds nothing
      {"\t \x02\x02\t\t real one ", "real one ", 2},  // nor one of tabs; leading blanks go, trailing stay
      {"  Title\x02\x02  body", "Title", 2},
      {"\x02\x02\x02\x02", "", 3},          // line breaks only
      {"a\x02" "b", "a\x02" "b", 1},        // a lone U+0002 is no line break...
      {"a\x02\x02\x02" "b", "a", 2},        // ...nor is the third of three
      {" \x02\x02\x02" "b", "\x02" "b", 2},  // which starts the second line
      {"a\x02", "a\x02", 1},
      {"", "", 0},
      {"   ", "", 1},
  };
  for (const auto& [stored, first, lines] : cases) {
    EXPECT_EQ(FirstFilledLine(stored), first) << stored;
    for (std::size_t pieceSize : {std::size_t{1}, std::size_t{2}, std::size_t{3}, kStoredPieceSize})
      EXPECT_EQ(CountLines(StoredTextIn(stored, pieceSize)), lines) << stored;
  }
}

// The naming rules of both systems. A file system that ignores case compares
// names with the system's own fold, which knows every script (the run under
// Wine meets it through the plugin, below); here a fold of ASCII letters
// stands in for it, which is all that the cases need.
std::u16string FoldedAscii(std::u16string_view name) {
  std::u16string folded(name);
  for (char16_t& unit : folded) unit = unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - 0x20) : unit;
  return folded;
}

const platform::TFileNameRules kWindowsRules{.dropsTrailingDotsAndSpaces = true, .reservesDeviceNames = true,
                                             .foldCase = FoldedAscii, .ansiLimit = 255,
                                             .unicodeLimit = 255, .unicodeLimitInUtf8 = false,
                                             .ansiPathLimit = 259, .unicodePathLimit = 32767};
const platform::TFileNameRules kLinuxRules{.dropsTrailingDotsAndSpaces = false, .reservesDeviceNames = false,
                                           .foldCase = nullptr, .ansiLimit = 255,
                                           .unicodeLimit = 255, .unicodeLimitInUtf8 = true,
                                           .ansiPathLimit = 4095, .unicodePathLimit = 4095};

// One folder's entries: a stored NAME (UTF-8), folder or note, ID.
struct TNamed {
  std::string title;
  bool folder;
  int id;
};

struct TNameCase {
  const char* what;
  std::vector<TNamed> entries;
  std::vector<std::string> windowsNames;  // trailing dots and spaces dropped, devices reserved, case ignored
  std::vector<std::string> linuxNames;    // empty: the same as windowsNames
  std::u16string_view noteExtension = u"";
};

std::string Entries(const std::vector<TNamed>& entries) {
  std::string text;
  for (const TNamed& entry : entries)
    text += entry.folder ? FolderEntry(entry.title, entry.id) + kFolderEnd : NoteEntry(entry.title, entry.id);
  return text;
}

std::string Repeated(std::string_view text, std::size_t times) {
  std::string repeated;
  for (std::size_t i = 0; i < times; ++i) repeated += text;
  return repeated;
}

const std::vector<TNamed> kMemosWithExtension = {
    {"Memo.txt", true, 1}, {"Memo\x02\x02one", false, 2}, {"Memo\x02\x02two", false, 3}, {"Memo", true, 4},
    {"\x02\x02", false, 5}};
const std::string kLongTitle(300, 'x'), kHugeTitle(100'000, 'x');
const std::vector<TNamed> kLongNotes = {{kLongTitle, false, 1}, {kLongTitle, false, 2}, {kHugeTitle, false, 3}};
const std::string kEmojiTitle = std::string(254, 'e') + "\xF0\x9F\x98\x80" "tail";

const TNameCase kNameCases[] = {
    {"empty first line", {{"\x02\x02Second", false, 1}}, {"Second"}, {}},
    {"blank first line", {{"  \x02\x02\x02\x02Real", false, 1}}, {"Real"}, {}},
    {"leading blanks", {{"       Title", false, 1}, {" \tnet users", true, 2}, {"\t\x02\x02 \tTitle", false, 3}},
     {"Title", "net users", "Title (2)"}, {}},
    {"line breaks only", {{"\x02\x02", false, 7}, {"", true, 8}}, {"Note 7", "Folder 8"}, {}},
    {"quotes and controls", {{"Say \"hi\"\tnow\x01", false, 1}}, {"Say _hi__now_"}, {}},
    {"separators", {{"a:b/c\\d>e<f*g?h|i", false, 1}, {"x/y", true, 2}}, {"a_b_c_d_e_f_g_h_i", "x_y"}, {}},
    {"trailing dots and spaces", {{"Memo. .", false, 1}, {"Dir ", true, 2}}, {"Memo", "Dir"}, {"Memo. .", "Dir "}},
    {"dots only", {{"..", true, 1}, {".", false, 2}}, {"Folder 1", "Note 2"}, {".._", "._"}},
    {"device names",
     {{"CON", false, 1}, {"nul.txt", false, 2}, {"Com1", true, 3}, {"lpt9 .log", false, 4}, {"CONSOLE", false, 5}},
     {"CON_", "nul_.txt", "Com1_", "lpt9_ .log", "CONSOLE"},
     {"CON", "nul.txt", "Com1", "lpt9 .log", "CONSOLE"}},
    {"equal names, folders and notes alike",
     {{"Memo", false, 1}, {"Memo", true, 2}, {"Memo", false, 3}, {"Memo (2)", false, 4}},
     {"Memo", "Memo (2)", "Memo (3)", "Memo (2) (2)"}, {}},
    {"equal but for case", {{"Memo", false, 1}, {"MEMO", false, 2}}, {"Memo", "MEMO (2)"}, {"Memo", "MEMO"}},
    // Notes get the extension, folders never; " (2)" goes before it, and
    // names are compared whole.
    {"note extension", kMemosWithExtension,
     {"Memo.txt", "Memo (2).txt", "Memo (3).txt", "Memo", "Note 5.txt"}, {}, u".txt"},
    // Cut to the longest name (Windows: 255 units; Linux: 255 bytes), and the
    // number of a duplicate still fits.
    {"long names made unique at the limit", kLongNotes,
     {std::string(251, 'x') + ".txt", std::string(247, 'x') + " (2).txt", std::string(247, 'x') + " (3).txt"}, {},
     u".txt"},
    // ...between characters: three bytes each in UTF-8, a surrogate pair in
    // UTF-16.
    {"long names cut between characters",
     {{Repeated("語", 300), true, 1}, {kEmojiTitle, false, 2}},
     {Repeated("語", 255), std::string(254, 'e')},
     {Repeated("語", 85), std::string(254, 'e')}},
};

const std::vector<std::string>& ExpectedNames(const TNameCase& test, const platform::TFileNameRules& rules) {
  return &rules == &kLinuxRules && !test.linuxNames.empty() ? test.linuxNames : test.windowsNames;
}

// The ANSI form of names in other scripts than ASCII depends on the code
// page (below).
bool HasAnsiForm(const TNameCase& test) {
  auto ascii = [](const TNamed& entry) { return IsAscii(entry.title); };
  return std::all_of(test.entries.begin(), test.entries.end(), ascii);
}

std::vector<std::string> Utf8Names(const std::vector<std::u16string>& names) {
  std::vector<std::string> utf8;
  for (const std::u16string& name : names) utf8.push_back(EncodeUtf8(name));
  return utf8;
}

// Each case under the rules of both systems, in both host forms.
TEST(Names, ShownNamesOfAFolder) {
  for (const TNameCase& test : kNameCases) {
    std::vector<TNameSource> sources;
    for (const TNamed& entry : test.entries) sources.push_back({TitleOf(entry.title), entry.folder, entry.id});
    for (const platform::TFileNameRules* rules : {&kWindowsRules, &kLinuxRules}) {
      const char* system = rules == &kWindowsRules ? " (Windows)" : " (Linux)";
      const std::vector<std::string>& expected = ExpectedNames(test, *rules);
      EXPECT_EQ(Utf8Names(ShownNames<char16_t>(sources, *rules, test.noteExtension)), expected)
          << test.what << system << " (Unicode)";
      if (HasAnsiForm(test)) {
        EXPECT_EQ(ShownNames<char>(sources, *rules, test.noteExtension), expected) << test.what << system << " (ANSI)";
      }
    }
  }
}

std::vector<std::string> Names(const TEntries& entries) {
  std::vector<std::string> names;
  for (const TListedEntry& entry : entries) names.push_back(entry.name);
  return names;
}

// Each case through the plugin, under the rules of the system it runs on,
// through both sets of entry points: the listing, then a download by every
// listed note's name.
TEST(Names, ListedNamesOpenTheirNotes) {
  const platform::TFileNameRules& system = platform::FileNameRules();
  for (const TNameCase& test : kNameCases) {
    TPluginNotes notes(NotesFile(Entries(test.entries)), test.noteExtension);
    const std::vector<std::string>& expected = ExpectedNames(test, system.foldCase ? kWindowsRules : kLinuxRules);
    for (bool unicode : {false, true}) {
      if (!unicode && !HasAnsiForm(test)) continue;
      std::optional<TEntries> listed = unicode ? ListFolderW("\\") : ListFolder("\\");
      ASSERT_TRUE(listed) << test.what;
      EXPECT_EQ(Names(*listed), expected) << test.what << (unicode ? " (Unicode)" : " (ANSI)");
      for (const TListedEntry& entry : *listed) {
        if (entry.folder) continue;
        EXPECT_NE(Download("\\" + entry.name, unicode), std::nullopt) << test.what << entry.name;
      }
    }
  }
}

// A folder's names table gives back each name at its place and finds each
// name's entry unit for unit: a name differing in letter case, one unit
// longer or shorter, or half a surrogate pair names nothing; of two equal
// names the first is found. Enough names that searches pass full slots and
// wrap around the end of the table.
template <typename TChar>
void CheckNamesTable(const std::vector<std::basic_string<TChar>>& names,
                     const std::vector<std::basic_string<TChar>>& absent) {
  constexpr std::uint32_t kFirstEntry = 1000;
  std::vector<std::uint32_t> entries;
  for (std::size_t place = 0; place < names.size(); ++place)
    entries.push_back(kFirstEntry + static_cast<std::uint32_t>(place));
  const TFolderNames<TChar> table = PackedNames(names, entries);
  for (std::size_t place = 0; place < names.size(); ++place) {
    EXPECT_EQ(NameAt(table, place), names[place]) << place;
    auto first = static_cast<std::uint32_t>(std::find(names.begin(), names.end(), names[place]) - names.begin());
    EXPECT_EQ(EntryNamed(table, std::basic_string_view<TChar>(names[place])), kFirstEntry + first) << place;
  }
  for (const auto& name : absent)
    EXPECT_EQ(EntryNamed(table, std::basic_string_view<TChar>(name)), std::nullopt) << name.size();
}

TEST(Names, AFolderTableFindsEachNameExactly) {
  std::vector<std::u16string> unicode{u"memo.txt", u"Memo (2).txt", u"\U0001F600 smile.txt",
                                      u"\u0416\u0416.txt", u"memo.txt", u"x"};
  for (int number = 0; number < 500; ++number)
    unicode.push_back(u"Note " + THostForm<char16_t>::FromAscii(std::to_string(number)) + u".txt");
  CheckNamesTable<char16_t>(unicode, {u"MEMO.TXT", u"memo", u"memo.txt ", u"\xD83D", u"\U0001F600 smile.tx",
                                      u"\u0436\u0436.txt", u"", u"Note 500.txt", u"note 1.txt", u"X"});
  std::vector<std::string> ansi{"memo.txt", "\x82\xA0\x5C.txt", "\xC6\xC6.txt", "memo.txt", "Memo (2).txt"};
  for (int number = 0; number < 500; ++number) ansi.push_back("Note " + std::to_string(number) + ".txt");
  CheckNamesTable<char>(ansi, {"MEMO.TXT", "\x82\xA0", "\xE6\xE6.txt", "", "Note 500.txt"});
  CheckNamesTable<char16_t>({}, {u"", u"memo.txt"});
}

// Names are unique in the form the host is given: two Cyrillic titles of one
// length are both "___" in a Western code page, and the second is "___ (2)",
// which copies the second note, its text whole.
TEST(Names, UniqueInTheAnsiForm) {
  REQUIRE_CODE_PAGE(1252);
  TPluginNotes notes(NotesFile(NoteEntry("Мир\x02\x02one", 1) + NoteEntry("Сон\x02\x02two", 2)));
  EXPECT_EQ(ListFolder("\\"), (TEntries{File(1, "___"), File(2, "___ (2)")}));
  EXPECT_EQ(ListFolderW("\\"), (TEntries{File(1, "Мир"), File(2, "Сон")}));
  EXPECT_EQ(Download("\\___ (2)"), "\xEF\xBB\xBF" "Сон\r\ntwo\r\n");
  EXPECT_EQ(Download("\\Сон", true), "\xEF\xBB\xBF" "Сон\r\ntwo\r\n");
}

// A name opens the note it was made for, and only with its extension.
TEST(Names, NoteExtension) {
  TPluginNotes notes(NotesFile(Entries(kMemosWithExtension)), u".txt");
  EXPECT_EQ(Download("\\Memo (3).txt"), "Memo\r\ntwo\r\n");
  EXPECT_EQ(Download("\\Memo (3)"), std::nullopt);
}

// A note whose name was cut downloads whole.
TEST(Names, LongNamesOpenTheWholeNote) {
  const std::size_t limit = platform::FileNameRules().ansiLimit;
  TPluginNotes notes(NotesFile(Entries(kLongNotes)), u".txt");
  EXPECT_EQ(Download("\\" + std::string(limit - 8, 'x') + " (2).txt"), kLongTitle + "\r\n");
  EXPECT_EQ(Download("\\" + std::string(limit - 8, 'x') + " (3).txt"), kHugeTitle + "\r\n");
}

// Of a first line over 1 KB, the first 1 KB, cut between characters.
TEST(Names, TitleOfAVeryLongLine) {
  const std::pair<std::string, std::string> cases[] = {
      {std::string(1024, 'a') + "\xE2\x82\xAC", std::string(1024, 'a')},
      {std::string(1023, 'a') + "\xE2\x82\xAC", std::string(1023, 'a')},         // € would end past it
      {std::string(1021, 'a') + "\xF0\x9F\x98\x80" "b", std::string(1021, 'a')},  // so would 😀
      {"  " + std::string(1200, 'a'), std::string(1024, 'a')},                   // from the first visible character
      {std::string(kTitleWindow - 1, ' ') + "\x02\x02Title", ""},  // a line break cut by the window is none
      {std::string(kTitleWindow - 3, ' ') + "\x02\x02x\x02\x02", "x"},
  };
  for (const auto& [stored, title] : cases) EXPECT_EQ(TitleOf(stored), title) << stored.size();
}

TEST(Names, DeviceNamesAreKnownInAnyCase) {
  for (std::u16string_view name : {u"CON", u"con", u"Aux.txt", u"NUL .x", u"COM9", u"lpt1", u"COM\u00B9", u"CONIN$"})
    EXPECT_TRUE(IsDeviceName(name)) << EncodeUtf8(name);
  for (std::u16string_view name : {u"CONS", u"COM0", u"COM10", u"xNUL", u"", u".CON", u"LPT"})
    EXPECT_FALSE(IsDeviceName(name)) << EncodeUtf8(name);
}

std::string InAnsi(std::string_view utf8) { return THostForm<char>::FromUtf16(DecodeUtf8(utf8)); }

TEST(Names, AnsiFormInEachCodePage) {
  const std::tuple<unsigned, std::string, std::string> cases[] = {
      {1252, "caf\xC3\xA9", "caf\xE9"},
      {1252, "\xE2\x82\xAC", "\x80"},  // the euro sign
      {1252, "Привет", "??????"},       // Cyrillic has no place in 1252
      {1251, "Привет", "\xCF\xF0\xE8\xE2\xE5\xF2"},
      {932, "メモ", "\x83\x81\x83\x82"},
      {932, "ソ", "\x83\x5C"},  // its second byte is that of "\"
  };
  for (const auto& [codePage, utf8, ansi] : cases) {
    TCodePageScope scope(codePage);
    if (!scope.active) continue;
    EXPECT_EQ(InAnsi(utf8), ansi) << codePage << " " << utf8;
  }
}

// In code page 932 the second bytes of ソ and 表 are that of "\": only the
// real ":" and "\" become "_".
TEST(Names, ReplacementsNeverTouchATrailByte) {
  REQUIRE_CODE_PAGE(932);
  TPluginNotes notes(NotesFile(NoteEntry("ソ:表\\", 1)));
  EXPECT_EQ(ListFolder("\\"), (TEntries{File(1, "\x83\x5C_\x95\x5C_")}));
}

// UTF-8, the ANSI code page of a Linux host: a well-formed character takes 1
// to 4 bytes, and each byte of anything else is one.
TEST(Names, Utf8CharacterLengths) {
  REQUIRE_CODE_PAGE(platform::kUtf8CodePage);
  const std::pair<std::string, std::size_t> lengths[] = {
      {"a", 1}, {"\xD0\x96", 2}, {"\xE2\x82\xAC", 3}, {"\xF0\x9D\x84\x9E", 4},  // a, Ж, €, 𝄞
      {"\xE2\x82", 1},  {"\xE2\x82z", 1},                                       // cut short
      {"\x80", 1}, {"\xC0\x80", 1}, {"\xF8\x88\x80\x80\x80", 1},                // never a start of one
      {"\xE0\x80\xAF", 1}, {"\xED\xA0\x80", 1}, {"\xF4\x90\x80\x80", 1},        // overlong, surrogate, too large
  };
  for (const auto& [text, length] : lengths) EXPECT_EQ(CharacterLength(text, 0), length) << text;
}

// Both passes, as a copy makes them.
std::string NoteText(std::string_view stored) {
  std::string written;
  std::optional<TTextPlan> plan = PlanNoteText(StoredTextIn(stored));
  EXPECT_TRUE(plan.has_value());
  EXPECT_TRUE(plan && WriteNoteText(*plan, StoredTextIn(stored), [&](std::string_view piece) {
    written += piece;
    return true;
  }));
  return written;
}

TEST(NoteText, EachLineBreakPairBecomesCrLf) {
  const std::pair<std::string, std::string> cases[] = {
      {"Shopping\x02\x02milk", "Shopping\r\nmilk\r\n"},
      {"a\x02\x02\x02" "b", "a\r\n\x02" "b\r\n"},  // three in a row: one pair and a lone one
      {"a\x02" "b", "a\x02" "b\r\n"},
      {"\x02\x02\x02\x02x", "\r\n\r\nx\r\n"},      // a blank line
      {"a:b?", "a:b?\r\n"},                        // nothing is replaced in a body
      {"", "\r\n"},
  };
  for (const auto& [stored, text] : cases) EXPECT_EQ(NoteText(stored), text) << stored;
}

// A long note is made in pieces; pieces never cut a line break pair or a
// character, so the file is the same as if it were made whole.
TEST(NoteText, LongNotesComeOutWhole) {
  REQUIRE_CODE_PAGE(1252);
  std::string stored, expected;
  for (int i = 0; i < 20000; ++i) {
    stored += "line \xC3\xA9\xE2\x82\xAC\x02\x02";  // é€ then a line break
    expected += "line \xE9\x80\r\n";
  }
  EXPECT_EQ(NoteText(stored), expected + "\r\n");  // every character fits 1252
  std::string cyrillic = stored + "Ж";
  std::string utf8 = NoteText(cyrillic);
  EXPECT_TRUE(utf8.starts_with("\xEF\xBB\xBFline \xC3\xA9\xE2\x82\xAC\r\n"));
  EXPECT_TRUE(utf8.ends_with("\r\nЖ\r\n"));
  EXPECT_EQ(utf8.size(), 3 + stored.size() + 2 + 2);
}

// The stored text comes in pieces cut anywhere: inside a character, inside
// an ill-formed sequence, between the two halves of a line break pair. The
// file is the same whatever the pieces, and the first pass counts exactly
// the bytes the second writes. In a single-byte, a double-byte and the UTF-8
// code page (each where it can be chosen).
TEST(NoteText, PiecesOfAnySizeGiveTheSameFile) {
  const std::string stored =
      "a\x02\x02" "b\x02\x02\x02" "c\x02\x02\x02\x02\x02" "d\x02"  // runs of 2, 3, 5 and 1 marks
      "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xD0\x96\xE3\x82\xBD"      // 2-, 3- and 4-byte characters
      "\xE0\x80\xAF\x80x\xF0\x9F\x98x\xC3\x02\x02\xE2\x82"              // ill-formed, some cut short
      "\x02\x02\xED\xA0\x80z\xF4\x90\x80\x80\xF0\x9F\x98";
  for (unsigned codePage : {1252u, 932u, platform::kUtf8CodePage}) {
    TCodePageScope scope(codePage);
    if (!scope.active) continue;
    TStoredText whole = StoredTextIn(stored, stored.size());
    std::optional<TTextPlan> wholePlan = PlanNoteText(whole);
    ASSERT_TRUE(wholePlan);
    std::string expected;
    ASSERT_TRUE(WriteNoteText(*wholePlan, whole, [&](std::string_view piece) { return expected += piece, true; }));
    EXPECT_EQ(expected.size(), wholePlan->bytes) << codePage;
    for (std::size_t pieceSize : {1, 2, 3, 4, 5, 6, 7, 13}) {
      TStoredText pieces = StoredTextIn(stored, pieceSize);
      std::optional<TTextPlan> piecesPlan = PlanNoteText(pieces);
      ASSERT_TRUE(piecesPlan);
      EXPECT_EQ(piecesPlan->form, wholePlan->form) << codePage << pieceSize;
      EXPECT_EQ(piecesPlan->bytes, wholePlan->bytes) << codePage << pieceSize;
      std::string written;
      ASSERT_TRUE(WriteNoteText(*piecesPlan, pieces, [&](std::string_view piece) { return written += piece, true; }));
      EXPECT_EQ(written, expected) << codePage << pieceSize;
    }
  }
}

// A name's length against a limit in UTF-8 bytes is the length of its UTF-8
// form, counted without making it: one to four bytes a character, three for
// half a surrogate pair (U+FFFD); against one in UTF-16 units, its units.
TEST(Names, LengthInUtf8IsThatOfTheUtf8Form) {
  const platform::TFileNameRules inUtf8{false, false, nullptr, 255, 255, true, 4095, 4095};
  const platform::TFileNameRules inUnits{false, false, nullptr, 255, 255, false, 4095, 4095};
  const std::pair<std::u16string, std::size_t> cases[] = {
      {u"", 0},          {u"abc", 3},       {u"\u007F\u0080", 3}, {u"\u07FF\u0800", 5}, {u"\uFFFF", 3},
      {u"a\U0001F600", 5}, {u"\xD800", 3},     {u"\xDC00\xD800", 6}, {u"x\xD800", 4},     {u"Жд語", 7},
  };
  for (const auto& [name, bytes] : cases) {
    EXPECT_EQ(THostForm<char16_t>::NameLength(name, inUtf8), bytes) << EncodeUtf8(name);
    EXPECT_EQ(THostForm<char16_t>::NameLength(name, inUtf8), EncodeUtf8(name).size()) << EncodeUtf8(name);
    EXPECT_EQ(THostForm<char16_t>::NameLength(name, inUnits), name.size()) << EncodeUtf8(name);
  }
}

// A text held whole is made in one pass into what the two passes make of
// it, form and bytes alike, after whatever the file already holds: in each
// form a copy may take, in a single-byte, a double-byte and the UTF-8 code
// page, of texts that fit the code page, lack it, or are no UTF-8.
TEST(NoteText, OneBufferMakesWhatTwoPassesMake) {
  const std::string texts[] = {
      "", "plain", "Shopping\x02\x02milk\x02", "a\x02\x02\x02" "b\x02\x02\x02\x02\x02\x02",
      "caf\xC3\xA9 \xE2\x82\xAC\x02\x02", "Привет\x02\x02мир", "会議の予定\x02\x02ソ\\",
      "\xF0\x9F\x98\x80\x02\x02x", "\xE0\x80\xAF\x80x\xF0\x9F\x98x\xC3\x02\x02\xE2\x82",
      "\x02\x02\xED\xA0\x80z\xF4\x90\x80\x80\xF0\x9F\x98"};
  for (unsigned codePage : {1252u, 932u, platform::kUtf8CodePage}) {
    TCodePageScope scope(codePage);
    if (!scope.active) continue;
    for (TTextForms forms : {TTextForms::OfTheHost, TTextForms::Utf8Only}) {
      for (const std::string& stored : texts) {
        std::optional<TTextPlan> plan = PlanNoteText(StoredTextIn(stored), forms);
        ASSERT_TRUE(plan);
        std::string twoPasses;
        ASSERT_TRUE(WriteNoteText(*plan, StoredTextIn(stored), [&](std::string_view piece) {
          return twoPasses += piece, true;
        }));
        std::string file = "before";
        TTextPlan made = MakeNoteText(stored, forms, file);
        EXPECT_EQ(made.form, plan->form) << codePage << " " << stored;
        EXPECT_EQ(made.bytes, plan->bytes) << codePage << " " << stored;
        EXPECT_EQ(file, "before" + twoPasses) << codePage << " " << stored;
      }
    }
  }
}

}  // namespace
