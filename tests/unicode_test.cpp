// The Unicode entry points: UTF-16 names in every script on every system,
// sharing one listing state with the ANSI set.
#include <filesystem>
#include <gtest/gtest.h>

#include "VELNOR_WFX/plugin_state.h"
#include "platform/platform.h"
#include "tag_types/utf.h"
#include "tests/plugin_fixture.h"

namespace {

using Entries = std::vector<TListedEntry>;

std::u16string Wide(std::string_view utf8) { return DecodeUtf8(utf8); }

// A host string: WCHAR on Windows, char16_t natively.
std::basic_string<TWideChar> HostWide(std::string_view utf8) {
  std::u16string wide = Wide(utf8);
  return std::basic_string<TWideChar>(wide.begin(), wide.end());
}

TListedEntry ToEntry(const TFindDataW& record) {
  std::u16string name;
  for (const TWideChar* c = record.cFileName; *c != 0; ++c) name += static_cast<char16_t>(*c);
  return {(record.dwFileAttributes & kDirectoryAttribute) != 0, record.nFileSizeLow, EncodeUtf8(name)};
}

// Lists a folder through FsFindFirstW, FsFindNextW and FsFindClose; names in UTF-8.
std::optional<Entries> ListFolderW(std::string_view utf8Path) {
  auto path = HostWide(utf8Path);
  TFindDataW record;
  HANDLE handle = FsFindFirstW(path.data(), &record);
  if (handle == kNoListing) {
    EXPECT_EQ(platform::LastErrorCode(), kErrorNoMoreFiles);
    EXPECT_FALSE(NotesFileIsOpen());
    return std::nullopt;
  }
  Entries entries{ToEntry(record)};
  while (FsFindNextW(handle, &record) == kEntryFilled) entries.push_back(ToEntry(record));
  FsFindClose(handle);
  EXPECT_FALSE(NotesFileIsOpen());
  return entries;
}

int GetFileW(std::string_view utf8Remote, const std::filesystem::path& local, int flags = 0) {
  auto remote = HostWide(utf8Remote);
  std::u16string localPath = local.u16string();
  std::basic_string<TWideChar> hostLocal(localPath.begin(), localPath.end());
  int result = FsGetFileW(remote.data(), hostLocal.data(), flags, nullptr);
  EXPECT_FALSE(NotesFileIsOpen());
  return result;
}

const std::string kScripts = NotesFile(
    FolderEntry("Заметки", 1) + NoteEntry("Список: покупок\x02\x02хлеб", 2) + kFolderEnd +
    FolderEntry("メモ", 3) + NoteEntry("会議?\x02\x02月曜日", 4) + kFolderEnd +
    NoteEntry("Smile \xF0\x9F\x98\x80\x02\x02\xF0\x9F\x98\x80", 5) + NoteEntry("Plain\x02\x02text", 6));

// The same names whatever the ANSI code page: they never pass through it.
TEST(Unicode, NamesInEveryScriptAreShownExactly) {
  TPluginNotes notes(kScripts);
  EXPECT_EQ(ListFolderW("\\"), (Entries{Dir("Заметки"), Dir("メモ"), File(5, "Smile \xF0\x9F\x98\x80"),
                                        File(6, "Plain")}));
  EXPECT_EQ(ListFolderW("\\Заметки"), (Entries{File(2, "Список_ покупок")}));
  EXPECT_EQ(ListFolderW("\\メモ"), (Entries{File(4, "会議_")}));
  EXPECT_EQ(ListFolderW("\\Nowhere"), std::nullopt);
}

// A listing started through either set is continued and closed through either.
TEST(Unicode, BothSetsShareTheListing) {
  TPluginNotes notes(NotesFile(FolderEntry("A") + NoteEntry("in A", 1) + kFolderEnd + NoteEntry("x", 2) +
                               NoteEntry("y", 3)));
  TFindDataW wide;
  TFindData ansi;
  auto root = HostWide("\\");
  ASSERT_NE(FsFindFirstW(root.data(), &wide), kNoListing);
  ASSERT_EQ(FsFindNext(nullptr, &ansi), kEntryFilled);
  EXPECT_STREQ(ansi.cFileName, "x");
  ASSERT_EQ(FsFindNextW(nullptr, &wide), kEntryFilled);
  EXPECT_EQ(ToEntry(wide), File(3, "y"));
  EXPECT_EQ(FsFindNext(nullptr, &ansi), kNoMoreEntries);
  FsFindClose(nullptr);

  char ansiRoot[] = "\\";
  ASSERT_NE(FsFindFirst(ansiRoot, &ansi), kNoListing);
  EXPECT_STREQ(ansi.cFileName, "A");
  ASSERT_EQ(FsFindNextW(nullptr, &wide), kEntryFilled);
  EXPECT_EQ(ToEntry(wide), File(2, "x"));
  FsFindClose(nullptr);
  EXPECT_FALSE(NotesFileIsOpen());
}

// 259 UTF-16 units at most, never half a surrogate pair; the walk and the
// download find entries by that form.
TEST(Unicode, LongNamesAreCutBetweenCharacters) {
  std::string cjk;
  for (int i = 0; i < 300; ++i) cjk += "語";
  std::string emoji = std::string(258, 'e') + "\xF0\x9F\x98\x80" + "tail";
  TPluginNotes notes(NotesFile(FolderEntry(cjk) + NoteEntry(emoji + "\x02\x02" "body", 1) + kFolderEnd));
  std::string shownFolder;
  for (int i = 0; i < 259; ++i) shownFolder += "語";
  std::string shownNote(258, 'e');
  EXPECT_EQ(ListFolderW("\\"), (Entries{Dir(shownFolder)}));
  EXPECT_EQ(ListFolderW("\\" + shownFolder), (Entries{File(1, shownNote)}));
  TTempFile local("");
  EXPECT_EQ(GetFileW("\\" + shownFolder + "\\" + shownNote, local.path, kCopyOverwrite), kFileOk);
}

// A note downloads as the ANSI set writes it when its text fits the ANSI code
// page without loss, and as UTF-8 with a byte-order mark when it does not.
TEST(Unicode, DownloadKeepsEveryCharacter) {
  REQUIRE_CODE_PAGE(1252);
  TPluginNotes notes(kScripts);
  std::filesystem::path folder = UniqueTempPath();
  std::filesystem::create_directory(folder);
  std::filesystem::path plain = folder / "plain.txt", smile = folder / Wide("Smile 😀.txt");
  EXPECT_EQ(GetFileW("\\Plain", plain), kFileOk);
  EXPECT_EQ(ReadWholeFile(plain), "Plain\r\ntext\r\n");
  EXPECT_EQ(GetFileW("\\Smile \xF0\x9F\x98\x80", smile), kFileOk);  // a local name beyond ANSI too
  EXPECT_EQ(ReadWholeFile(smile), "\xEF\xBB\xBFSmile \xF0\x9F\x98\x80\r\n\xF0\x9F\x98\x80\r\n");
  EXPECT_EQ(GetFileW("\\Plain", plain), kFileExists);
  EXPECT_EQ(GetFileW("\\Nothing", plain), kFileFailed);
  EXPECT_EQ(platform::LastErrorCode(), kErrorNoMoreFiles);
  std::filesystem::remove_all(folder);
}

TEST(Unicode, CyrillicNoteInItsOwnCodePageIsAnsi) {
  REQUIRE_CODE_PAGE(1251);
  TPluginNotes notes(kScripts);
  TTempFile local("");
  EXPECT_EQ(GetFileW("\\Заметки\\Список_ покупок", local.path, kCopyOverwrite), kFileOk);
  EXPECT_EQ(ReadWholeFile(local.path), "\xD1\xEF\xE8\xF1\xEE\xEA: \xEF\xEE\xEA\xF3\xEF\xEE\xEA\r\n\xF5\xEB\xE5\xE1\r\n");
}

TEST(Unicode, PropertiesShowTheExactName) {
  if (!platform::MessageBoxesAreRecorded()) GTEST_SKIP() << "runs where boxes are recorded";
  TPluginNotes notes(kScripts);
  platform::TakeRecordedMessageBoxes();
  auto remote = HostWide("\\メモ\\会議_"), verb = HostWide("properties"), open = HostWide("open");
  EXPECT_EQ(FsExecuteFileW(nullptr, remote.data(), open.data()), 0);
  EXPECT_EQ(FsExecuteFileW(nullptr, remote.data(), verb.data()), 0);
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
  Walk.FolderDepth = 3;
  FsStatusInfoW(remote.data(), kStatusStart, kOperationGetSingle);
  TTempFile local("");
  GetFileW("\\メモ\\会議_", local.path, kCopyOverwrite);
  FsStatusInfoW(remote.data(), kStatusEnd, kOperationGetSingle);
  EXPECT_EQ(Walk.FolderDepth, 3);
  EXPECT_EQ(ReadWholeFile(notes.file.path), kScripts);
}

// The first line of each stored note text as the Unicode set shows it,
// worked out here from the file's UTF-8 bytes.
std::multiset<std::string> FirstLinesOf(const std::string& notesFile) {
  std::multiset<std::string> names;
  std::string text = ReadWholeFile(notesFile);
  for (std::size_t at = text.find("#NOTE\n"); at != std::string::npos; at = text.find("#NOTE\n", at + 1)) {
    std::size_t name = text.find("\tNAME=", at) + 6;
    std::string line = text.substr(name, text.find_first_of("\n\x02", name) - name);
    for (char& c : line) {
      if (std::string_view(":/\\><*?|").find(c) != std::string_view::npos) c = '_';
    }
    std::u16string wide = Wide(line);
    if (wide.size() > 259) wide.resize((wide[259] & 0xFC00) == 0xDC00 ? 258 : 259);
    names.insert(EncodeUtf8(wide));
  }
  return names;
}

// Every note of the sample is listed under the name the file gives it, and
// copies by that name.
TEST(Unicode, EveryNoteOfTheSampleByItsOwnName) {
  UseNotesFile(DataFile("notes-cjk.adr"));
  std::multiset<std::string> listed;
  std::vector<std::string> folders{"\\"}, remotes;
  while (!folders.empty()) {
    std::string folder = folders.back();
    folders.pop_back();
    for (const auto& entry : ListFolderW(folder).value_or(Entries{})) {
      std::string path = folder + (folder == "\\" ? "" : "\\") + entry.name;
      if (entry.folder) {
        folders.push_back(path);
      } else {
        listed.insert(entry.name);
        remotes.push_back(path);
      }
    }
  }
  EXPECT_EQ(listed, FirstLinesOf(DataFile("notes-cjk.adr")));
  TTempFile local("");
  for (const std::string& remote : remotes) EXPECT_EQ(GetFileW(remote, local.path, kCopyOverwrite), kFileOk) << remote;
  ResetPluginState();
}

}  // namespace
