// The Unicode entry points: UTF-16 names in every script on every system,
// and listings that either set of entry points may continue.
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "PLUGIN_Main/notes_source.h"
#include "PLUGIN_Main/shown_entries.h"
#include "VELNOR_WFX/plugin_state.h"
#include "VELNOR_WFX/remote_names.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "tag_types/utf.h"
#include "tests/plugin_fixture.h"

namespace {

const std::string kScripts = NotesFile(
    FolderEntry("Заметки", 1) + NoteEntry("Список: покупок\x02\x02хлеб", 2) + kFolderEnd +
    FolderEntry("メモ", 3) + NoteEntry("会議?\x02\x02月曜日", 4) + kFolderEnd +
    NoteEntry("Smile \xF0\x9F\x98\x80\x02\x02\xF0\x9F\x98\x80", 5) + NoteEntry("Plain\x02\x02text", 6));

// The same names whatever the ANSI code page: they never pass through it.
TEST(Unicode, NamesInEveryScriptAreShownExactly) {
  TPluginNotes notes(kScripts);
  EXPECT_EQ(ListFolderW("\\"), (TEntries{Dir("Заметки"), Dir("メモ"), File(5, "Smile \xF0\x9F\x98\x80"),
                                         File(6, "Plain")}));
  EXPECT_EQ(ListFolderW("\\Заметки"), (TEntries{File(2, "Список_ покупок")}));
  EXPECT_EQ(ListFolderW("\\メモ\\"), (TEntries{File(4, "会議_")}));
  EXPECT_EQ(ListFolderW("\\Nowhere"), std::nullopt);
}

// A listing started through either set is continued and closed through either.
TEST(Unicode, BothSetsContinueOneListing) {
  TPluginNotes notes(NotesFile(FolderEntry("A") + NoteEntry("in A", 1) + kFolderEnd + NoteEntry("x", 2) +
                               NoteEntry("y", 3)));
  TFindDataW wide;
  TFindData ansi;
  auto root = HostWide("\\");
  HANDLE listing = FsFindFirstW(root.data(), &wide);
  ASSERT_NE(listing, kNoListing);
  ASSERT_EQ(FsFindNext(listing, &ansi), kEntryFilled);
  EXPECT_STREQ(ansi.cFileName, "x");
  ASSERT_EQ(FsFindNextW(listing, &wide), kEntryFilled);
  EXPECT_EQ(Utf8Of(wide.cFileName), "y");
  EXPECT_EQ(FsFindNext(listing, &ansi), kNoMoreEntries);
  FsFindClose(listing);
}

// Cut to the longest name the file system takes, never inside a surrogate
// pair; the listing and the download find entries by that form.
TEST(Unicode, LongNamesAreCutBetweenCharacters) {
  const platform::TFileNameRules& rules = platform::FileNameRules();
  std::string cjk, shownFolder;
  for (int i = 0; i < 300; ++i) cjk += "語";  // three bytes in UTF-8
  for (std::size_t i = 0; i < rules.unicodeLimit / (rules.unicodeLimitInUtf8 ? 3 : 1); ++i) shownFolder += "語";
  std::string emoji = std::string(258, 'e') + "\xF0\x9F\x98\x80" + "tail";
  TPluginNotes notes(NotesFile(FolderEntry(cjk) + NoteEntry(emoji + "\x02\x02" "body", 1) + kFolderEnd));
  std::string shownNote(std::min<std::size_t>(258, rules.unicodeLimit), 'e');
  EXPECT_EQ(ListFolderW("\\"), (TEntries{Dir(shownFolder)}));
  EXPECT_EQ(ListFolderW("\\" + shownFolder), (TEntries{File(1, shownNote)}));
  EXPECT_NE(Download("\\" + shownFolder + "\\" + shownNote, true), std::nullopt);
}

// A note downloads as the ANSI set writes it when its text fits the ANSI code
// page without loss, and as UTF-8 with a byte-order mark when it does not.
TEST(Unicode, DownloadKeepsEveryCharacter) {
  REQUIRE_CODE_PAGE(1252);
  TPluginNotes notes(kScripts);
  std::filesystem::path folder = UniqueTempPath();
  std::filesystem::create_directory(folder);
  std::string plain = (folder / "plain.txt").string(), smile = (folder / "Smile \xF0\x9F\x98\x80.txt").string();
  EXPECT_EQ(GetFileW("\\Plain", plain), kFileOk);
  EXPECT_EQ(ReadWholeFile(plain), "Plain\r\ntext\r\n");
  EXPECT_EQ(GetFileW("\\Smile \xF0\x9F\x98\x80", smile), kFileOk);  // a local name beyond ANSI too
  EXPECT_EQ(ReadWholeFile(std::filesystem::path(DecodeUtf8(smile))),
            "\xEF\xBB\xBFSmile \xF0\x9F\x98\x80\r\n\xF0\x9F\x98\x80\r\n");
  EXPECT_EQ(GetFileW("\\Plain", plain), kFileExists);
  EXPECT_EQ(GetFileW("\\Nothing", plain), kFileNotFound);
  std::filesystem::remove_all(folder);
}

TEST(Unicode, CyrillicNoteInItsOwnCodePageIsAnsi) {
  REQUIRE_CODE_PAGE(1251);
  TPluginNotes notes(kScripts);
  EXPECT_EQ(Download("\\Заметки\\Список_ покупок", true),
            "\xD1\xEF\xE8\xF1\xEE\xEA: \xEF\xEE\xEA\xF3\xEF\xEE\xEA\r\n\xF5\xEB\xE5\xE1\r\n");
}

// The code pages a copy's form is tested in: a Western, a Cyrillic and a
// double-byte one. Each runs where it can be chosen (natively all of them,
// under Wine the one LC_ALL gives).
constexpr unsigned kCopyCodePages[] = {1252, 1251, 932};

constexpr std::string_view kMark = "\xEF\xBB\xBF";

// A copy is the note in the ANSI code page when every character of it fits,
// and UTF-8 with a byte-order mark otherwise, through either set: the ANSI
// set names the note in its code page, but copies it as the Unicode set does.
TEST(Unicode, ACopyIsTheSameThroughEitherSet) {
  struct TCase {
    unsigned codePage;
    std::string text;
    std::string copy;
  };
  const TCase cases[] = {
      {1252, "Caf\xC3\xA9", "Caf\xE9\r\n"},
      {1252, "Привет", std::string(kMark) + "Привет\r\n"},
      {1252, "メモ", std::string(kMark) + "メモ\r\n"},
      {1251, "Привет", "\xCF\xF0\xE8\xE2\xE5\xF2\r\n"},
      {1251, "Caf\xC3\xA9", std::string(kMark) + "Caf\xC3\xA9\r\n"},
      {1251, "メモ", std::string(kMark) + "メモ\r\n"},
      {932, "メモ", "\x83\x81\x83\x82\r\n"},
      {932, "Ж", "\x84\x47\r\n"},
      {932, "简体", std::string(kMark) + "简体\r\n"},  // simplified Chinese, which 932 lacks
      {932, "Caf\xC3\xA9", std::string(kMark) + "Caf\xC3\xA9\r\n"},
  };
  int tested = 0;
  for (unsigned codePage : kCopyCodePages) {
    TCodePageScope scope(codePage);
    if (!scope.active) continue;
    std::string entries;
    std::vector<std::string> copies;
    for (const TCase& test : cases) {
      if (test.codePage != codePage) continue;
      entries += NoteEntry(test.text, static_cast<int>(copies.size()) + 1);
      copies.push_back(test.copy);
    }
    TPluginNotes notes(NotesFile(entries));
    std::optional<TEntries> ansi = ListFolder("\\"), unicode = ListFolderW("\\");
    ASSERT_TRUE(ansi && unicode);
    ASSERT_EQ(ansi->size(), copies.size());
    ASSERT_EQ(unicode->size(), copies.size());
    for (std::size_t i = 0; i < copies.size(); ++i) {
      EXPECT_EQ(Download("\\" + (*ansi)[i].name, false), copies[i]) << codePage << ", ANSI set, " << (*unicode)[i].name;
      EXPECT_EQ(Download("\\" + (*unicode)[i].name, true), copies[i]) << codePage << ", Unicode set, " << (*unicode)[i].name;
      ++tested;
    }
  }
  if (tested == 0) GTEST_SKIP() << "runs in ANSI code page 1252, 1251 or 932";
}

// Every note of the CJK sample copies to the same bytes through both sets,
// in each code page: nothing is lost to the ANSI set's names.
TEST(Unicode, EveryNoteOfTheSampleCopiesAlikeThroughBothSets) {
  int tested = 0;
  for (unsigned codePage : kCopyCodePages) {
    TCodePageScope scope(codePage);
    if (!scope.active) continue;
    PointPluginAt(DataFile("notes-cjk.adr"));  // names made in this code page
    std::vector<std::string> ansi = ListTree(false).notes, unicode = ListTree(true).notes;
    ASSERT_EQ(ansi.size(), unicode.size()) << codePage;
    ASSERT_FALSE(ansi.empty());
    std::vector<std::string> differing;
    for (std::size_t i = 0; i < ansi.size(); ++i) {
      std::optional<std::string> throughUnicode = Download(unicode[i], true);
      ASSERT_TRUE(throughUnicode) << codePage << " " << unicode[i];
      if (Download(ansi[i], false) != throughUnicode) differing.push_back(unicode[i]);
    }
    EXPECT_TRUE(differing.empty()) << "code page " << codePage << ": " << differing.size() << " of " << ansi.size()
                                   << " notes copy otherwise through the ANSI set, the first " << differing.front();
    PointPluginAtNothing();
    ++tested;
  }
  if (tested == 0) GTEST_SKIP() << "runs in ANSI code page 1252, 1251 or 932";
}

// The host's path of `entry` through the set of TChar: the shown names of
// the folders above it and its own, each after a "\".
template <typename TChar>
std::basic_string<TChar> PathThrough(TNotesModel& model, std::uint32_t entry) {
  if (entry == kRootEntry) return std::basic_string<TChar>(1, TChar('\\'));
  std::basic_string<TChar> folder = PathThrough<TChar>(model, model.entries[entry].parent);
  if (folder.size() > 1) folder += TChar('\\');
  return folder.append(ShownName<TChar>(model, entry));
}

// Every entry of `before`, named through the set of TChar, against `after`.
template <typename TChar>
int CheckFoundAfresh(const std::shared_ptr<TNotesModel>& before, TNotesModel& after, const std::string& what) {
  int moved = 0;
  for (std::uint32_t entry = 0; entry < before->entries.size(); ++entry) {
    std::basic_string<TChar> path = PathThrough<TChar>(*before, entry);
    TRemoteEntry remote{before, EntryAt(*before, std::basic_string_view<TChar>(path)), kNameFormOf<TChar>};
    EXPECT_EQ(remote.entry, entry) << what;
    std::optional<std::uint32_t> afresh = EntryIn(remote, after);
    EXPECT_EQ(afresh, EntryAt(after, std::basic_string_view<TChar>(path)))
        << what << ", " << EncodeUtf8(THostForm<TChar>::ToUtf16(path)) << (kNameFormOf<TChar> == TNameForm::Ansi ? " (ANSI)" : "");
    moved += afresh != remote.entry;
  }
  return moved;
}

// A remote name is found once, at the entry point, in the tree as it is.
// When a place no longer holds its note and the tree is read afresh, the
// entry found is the one the same path names in the new tree through the
// names of the set that named it (where the ANSI code page lacks a script,
// two titles can share a name in it that they do not share in UTF-16): the
// entry a lookup of the path itself finds there, or none.
TEST(Unicode, ATreeReadAfreshHasTheEntryThePathNamesThere) {
  struct TCase {
    const char* what;
    std::string before, after;
  };
  const std::string kThai1 = "\xE0\xB8\x81\xE0\xB8\x81", kThai2 = "\xE0\xB8\x82\xE0\xB8\x82";  // no code page here has them
  const TCase cases[] = {
      {"titles the code page lacks, swapped",
       NotesFile(NoteEntry(kThai1, 1) + NoteEntry(kThai2, 2) + NoteEntry("ЖЖ", 3)),
       NotesFile(NoteEntry(kThai2, 2) + NoteEntry("ЖЖ", 3) + NoteEntry(kThai1, 1))},
      {"folders renamed and moved",
       NotesFile(FolderEntry("A", 1) + NoteEntry("memo", 2) + kFolderEnd + FolderEntry("B", 3) + NoteEntry("memo", 4) +
                 FolderEntry("C", 5) + NoteEntry("deep", 6) + kFolderEnd + kFolderEnd),
       NotesFile(FolderEntry("B", 3) + FolderEntry("C", 5) + NoteEntry("deep", 6) + kFolderEnd + kFolderEnd +
                 FolderEntry("D", 1) + NoteEntry("memo", 2) + kFolderEnd)},
      {"a folder that became a note",
       NotesFile(FolderEntry("F", 1) + NoteEntry("inside", 2) + kFolderEnd + NoteEntry("other", 3)),
       NotesFile(NoteEntry("F", 1) + NoteEntry("inside", 2) + NoteEntry("other", 3))},
  };
  int tested = 0, moved = 0;
  for (unsigned codePage : kCopyCodePages) {
    TCodePageScope scope(codePage);
    if (!scope.active) continue;
    for (const TCase& test : cases) {
      TPluginNotes notes(test.before);
      TNotesSource& source = PluginState().notes;
      std::shared_ptr<TNotesModel> before = CurrentModel(source);
      ASSERT_TRUE(before) << test.what;
      std::ofstream(notes.file.path, std::ios::binary | std::ios::trunc) << test.after;
      std::shared_ptr<TNotesModel> after = ReadModelAfresh(source);
      ASSERT_TRUE(after) << test.what;
      std::string what = std::string(test.what) + " in " + std::to_string(codePage);
      moved += CheckFoundAfresh<char>(before, *after, what) + CheckFoundAfresh<char16_t>(before, *after, what);
      ++tested;
    }
  }
  if (tested == 0) GTEST_SKIP() << "runs in ANSI code page 1252, 1251 or 932";
  EXPECT_GT(moved, 0);  // some entries stand elsewhere in the new trees
}

TEST(Unicode, PropertiesShowTheExactName) {
  if (!platform::MessageBoxesAreRecorded()) GTEST_SKIP() << "runs where boxes are recorded";
  TPluginNotes notes(kScripts);
  platform::TakeRecordedMessageBoxes();
  auto remote = HostWide("\\メモ\\会議_"), verb = HostWide("properties"), open = HostWide("open");
  EXPECT_EQ(FsExecuteFileW(nullptr, remote.data(), open.data()), kExecuteYourself);
  EXPECT_EQ(FsExecuteFileW(nullptr, remote.data(), verb.data()), kExecuteDone);
  auto boxes = platform::TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"会議_\nID: 4");
  EXPECT_EQ(boxes[0].caption, u"Параметры закладки");
}

}  // namespace
