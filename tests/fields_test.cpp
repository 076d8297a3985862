// Content fields: URL, Created, ID and Lines of an entry, as the host asks
// for them in its columns and searches, and the default view that shows them.
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <variant>
#include <vector>

#include "platform/platform.h"
#include "tag_types/utf.h"
#include "tests/plugin_fixture.h"

namespace {

enum { kUrl, kCreated, kId, kLines };

const std::string kFieldNotes = NotesFile(
    "#FOLDER\n\tID=1\n\tNAME=Work\n\tCREATED=1301917000\n\n"
    "#NOTE\n\tID=2\n\tNAME=Shopping\x02\x02milk\x02\x02\x02\x02" "bread\n\tURL=http://shop.example/list\n\tCREATED=1301917631\n\n"
    "#NOTE\n\tID=3\n\tNAME=Undated\n\n" + kFolderEnd +
    "#FOLDER\n\tID=4\n\tNAME=Plain\n\n" + kFolderEnd +
    "#NOTE\n\tID=5\n\tNAME=Адрес\n\tURL=http://пример.рф/страница\n\tCREATED=1301917631\n\n");

// What FsContentGetValue (or the W call) wrote: the result, and the value
// when there is one.
using TValue = std::variant<std::monostate, std::int32_t, std::uint64_t, std::string>;

struct TField {
  int result;
  TValue value;
  bool operator==(const TField&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TField& field) {
  out << field.result << ":";
  if (auto* number = std::get_if<std::int32_t>(&field.value)) out << *number;
  if (auto* ticks = std::get_if<std::uint64_t>(&field.value)) out << *ticks;
  if (auto* text = std::get_if<std::string>(&field.value)) out << *text;
  return out;
}

TField Value(int result, const unsigned char* buffer) {
  std::int32_t number;
  std::uint64_t ticks;
  switch (result) {
    case kFieldTypeNumeric32: std::memcpy(&number, buffer, sizeof number); return {result, number};
    case kFieldTypeDateTime: std::memcpy(&ticks, buffer, sizeof ticks); return {result, ticks};
    case kFieldTypeText: return {result, std::string(reinterpret_cast<const char*>(buffer))};
    case kFieldTypeWideText: return {result, Utf8Of(reinterpret_cast<const TWideChar*>(buffer))};
  }
  return {result, {}};
}

TField Field(std::string remote, int index, bool unicode, int size = 256) {
  alignas(8) unsigned char buffer[512];
  std::memset(buffer, 0xAB, sizeof buffer);
  auto wide = HostWide(remote);
  int result = unicode ? FsContentGetValueW(wide.data(), index, 0, buffer, size, 0)
                       : FsContentGetValue(remote.data(), index, 0, buffer, size, 0);
  EXPECT_EQ(buffer[size], 0xAB) << "written past the buffer";
  return Value(result, buffer);
}

// 2011-04-04 11:47:11 and 11:36:40 UTC as FILETIME ticks.
constexpr std::uint64_t kShoppingCreated = 129463912310000000ull;
constexpr std::uint64_t kWorkCreated = 129463906000000000ull;

TEST(Fields, SupportedFields) {
  char name[32], units[32];
  const std::pair<const char*, int> fields[] = {
      {"URL", kFieldTypeText}, {"Created", kFieldTypeDateTime}, {"ID", kFieldTypeNumeric32}, {"Lines", kFieldTypeNumeric32}};
  const int count = static_cast<int>(std::size(fields));
  for (int index = 0; index < count; ++index) {
    std::memset(units, '#', sizeof units);
    EXPECT_EQ(FsContentGetSupportedField(index, name, units, sizeof name), fields[index].second);
    EXPECT_STREQ(name, fields[index].first);
    EXPECT_STREQ(units, "");
  }
  EXPECT_EQ(FsContentGetSupportedField(count, name, units, sizeof name), kFieldTypeNone);
  EXPECT_EQ(FsContentGetSupportedField(-1, name, units, sizeof name), kFieldTypeNone);
  EXPECT_EQ(FsContentGetSupportedField(1, name, units, 4), kFieldTypeDateTime);
  EXPECT_STREQ(name, "Cre");
}

TEST(Fields, ValuesOfNotesFoldersAndTheRoot) {
  TPluginNotes notes(kFieldNotes);
  struct TCase {
    const char* remote;
    int index;
    TField expected;
  };
  const TField empty{kFieldEmpty, {}};
  const TCase cases[] = {
      {"\\Work\\Shopping", kUrl, {kFieldTypeText, std::string("http://shop.example/list")}},
      {"\\Work\\Shopping", kCreated, {kFieldTypeDateTime, kShoppingCreated}},
      {"\\Work\\Shopping", kId, {kFieldTypeNumeric32, 2}},
      {"\\Work\\Shopping", kLines, {kFieldTypeNumeric32, 4}},
      {"\\Work\\Undated", kUrl, empty},
      {"\\Work\\Undated", kCreated, empty},
      {"\\Work\\Undated", kLines, {kFieldTypeNumeric32, 1}},
      {"\\Work", kId, {kFieldTypeNumeric32, 1}},
      {"\\Work", kCreated, {kFieldTypeDateTime, kWorkCreated}},
      {"\\Work", kUrl, empty},
      {"\\Work", kLines, empty},
      {"\\Plain", kCreated, empty},
      {"\\", kId, empty},
      {"\\Work\\Nothing", kId, {kFieldFileError, {}}},
      {"\\Work\\Shopping", 4, {kFieldNoSuchField, {}}},
      {"\\Work\\Shopping", -1, {kFieldNoSuchField, {}}},
  };
  for (bool unicode : {false, true}) {
    for (const TCase& test : cases) {
      TField expected = test.expected;
      if (unicode && expected.result == kFieldTypeText) expected.result = kFieldTypeWideText;
      EXPECT_EQ(Field(test.remote, test.index, unicode), expected) << test.remote << " " << test.index;
    }
  }
}

// A Cyrillic URL in a Western code page degrades as names do; through the W
// call it is exact, and in its own code page the ANSI call has it too.
TEST(Fields, UrlsInEachCodePage) {
  TPluginNotes notes(kFieldNotes);
  const std::string url = "http://пример.рф/страница";
  EXPECT_EQ(Field("\\Адрес", kUrl, true), (TField{kFieldTypeWideText, url}));
  for (unsigned codePage : {1251u, 932u}) {
    TCodePageScope scope(codePage);
    if (!scope.active) continue;
    PointPluginAtNothing();  // names made in another code page
    PointPluginAt(notes.file.path);
    std::string ansi = platform::WideToAnsi(DecodeUtf8(url));
    std::string name = platform::WideToAnsi(u"Адрес");
    for (char& c : name) if (c == '?') c = '_';
    EXPECT_EQ(Field("\\" + name, kUrl, false), (TField{kFieldTypeText, ansi})) << codePage;
    EXPECT_EQ(Field("\\Адрес", kUrl, true), (TField{kFieldTypeWideText, url})) << codePage;
  }
}

// A buffer too small for the value gets as much as fits, cut between
// characters and zero-terminated; never a byte more.
TEST(Fields, SmallBuffersCutTextSafely) {
  TPluginNotes notes(kFieldNotes);
  EXPECT_EQ(Field("\\Work\\Shopping", kUrl, false, 8), (TField{kFieldTypeText, std::string("http://")}));
  EXPECT_EQ(Field("\\Work\\Shopping", kUrl, true, 8), (TField{kFieldTypeWideText, std::string("htt")}));
  EXPECT_EQ(Field("\\Адрес", kUrl, true, 24), (TField{kFieldTypeWideText, std::string("http://прим")}));
  EXPECT_EQ(Field("\\Work\\Shopping", kCreated, false, 4).result, kFieldFileError);
  EXPECT_EQ(Field("\\Work\\Shopping", kId, false, 2).result, kFieldFileError);
}

// The parts of a view's text that the host separates by "\n" (written as
// those two characters).
std::vector<std::string> ViewParts(std::string_view text) {
  std::vector<std::string> parts;
  for (std::size_t from = 0;;) {
    std::size_t end = text.find("\\n", from);
    parts.emplace_back(text.substr(from, end - from));
    if (end == std::string_view::npos) return parts;
    from = end + 2;
  }
}

// The view the plugin suggests is one the host can show: each column names
// a field the plugin has, under a header of its own, and the widths give the
// name and extension columns and then each of these; both sets give the same
// view, and a buffer too small for any part gets none.
TEST(Fields, DefaultView) {
  char contents[128], headers[128], widths[128], options[128];
  ASSERT_TRUE(FsContentGetDefaultView(contents, headers, widths, options, sizeof contents));
  std::vector<std::string> columns = ViewParts(contents);
  ASSERT_FALSE(columns.empty());
  std::vector<std::string> supported;
  char name[32], units[32];
  for (int index = 0; FsContentGetSupportedField(index, name, units, sizeof name) != kFieldTypeNone; ++index)
    supported.push_back(std::string("[=<fs>.") + name + "]");
  for (const std::string& column : columns)
    EXPECT_NE(std::find(supported.begin(), supported.end(), column), supported.end()) << column;
  EXPECT_EQ(ViewParts(headers).size(), columns.size());
  EXPECT_EQ(std::count(widths, widths + std::strlen(widths), ','), static_cast<std::ptrdiff_t>(columns.size() + 1));
  EXPECT_STRNE(options, "");

  TWideChar wide[4][128];
  ASSERT_TRUE(FsContentGetDefaultViewW(wide[0], wide[1], wide[2], wide[3], 128));
  EXPECT_EQ(Utf8Of(wide[0]), contents);
  EXPECT_EQ(Utf8Of(wide[1]), headers);
  EXPECT_EQ(Utf8Of(wide[2]), widths);
  EXPECT_EQ(Utf8Of(wide[3]), options);

  auto longest = static_cast<int>(
      std::max({std::strlen(contents), std::strlen(headers), std::strlen(widths), std::strlen(options)}));
  EXPECT_TRUE(FsContentGetDefaultView(contents, headers, widths, options, longest + 1));
  EXPECT_FALSE(FsContentGetDefaultView(contents, headers, widths, options, longest));
  EXPECT_FALSE(FsContentGetDefaultViewW(wide[0], wide[1], wide[2], wide[3], longest));
}

}  // namespace
