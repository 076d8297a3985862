// Decoding stored names into ANSI text, and the name and body forms of notes,
// in the code pages 1252, 1251 and 932.
#include "tag_types/names.h"

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "tag_types/characters.h"
#include "tests/test_files.h"

namespace {

TOperaNoteEntry Note(std::string_view text) {
  TOperaNoteEntry note;
  note.NAME = text;
  return note;
}

struct DecodeCase {
  const char* utf8;
  std::string ansi;
};

void ExpectDecodes(const std::vector<DecodeCase>& cases) {
  for (const auto& [utf8, ansi] : cases) EXPECT_EQ(DecodeName(utf8), ansi) << utf8;
}

TEST(Names, DecodesUtf8IntoWindows1252) {
  REQUIRE_CODE_PAGE(1252);
  ExpectDecodes({
      {"", ""},
      {"Work", "Work"},
      {"caf\xC3\xA9", "caf\xE9"},                          // two-byte form
      {"\xE2\x82\xAC", "\x80"},                            // three-byte form: the euro sign
      {"\xD0\x9F\xD1\x80\xD0\xB8", "???"},                 // Cyrillic has no place in 1252
      {"\xC1\x81", "A"},                                   // overlong forms decode as they stand
  });
}

TEST(Names, DecodesUtf8IntoWindows1251) {
  REQUIRE_CODE_PAGE(1251);
  ExpectDecodes({
      {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", "\xCF\xF0\xE8\xE2\xE5\xF2"},  // Привет
  });
}

TEST(Names, DecodesUtf8IntoShiftJis) {
  REQUIRE_CODE_PAGE(932);
  ExpectDecodes({
      {"\xE3\x83\xA1\xE3\x83\xA2", "\x83\x81\x83\x82"},  // メモ
      {"\xE3\x82\xBD", "\x83\x5C"},                      // ソ: its second byte is that of "\"
  });
}

// One bad sequence spoils only its own bytes; each becomes the default character.
TEST(Names, MalformedBytesSpoilOnlyThemselves) {
  REQUIRE_CODE_PAGE(1252);
  ExpectDecodes({
      {"caf\xE9", "caf?"},                        // Latin-1, not UTF-8
      {"\xE9t\xE9", "?t?"},
      {"a\xE2\x82z", "a??z"},                     // three-byte form cut short
      {"a\xE2\x82", "a??"},                       // ... at the end of the text
      {"\xF0\x9F\x98x", "???x"},                  // four-byte form cut short
      {"\xF5\x80\x80\x80!", "????" "!"},        // beyond U+10FFFF
      {"\x80" "A", "?A"},                         // a lone continuation byte
  });
}

// A character beyond the basic multilingual plane decodes to a surrogate pair
// and converts like any other character the code page lacks.
TEST(Names, FourByteCharactersKeepTheRestOfTheText) {
  REQUIRE_CODE_PAGE(1252);
  const char* smile = "\xF0\x9F\x98\x80";
  std::string text = std::string("Smile ") + smile + " now\x02\x02" + smile + " body";
  EXPECT_EQ(NoteDisplayName(Note(text)), "Smile __ now");  // each "?" then becomes "_"
  EXPECT_EQ(NoteBodyText(Note(text)), "Smile ?? now\r\n?? body");
}

TEST(Names, BodyModeTurnsEachPairIntoCrLf) {
  const std::pair<const char*, const char*> cases[] = {
      {"Shopping\x02\x02milk", "Shopping\r\nmilk"},
      {"a\x02\x02\x02" "b", "a\r\n\x02" "b"},          // three in a row: one pair and a lone one
      {"a\x02" "b", "a\x02" "b"},                      // a lone U+0002 stays
      {"\x02\x02\x02\x02x", "\r\n\r\nx"},              // a blank line
      {"a:b?", "a:b?"},                                // nothing is replaced in a body
      {"", ""},
  };
  for (const auto& [text, body] : cases) EXPECT_EQ(ConvertNoteText(text, true), body) << text;
}

TEST(Names, NameModeKeepsTheFirstLineAndReplacesUnsafeCharacters) {
  using namespace std::string_literals;
  const std::pair<std::string, std::string> cases[] = {
      {"Shopping\x02\x02milk", "Shopping"},
      {"\x02\x02milk", ""},
      {"a:b/c", "a_b_c"},
      {"1:2/3\\4>5<6*7?8|9", "1_2_3_4_5_6_7_8_9"},
      {"\"quoted\"\t.", "\"quoted\"\t."},              // other characters stay
      {"  padded  ", "  padded  "},                    // no trimming
      {"a:\0:b"s, "a_\0:b"s},                          // a NUL ends the replacing
  };
  for (const auto& [text, name] : cases) EXPECT_EQ(ConvertNoteText(text, false), name) << text;
}

TEST(Names, NameModeNeverReplacesATrailByte) {
  REQUIRE_CODE_PAGE(932);
  // ソ and 表 end in the byte of "\"; the ":" and "\" after them are real characters.
  std::string text = "\xE3\x82\xBD:\xE8\xA1\xA8\\";  // ソ:表\ in UTF-8
  EXPECT_EQ(NoteDisplayName(Note(text)), "\x83\x5C_\x95\x5C_");
}

// UTF-8, the ANSI code page of a Linux host: a character takes 1 to 4 bytes,
// and a name is cut between characters, never inside one.
TEST(Names, Utf8NamesAreCutBetweenCharacters) {
  REQUIRE_CODE_PAGE(platform::kUtf8CodePage);
  const std::pair<std::string, std::size_t> lengths[] = {
      {"a", 1}, {"\xD0\x96", 2}, {"\xE2\x82\xAC", 3}, {"\xF0\x9D\x84\x9E", 4},  // a, Ж, €, 𝄞
      {"\xE2\x82", 1},                                    // cut short by the end
      {"\xE2\x82z", 1},                                   // ... or by a character
      {"\x80", 1}, {"\xC0\x80", 1}, {"\xF8\x88\x80\x80\x80", 1},  // never a start of a sequence
  };
  for (const auto& [text, length] : lengths) EXPECT_EQ(CharacterLength(text, 0), length) << text;

  const std::string a255(255, 'a'), a256(256, 'a'), a257(257, 'a');
  const std::pair<std::string, std::string> cuts[] = {
      {a256 + "\xE2\x82\xAC" + "b", a256 + "\xE2\x82\xAC"},              // € ends at byte 259
      {a257 + "\xE2\x82\xAC", a257},                                     // € would end at 260
      {a255 + "\xF0\x9D\x84\x9E" + "b", a255 + "\xF0\x9D\x84\x9E"},      // 𝄞 ends at 259
      {a256 + "\xF0\x9D\x84\x9E", a256},                                // 𝄞 would end at 260
      {a257 + "\xD0\x96\xD0\x96", a257 + "\xD0\x96"},
  };
  for (const auto& [name, shown] : cuts) EXPECT_EQ(CutToShownName(name), shown) << name.substr(250);
  EXPECT_EQ(FindLastBackslash("\xE2\x82\xAC\\\xD0\x96\\x"), 6u);  // €\Ж\x
}

TEST(Names, DisplayAndBodyOfTheExampleNote) {
  TOperaNoteEntry note = Note("Shopping\x02\x02milk");
  EXPECT_EQ(NoteDisplayName(note), "Shopping");
  EXPECT_EQ(NoteBodyText(note), "Shopping\r\nmilk");
  EXPECT_EQ(NoteBodyText(Note("")), "");
}

TEST(Names, CyrillicNoteInItsCodePage) {
  REQUIRE_CODE_PAGE(1251);
  // Заметка: текст / вторая строка
  TOperaNoteEntry note = Note("\xD0\x97\xD0\xB0\xD0\xBC\xD0\xB5\xD1\x82\xD0\xBA\xD0\xB0: \xD1\x82"
                              "\x02\x02\xD0\xB2");
  EXPECT_EQ(NoteDisplayName(note), "\xC7\xE0\xEC\xE5\xF2\xEA\xE0_ \xF2");
  EXPECT_EQ(NoteBodyText(note), "\xC7\xE0\xEC\xE5\xF2\xEA\xE0: \xF2\r\n\xE2");
}

}  // namespace
