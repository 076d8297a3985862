// The Unicode entry points: UTF-16 names in every script on every system,
// and listings that either set of entry points may continue.
#include <filesystem>
#include <gtest/gtest.h>
#include <set>

#include "platform/platform.h"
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

TEST(Unicode, MinorEntryPoints) {
  TPluginNotes notes(kScripts);
  auto remote = HostWide("\\Plain");
  EXPECT_EQ(FsInitW(2, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(FsDeleteFileW(remote.data()), 0);
  auto note = HostWide("\\メモ\\会議_"), local = HostWide(UniqueTempPath());
  FsStatusInfoW(remote.data(), kStatusStart, kOperationGetSingle);
  EXPECT_EQ(FsGetFileW(note.data(), local.data(), 0, nullptr), kFileOk);
  FsStatusInfoW(remote.data(), kStatusEnd, kOperationGetSingle);
  EXPECT_FALSE(FilesLeftOpen());
  std::filesystem::remove(std::filesystem::path(std::u16string(local.begin(), local.end())));
  EXPECT_EQ(ReadWholeFile(notes.file.path), kScripts);
}

// What makes a name reachable here: a name the file system can hold, that no
// other entry of its folder has.
void ExpectReachableNames(const TEntries& entries, const std::string& folder) {
  const platform::TFileNameRules& rules = platform::FileNameRules();
  std::set<std::u16string> seen;
  for (const TListedEntry& entry : entries) {
    std::u16string name = DecodeUtf8(entry.name);
    EXPECT_FALSE(name.empty()) << folder;
    EXPECT_EQ(name.find_first_of(u":/\\><*?|\""), std::u16string::npos) << entry.name;
    EXPECT_TRUE(std::all_of(name.begin(), name.end(), [](char16_t unit) { return unit >= 0x20; })) << entry.name;
    EXPECT_LE(rules.unicodeLimitInUtf8 ? entry.name.size() : name.size(), rules.unicodeLimit) << entry.name;
    if (rules.dropsTrailingDotsAndSpaces) {
      EXPECT_FALSE(name.ends_with(u".") || name.ends_with(u" ")) << entry.name;
    }
    EXPECT_TRUE(seen.insert(rules.ignoresCase ? rules.foldCase(name) : name).second) << entry.name;
  }
}

// Every note of the sample is listed under a name of its own, and copies by
// that name.
TEST(Unicode, EveryNoteOfTheSampleIsReachable) {
  UseNotesFile(DataFile("notes-cjk.adr"));
  TTreePaths tree = ListTree(true);
  ExpectReachableNames(ListFolderW("\\").value_or(TEntries{}), "\\");
  for (const std::string& folder : tree.folders) {
    if (auto entries = ListFolderW(folder)) ExpectReachableNames(*entries, folder);
  }
  EXPECT_EQ(tree.notes.size(), 176u);
  for (const std::string& remote : tree.notes) EXPECT_NE(Download(remote, true), std::nullopt) << remote;
  ResetPluginState();
}

}  // namespace
