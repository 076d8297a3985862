// The rules of UTF-8 and UTF-16 that every reader of text here asks: where
// a well-formed sequence ends, where text may be cut, what a surrogate pair
// is, and the decoding that follows from them.
#include "tag_types/utf.h"

#include <gtest/gtest.h>

namespace {

// Each sequence alone and within ASCII on either side, at every offset from
// an eight-byte boundary: the length at its first byte, the check of whole
// texts (with its fast paths) and the decoding agree.
TEST(Utf8, WellFormedLengthAndTheWholeTextCheckAgree) {
  const std::pair<std::string, std::size_t> cases[] = {
      {"a", 1}, {"\x7F", 1},
      {"\xC2\x80", 2}, {"\xD0\x96", 2}, {"\xDF\xBF", 2},                          // U+0080, Ж, U+07FF
      {"\xE0\xA0\x80", 3}, {"\xE2\x82\xAC", 3}, {"\xED\x9F\xBF", 3}, {"\xEE\x80\x80", 3},  // U+0800, €, U+D7FF, U+E000
      {"\xEF\xBF\xBF", 3},
      {"\xF0\x90\x80\x80", 4}, {"\xF0\x9D\x84\x9E", 4}, {"\xF4\x8F\xBF\xBF", 4},   // U+10000, 𝄞, U+10FFFF
      {"\x80", 0}, {"\xBF", 0}, {"\xFF", 0}, {"\xF5\x80\x80\x80", 0},                // never a start of one
      {"\xC0\x80", 0}, {"\xC1\xBF", 0}, {"\xE0\x9F\xBF", 0}, {"\xF0\x8F\xBF\xBF", 0},  // overlong forms
      {"\xED\xA0\x80", 0}, {"\xED\xBF\xBF", 0},                                    // encoded surrogates
      {"\xF4\x90\x80\x80", 0},                                                     // past U+10FFFF
      {"\xC3", 0}, {"\xE2\x82", 0}, {"\xE2\x82z", 0}, {"\xF0\x9F\x98", 0}, {"\xC3\xC3\xA9", 0},  // cut short
  };
  for (const auto& [bytes, length] : cases) {
    EXPECT_EQ(WellFormedLength(bytes, 0), length) << bytes;
    bool wellFormed = length == bytes.size();
    EXPECT_EQ(IsWellFormedUtf8(bytes), wellFormed) << bytes;
    EXPECT_EQ(DecodeUtf8(bytes).find(u'\uFFFD') == std::u16string::npos, wellFormed) << bytes;
    for (std::size_t before = 1; before <= 9; ++before) {
      std::string text = std::string(before, 'a') + bytes + std::string(9, 'b');
      EXPECT_EQ(WellFormedLength(text, before), length) << bytes << before;
      EXPECT_EQ(IsWellFormedUtf8(text), wellFormed) << bytes << before;
      // The decoding's fast paths give the same characters back, and leave
      // the ASCII around an ill-formed part alone.
      std::u16string decoded = DecodeUtf8(text);
      if (wellFormed) {
        EXPECT_EQ(EncodeUtf8(decoded), text) << bytes << before;
      }
      EXPECT_EQ(decoded.substr(0, before), std::u16string(before, u'a')) << bytes << before;
      EXPECT_TRUE(decoded.ends_with(std::u16string(9, u'b'))) << bytes << before;
    }
  }
}

// One U+FFFD for each maximal ill-formed part, as the Unicode Standard
// recommends; well-formed four-byte sequences become surrogate pairs.
TEST(Utf8, IllFormedSequencesBecomeOneReplacementEach) {
  const std::pair<std::string, std::u16string> cases[] = {
      {"caf\xC3\xA9", u"café"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"caf\xE9", u"caf\uFFFD"},                         // Latin-1, not UTF-8
      {"a\xE2\x82z", u"a\uFFFDz"},                       // cut short: one for both bytes
      {"a\xE2\x82", u"a\uFFFD"},                         // ...at the end
      {"\xF0\x9F\x98x", u"\uFFFDx"},
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},           // an encoded surrogate
      {"\xC0\x80", u"\uFFFD\uFFFD"},                     // overlong forms
      {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
      {"\xF5\x80", u"\uFFFD\uFFFD"},
      {"\xF8\x88\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"\x80" "A\xFF", u"\uFFFDA\uFFFD"},
  };
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(DecodeUtf8(bytes), text) << bytes;
    std::u16string appended = u"x";  // what is there stays
    AppendDecodedUtf8(bytes, appended);
    EXPECT_EQ(appended, u"x" + text) << bytes;
  }
}

// What a piece of text that ends there leaves for the next piece: a
// sequence that more bytes could still finish, and nothing that no byte can.
TEST(Utf8, UnfinishedSequenceAtTheEnd) {
  const std::pair<std::string, std::size_t> cases[] = {
      {"", 0}, {"ab", 2}, {"a\xE2\x82\xAC", 4}, {"\xF0\x9F\x98\x80", 4},         // nothing unfinished
      {"a\xC3", 1}, {"a\xE2\x82", 1}, {"a\xF0\x9F\x98", 1}, {"\xF0\x9F\x98\x80\xF4", 4},
      {"a\x80", 2}, {"a\xE0\x80", 3}, {"a\xED\xA0", 3}, {"a\xF4\x90", 3}, {"a\xC3z", 3},  // ill-formed already
  };
  for (const auto& [bytes, start] : cases) EXPECT_EQ(UnfinishedSequenceStart(bytes), start) << bytes;
}

// Back over the continuation bytes at the cut, three at the most.
TEST(Utf8, CutBetweenCharacters) {
  const std::string text = "ab\xE2\x82\xAC" "c\xF0\x9F\x98\x80";  // ab€c😀
  const std::pair<std::size_t, std::size_t> cuts[] = {
      {0, 0}, {2, 2}, {3, 2}, {4, 2}, {5, 5}, {6, 6}, {7, 6}, {9, 6}, {10, 10}, {99, 10},
  };
  for (const auto& [end, cut] : cuts) EXPECT_EQ(CharacterCutBefore(text, end), cut) << end;
  EXPECT_EQ(CharacterCutBefore("a\x80\x80\x80\x80\x80", 5), 2u);  // no character is that long
}

TEST(Utf16, SurrogatePairs) {
  const std::u16string text = u"a\U0001F600\xD83D" "b\xDE00\xD83D";  // a, a pair, two halves alone, a half at the end
  const bool pairs[] = {false, true, false, false, false, false, false};
  for (std::size_t at = 0; at < text.size(); ++at) EXPECT_EQ(IsSurrogatePairAt(text, at), pairs[at]) << at;
  EXPECT_EQ(EncodeUtf8(text), "a\xF0\x9F\x98\x80\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
