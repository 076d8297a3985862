// The front-matter block of a copied note: its shape, its dates, the
// escapes of its strings, and copies that start with it. Whether a YAML
// parser reads every title and address back exactly is checked by
// tests/yaml/check_front_matter.py.
#include "tag_types/front_matter.h"

#include <gtest/gtest.h>

#include "VELNOR_WFX/plugin_state.h"
#include "platform/test_hooks.h"
#include "tag_types/text_file.h"
#include "tests/plugin_fixture.h"

namespace {

TEST(FrontMatter, Block) {
  EXPECT_EQ(FrontMatter("Plugin for notes", 1302000000, "https://example.org/ideas"),
            "---\r\ntitle: \"Plugin for notes\"\r\ncreated: 2011-04-05T10:40:00Z\r\n"
            "source: \"https://example.org/ideas\"\r\n---\r\n\r\n");
  EXPECT_EQ(FrontMatter("", 0, ""), "---\r\ntitle: \"\"\r\n---\r\n\r\n");
}

TEST(FrontMatter, UtcTimes) {
  const std::pair<std::uint32_t, const char*> kTimes[] = {
      {1, "1970-01-01T00:00:01Z"},          {951782400, "2000-02-29T00:00:00Z"},
      {1302000000, "2011-04-05T10:40:00Z"}, {2147483648u, "2038-01-19T03:14:08Z"},
      {4294967295u, "2106-02-07T06:28:15Z"},
  };
  for (const auto& [seconds, text] : kTimes) EXPECT_EQ(IsoUtcTime(seconds), text) << seconds;
}

TEST(FrontMatter, Escapes) {
  const std::pair<std::string_view, const char*> kCases[] = {
      {"say \"hi\" \\ now", R"("say \"hi\" \\ now")"},
      {std::string_view("a\0b\tc\x1B\x7F", 7), R"("a\0b\tc\e\x7F")"},
      {"\xC2\x85|\xE2\x80\xA8|\xEF\xBB\xBF|\xC2\x9F", R"("\N|\L|\uFEFF|\x9F")"},
      {"\xF0\x9F\x98\x80 \xD0\x96", "\"\xF0\x9F\x98\x80 \xD0\x96\""},  // kept as they are
      {"\xFF", "\"\xEF\xBF\xBD\""},                                      // ill-formed: U+FFFD
  };
  for (const auto& [text, quoted] : kCases) EXPECT_EQ(YamlQuoted(text), quoted);
}

// The plugin pointed at a notes file whose copies start with front matter.
struct TFrontMatterNotes {
  explicit TFrontMatterNotes(std::string_view bytes) : notes(bytes) {
    PutSettingsInForce({.notesPath = notes.file.path, .noteExtension = u".md", .header = TNoteHeader::Yaml});
  }
  TPluginNotes notes;
};

// With front matter a copy is UTF-8 without a byte-order mark, through both
// sets of entry points, whether or not the code page holds the text; the text
// after the block is what a plain copy in UTF-8 holds. The title is the first
// filled line without its leading blanks.
TEST(FrontMatter, CopiesStartWithTheBlock) {
  REQUIRE_CODE_PAGE(1252);
  const std::string cyrillic = "\xD0\x97\xD0\xB0\xD0\xBC\xD0\xB5\xD1\x82\xD0\xBA\xD0\xB0";  // Заметка
  TFrontMatterNotes notes(NotesFile(
      "#NOTE\n\tID=7\n\tNAME= \x02\x02  " + cyrillic + " \"one\"\x02\x02text\n\tURL=https://example.org/a?b=\"c\"\n"
      "\tCREATED=1302000000\n\n" + NoteEntry("Plain", 8)));
  const std::string block = "---\r\ntitle: \"" + cyrillic + " \\\"one\\\"\"\r\ncreated: 2011-04-05T10:40:00Z\r\n"
                            "source: \"https://example.org/a?b=\\\"c\\\"\"\r\n---\r\n\r\n";
  const std::string text = " \r\n  " + cyrillic + " \"one\"\r\ntext\r\n";
  EXPECT_EQ(Download("\\" + cyrillic + " _one_.md", true), block + text);
  EXPECT_EQ(Download("\\_______ _one_.md"), block + text);  // the ANSI name of the same note
  EXPECT_EQ(Download("\\Plain.md"), "---\r\ntitle: \"Plain\"\r\n---\r\n\r\nPlain\r\n");
}

// A note without a filled line is titled as its file is named, without the
// extension, through both sets.
TEST(FrontMatter, NoteWithoutTextIsTitledByItsName) {
  TFrontMatterNotes notes(NotesFile(NoteEntry(" \x02\x02\t", 13) + NoteEntry("", 14)));
  EXPECT_EQ(Download("\\Note 13.md"), "---\r\ntitle: \"Note 13\"\r\n---\r\n\r\n \r\n\t\r\n");
  EXPECT_EQ(Download("\\Note 14.md", true), "---\r\ntitle: \"Note 14\"\r\n---\r\n\r\n\r\n");
}

// A long note streams after its block, into a new file and over an old one,
// whose room is taken for the block and the text together.
TEST(FrontMatter, LongNoteAfterTheBlock) {
  const std::string body(700 * 1024, 'w');
  TFrontMatterNotes notes(NotesFile(NoteEntry("Long\x02\x02" + body, 3)));
  const std::string expected = "---\r\ntitle: \"Long\"\r\n---\r\n\r\nLong\r\n" + body + "\r\n";
  EXPECT_EQ(Download("\\Long.md", true), expected);
  TTempFile existing("old");
  EXPECT_EQ(GetFileW("\\Long.md", existing.path, kCopyOverwrite), kFileOk);
  EXPECT_EQ(ReadWholeFile(existing.path), expected);
}

// An address of any length reads back whole: a data: URL of 100 KB, and one
// whose characters, ill-formed bytes among them, stand across every seam of
// the reader's blocks and pieces.
TEST(FrontMatter, LongAddressesAreWrittenWhole) {
  std::string mixed;
  while (mixed.size() < 200 * 1024) mixed += "a\xD0\x96\xE2\x82\xAC\xF0\x9F\x98\x80\xFF\xE2\x82\"";
  const std::string addresses[] = {"data:text/plain;base64," + std::string(100 * 1024, 'Q'), "http://x/" + mixed};
  for (const std::string& url : addresses) {
    TFrontMatterNotes notes(NotesFile("#NOTE\n\tID=3\n\tNAME=Long address\n\tURL=" + url + "\n\n"));
    const std::string expected = "---\r\ntitle: \"Long address\"\r\nsource: " + YamlQuoted(url) +
                                 "\r\n---\r\n\r\nLong address\r\n";
    for (std::size_t blockSize : {1, 7, 4096, 0}) {
      platform::SetTextBlockSize(blockSize);
      EXPECT_EQ(Download("\\Long address.md", true), expected) << url.size() << " in blocks of " << blockSize;
    }
    platform::SetTextBlockSize(0);
  }
}

}  // namespace
