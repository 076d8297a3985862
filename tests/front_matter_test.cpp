// The front-matter block of a copied note: its shape, its dates, and the
// escapes of its strings. Whether a YAML parser reads every title and
// address back exactly is checked by tests/yaml/check_front_matter.py.
#include "tag_types/front_matter.h"

#include <gtest/gtest.h>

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

}  // namespace
