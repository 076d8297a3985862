// The benchmarks' notes generator: its files read back through the plugin
// with the shape its summary promises, and a seed always gives the same file.
#include "generator/notes_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string_view>
#include <vector>

#include "tag_types/host_form.h"
#include "tag_types/utf.h"
#include "tests/plugin_fixture.h"

namespace {

std::string Generate(const TGeneratorOptions& options, TGeneratedNotes& summary) {
  std::string bytes;
  summary = GenerateNotes(options, [&](std::string_view piece) { bytes += piece; });
  return bytes;
}

struct TTreeCount {
  int folders = 0;
  int notes = 0;
  int deepest = 0;
};

// Lists `path` and every folder below it through the plugin's exports.
void CountTree(const std::string& path, int depth, TTreeCount& count) {
  auto entries = ListFolder(path);
  if (!entries) return;
  for (const TListedEntry& entry : *entries) {
    if (!entry.folder) {
      ++count.notes;
      continue;
    }
    ++count.folders;
    count.deepest = std::max(count.deepest, depth + 1);
    CountTree((depth == 0 ? path : path + "\\") + entry.name, depth + 1, count);
  }
}

// A stored path (UTF-8) as the ANSI entry points name it.
std::string Ansi(std::string_view utf8) { return THostForm<char>::FromUtf16(DecodeUtf8(utf8)); }

std::size_t EntryCount(const std::string& path) {
  return ListFolder(path).value_or(std::vector<TListedEntry>{}).size();
}

// Cyrillic names reach the host as themselves in code page 1251 only; in the
// others distinct folder names could turn into the same row of "?".
TEST(NotesGenerator, ReadsBackThroughThePluginAsSummarized) {
  REQUIRE_CODE_PAGE(1251);
  TGeneratedNotes summary;
  TPluginNotes notes(Generate({.seed = 7, .targetBytes = 120'000, .bigFolderNotes = 40}, summary));

  TTreeCount count;
  CountTree("\\", 0, count);
  EXPECT_EQ(count.folders, summary.folders);
  EXPECT_EQ(count.notes, summary.notes);
  EXPECT_EQ(count.deepest, kGeneratedMaxDepth);
  EXPECT_EQ(EntryCount("\\"), static_cast<std::size_t>(summary.rootEntries));
  EXPECT_EQ(EntryCount(Ansi(summary.deepestFolder)), static_cast<std::size_t>(summary.deepestFolderEntries));
  EXPECT_EQ(EntryCount(Ansi(summary.lastFolder)), static_cast<std::size_t>(summary.lastFolderEntries));

  auto big = ListFolder(Ansi(summary.bigFolder)).value_or(std::vector<TListedEntry>{});
  std::set<std::string> names;
  for (const TListedEntry& entry : big) {
    if (!entry.folder) names.insert(entry.name);
  }
  EXPECT_EQ(names.size(), 40u);  // notes only, no two of the same name
  EXPECT_EQ(big.size(), 40u);

  std::string local = UniqueTempPath();
  std::string lastNote = Ansi(summary.lastNoteFolder + "\\" + summary.lastNoteFirstLine);
  ASSERT_EQ(FsGetFile(lastNote.data(), local.data(), 0, nullptr), kFileOk);
  EXPECT_TRUE(ReadWholeFile(local).starts_with(Ansi(summary.lastNoteFirstLine) + "\r\n"));
  std::remove(local.c_str());
}

// Texts of the notes of a generated file, as stored (its folders' names left out).
std::vector<std::string_view> NoteTexts(const std::string& bytes) {
  std::vector<std::string_view> texts;
  for (std::size_t at = bytes.find("\n#NOTE\n"); at != std::string::npos; at = bytes.find("\n#NOTE\n", at + 1)) {
    std::size_t start = bytes.find("\n\tNAME=", at + 1) + 7;
    texts.emplace_back(bytes.data() + start, bytes.find('\n', start) - start);
  }
  return texts;
}

// Dense files stand for real ones: as many notes per megabyte (real files
// hold 1,000 to 2,000, sparse ones about 400), about half of them one line,
// about 22 to a folder, texts in Chinese and Japanese too and still cut on
// character boundaries, and they read back through the plugin as summarized.
TEST(NotesGenerator, DenseFileHoldsAsManyNotesAsRealOnesAndReadsBack) {
  REQUIRE_CODE_PAGE(1251);
  TGeneratedNotes summary;
  std::string bytes = Generate({.seed = 7, .targetBytes = 400'000, .bigFolderNotes = 40, .dense = true}, summary);
  EXPECT_EQ(summary.shape, "dense");
  double notesPerMegabyte = summary.notes / (static_cast<double>(bytes.size()) / 1e6);
  EXPECT_GT(notesPerMegabyte, 1500);
  EXPECT_LT(notesPerMegabyte, 2500);
  double notesPerFolder = static_cast<double>(summary.notes) / summary.folders;
  EXPECT_GT(notesPerFolder, 12);
  EXPECT_LT(notesPerFolder, 35);

  int oneLine = 0, cjk = 0;
  std::vector<std::string_view> texts = NoteTexts(bytes);
  ASSERT_EQ(texts.size(), static_cast<std::size_t>(summary.notes));
  for (std::string_view text : texts) {
    EXPECT_TRUE(IsWellFormedUtf8(text)) << text;
    if (text.find('\x02') == std::string_view::npos) ++oneLine;
    if (text.find("\xE3") != std::string_view::npos || text.find("\xE4") != std::string_view::npos) ++cjk;
  }
  EXPECT_GT(oneLine, summary.notes * 3 / 10);
  EXPECT_LT(oneLine, summary.notes * 7 / 10);
  EXPECT_GT(cjk, summary.notes / 10);

  TPluginNotes notes(bytes);
  TTreeCount count;
  CountTree("\\", 0, count);
  EXPECT_EQ(count.folders, summary.folders);
  EXPECT_EQ(count.notes, summary.notes);
  EXPECT_EQ(EntryCount("\\"), static_cast<std::size_t>(summary.rootEntries));
  EXPECT_EQ(EntryCount(Ansi(summary.bigFolder)), 40u);
  EXPECT_EQ(EntryCount(Ansi(summary.deepestFolder)), static_cast<std::size_t>(summary.deepestFolderEntries));
}

TEST(NotesGenerator, SeedDecidesTheBytesAndTextsStayWithinBounds) {
  TGeneratedNotes summary, again, other;
  TGeneratorOptions options{.seed = 3, .targetBytes = 200'000, .bigFolderNotes = 20};
  std::string bytes = Generate(options, summary);
  EXPECT_EQ(Generate(options, again), bytes);
  options.seed = 4;
  EXPECT_NE(Generate(options, other), bytes);

  EXPECT_EQ(summary.bytes, bytes.size());
  EXPECT_GE(bytes.size(), 200'000u);
  EXPECT_TRUE(bytes.starts_with("Opera Hotlist version 2.0\nOptions: encoding = utf8, version=3\n\n"));
  // Texts are cut to size on character boundaries, never inside a Cyrillic letter.
  int withLineBreaks = 0;
  for (std::size_t at = bytes.find("\n\tNAME="); at != std::string::npos; at = bytes.find("\n\tNAME=", at + 1)) {
    std::size_t start = at + 7;
    std::string_view text(bytes.data() + start, bytes.find('\n', start) - start);
    EXPECT_LE(text.size(), 20'000u);
    EXPECT_TRUE(IsWellFormedUtf8(text)) << text;
    if (text.find("\x02\x02") != std::string_view::npos) ++withLineBreaks;
  }
  EXPECT_GT(withLineBreaks, 0);
}

TEST(NotesGenerator, OneNoteFileHoldsOneNoteOfTheAskedSizeInItsScript) {
  for (TOneNoteScript script : {TOneNoteScript::Russian, TOneNoteScript::English}) {
    std::string bytes;
    std::uint64_t size = GenerateOneNote({.seed = 2, .noteBytes = 100'000, .script = script},
                                         [&](std::string_view piece) { bytes += piece; });
    EXPECT_EQ(size, bytes.size());
    std::size_t start = bytes.find("\n\tNAME=") + 7;
    std::string_view text(bytes.data() + start, bytes.find('\n', start) - start);
    EXPECT_LE(text.size(), 100'000u);
    EXPECT_GT(text.size(), 99'000u);
    EXPECT_TRUE(IsWellFormedUtf8(text));
    bool ascii = IsAscii(text);
    EXPECT_EQ(ascii, script == TOneNoteScript::English);

    TPluginNotes notes(bytes);
    auto root = ListFolder("\\");
    ASSERT_TRUE(root);
    ASSERT_EQ(root->size(), 1u);
    EXPECT_FALSE(root->front().folder);
  }
}

TEST(NotesGenerator, ManifestReadsBack) {
  TGeneratedNotes summary;
  Generate({.seed = 5, .targetBytes = 50'000, .bigFolderNotes = 10}, summary);
  std::string manifest = FormatManifest(summary);
  TGeneratedNotes parsed;
  ASSERT_TRUE(ParseManifest(manifest, parsed));
  EXPECT_EQ(FormatManifest(parsed), manifest);
  EXPECT_EQ(parsed.lastNoteFirstLine, summary.lastNoteFirstLine);

  std::string incomplete = manifest.substr(manifest.find('\n') + 1);  // without its first key
  EXPECT_FALSE(ParseManifest(incomplete, parsed));
  // The benchmarks tell dense files from sparse ones by their manifest.
  TGeneratedNotes dense;
  Generate({.seed = 5, .targetBytes = 50'000, .bigFolderNotes = 10, .dense = true}, dense);
  ASSERT_TRUE(ParseManifest(FormatManifest(dense), parsed));
  EXPECT_EQ(parsed.shape, "dense");
  EXPECT_EQ(summary.shape, "sparse");
}

}  // namespace
