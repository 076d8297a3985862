// The notes file is read once into a tree, and read again only when it
// changes: what each operation reads, what a change of the file does, and
// how a damaged file reads.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <gtest/gtest.h>
#include <set>

#include "PLUGIN_Main/content_fields.h"
#include "PLUGIN_Main/notes_model.h"
#include "PLUGIN_Main/properties.h"
#include "VELNOR_WFX/remote_names.h"
#include "generator/notes_generator.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "tag_types/names.h"
#include "tag_types/utf.h"
#include "tests/plugin_fixture.h"

namespace {

namespace fs = std::filesystem;

platform::TReadCounts Since(const platform::TReadCounts& start) {
  platform::TReadCounts now = platform::ReadCounts();
  return {now.opens - start.opens, now.bytes - start.bytes, now.reads - start.reads};
}

void Rewrite(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The one walk reads every entry of the sample: its trash folder and 176
// dated notes, with their IDs.
TEST(Model, ReadsEveryEntryOfTheSampleFile) {
  platform::TFile file = platform::OpenFileForReading(DataFile("notes-cjk.adr"));
  ASSERT_TRUE(IsOpen(file));
  TNotesModel model;
  ASSERT_TRUE(BuildNotesModel(BlocksOfFile(file.handle), model));
  int folders = 0, notes = 0;
  std::set<std::int32_t> ids;
  for (const TModelEntry& entry : model.entries) {
    if (&entry == &model.entries[kRootEntry]) continue;
    (entry.folder ? folders : notes) += 1;
    if (!entry.folder) {
      EXPECT_NE(entry.created, 0u) << entry.id;
    }
    ids.insert(entry.id);
  }
  EXPECT_EQ(folders, 1);
  EXPECT_EQ(notes, 176);
  EXPECT_EQ(ids.size(), 177u);
}

// The model stays in memory as long as the file is unchanged: none of its
// vectors keeps room it does not fill, on the sample and on a generated file
// of many folders and a big one, whose vectors grow many times as they read.
TEST(Model, KeepsNoRoomItDoesNotFill) {
  std::string generated;
  GenerateNotes({.seed = 3, .targetBytes = 300'000, .bigFolderNotes = 60},
                [&](std::string_view piece) { generated += piece; });
  std::ifstream file(DataFile("notes-cjk.adr"), std::ios::binary);
  std::string sample{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  for (const std::string* bytes : {&sample, &generated}) {
    TNotesModel model;
    ASSERT_TRUE(BuildNotesModel(BlocksInMemory(*bytes), model));
    ASSERT_GT(model.entries.size(), 100u);
    EXPECT_EQ(model.entries.capacity(), model.entries.size());
    EXPECT_EQ(model.texts.capacity(), model.texts.size());
    EXPECT_EQ(model.children.capacity(), model.children.size());
    EXPECT_EQ(model.children.size(), model.entries.size() - 1);
    EXPECT_EQ(model.folderStarts.capacity(), model.folderStarts.size());
    std::size_t folders = 0;
    for (const TModelEntry& entry : model.entries) folders += entry.folder;
    EXPECT_GT(folders, 1u);
    EXPECT_EQ(model.folderStarts.size(), folders + 1);
  }
}

// A source of `head`, then `run` bytes of 'x', then `tail`, made as it is
// read: a file of any size without its bytes in memory.
TBlockSource RunBetween(const std::string& head, std::uint64_t run, const std::string& tail) {
  return {[=](std::uint64_t at, char* buffer, std::size_t size) -> std::ptrdiff_t {
    std::size_t filled = 0;
    for (; filled < size; ) {
      std::uint64_t here = at + filled;
      std::size_t left = size - filled;
      if (here < head.size()) {
        std::size_t count = std::min<std::size_t>(left, head.size() - here);
        std::memcpy(buffer + filled, head.data() + here, count);
        filled += count;
      } else if (here < head.size() + run) {
        std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(left, head.size() + run - here));
        std::memset(buffer + filled, 'x', count);
        filled += count;
      } else if (here < head.size() + run + tail.size()) {
        std::size_t count = std::min<std::size_t>(left, head.size() + run + tail.size() - here);
        std::memcpy(buffer + filled, tail.data() + (here - head.size() - run), count);
        filled += count;
      } else {
        break;
      }
    }
    return static_cast<std::ptrdiff_t>(filled);
  }};
}

// An entry keeps its field block's length in 4 bytes: one of 4 GiB or more
// (a note whose text takes that) is kept beside the entries, whole, and the
// entries after it stand where they stand.
TEST(Model, FieldBlockOf4GiBOrMoreKeepsItsLength) {
  const std::uint64_t run = (4ull << 30) + 5;
  const std::string head = NotesFile("") + "#NOTE\n\tID=1\n\tNAME=";
  const std::string tail = "\n\tURL=https://big.example/\n\n" + NoteEntry("after", 2);
  TNotesModel model;
  ASSERT_TRUE(BuildNotesModel(RunBetween(head, run, tail), model, head.size() + run + tail.size()));
  ASSERT_EQ(model.entries.size(), 3u);
  const std::uint64_t bigStarts = NotesFile("").size();
  const std::uint64_t bigEnds = head.size() + run + tail.size() - NoteEntry("after", 2).size();
  EXPECT_EQ(EntryPlace(model, 1), (TEntryPlace{bigStarts, bigEnds - bigStarts}));
  EXPECT_EQ(EntryTitle(model, 1), TitleOf(std::string(kTitleWindow, 'x')));
  EXPECT_TRUE(model.entries[1].hasUrl);
  EXPECT_EQ(EntryPlace(model, 2).offset, bigEnds);
  EXPECT_EQ(EntryTitle(model, 2), "after");
  EXPECT_FALSE(model.entries[2].hasUrl);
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
    EXPECT_TRUE(seen.insert(rules.foldCase ? rules.foldCase(name) : name).second) << entry.name;
  }
}

// The sample's 176 notes through both sets: the first listing reads the file
// once, listing the whole tree after it reads nothing, every note is listed
// once under a name of its own that the file system can hold, and copies by
// that name.
TEST(Model, EveryNoteOfTheSampleIsListedOnceAndCopies) {
  PointPluginAt(DataFile("notes-cjk.adr"));
  platform::TReadCounts start = platform::ReadCounts();
  ASSERT_NE(ListFolder("\\"), std::nullopt);
  EXPECT_EQ(Since(start).opens, 1u);
  EXPECT_EQ(Since(start).bytes, fs::file_size(DataFile("notes-cjk.adr")));
  start = platform::ReadCounts();
  const TTreePaths trees[] = {ListTree(false), ListTree(true)};
  ExpectReachableNames(ListFolderW("\\").value_or(TEntries{}), "\\");
  for (const std::string& folder : trees[1].folders) ExpectReachableNames(ListFolderW(folder).value_or(TEntries{}), folder);
  EXPECT_EQ(Since(start).opens, 0u);
  EXPECT_EQ(Since(start).bytes, 0u);
  for (bool unicode : {false, true}) {
    const std::vector<std::string>& notes = trees[unicode].notes;
    EXPECT_EQ(notes.size(), 176u);
    EXPECT_EQ(std::set<std::string>(notes.begin(), notes.end()).size(), 176u);
    for (const std::string& remote : notes) EXPECT_NE(Download(remote, unicode), std::nullopt) << remote;
  }
  PointPluginAtNothing();
}

// Copying a folder's 1000 notes in one operation opens the notes file once
// and reads little more than those notes: never the large note after them,
// and each note with one read (the folder's place is read once).
TEST(Model, CopyingAFolderReadsItsNotesOnly) {
  std::string folder;
  for (int id = 1; id <= 1000; ++id) folder += NoteEntry("Note number " + std::to_string(id) + "\x02\x02text", id);
  const std::string padding(1 << 20, 'p');
  TPluginNotes notes(NotesFile(FolderEntry("Big", 5000) + folder + kFolderEnd + NoteEntry(padding, 5001)));
  std::optional<TEntries> listed = ListFolder("\\Big");
  ASSERT_TRUE(listed);
  ASSERT_EQ(listed->size(), 1000u);
  platform::TReadCounts start = platform::ReadCounts();
  DuringHostCopy([&] {
    for (const TListedEntry& entry : *listed) ASSERT_NE(Download("\\Big\\" + entry.name), std::nullopt);
  });
  EXPECT_EQ(Since(start).opens, 1u);
  EXPECT_GE(Since(start).bytes, folder.size());
  EXPECT_LT(Since(start).bytes, padding.size());
  EXPECT_LE(Since(start).reads, listed->size() + 1);
}

// Within one operation, notes that stand near each other are read ahead
// together: copying 1000 short notes reads the file in windows, not once a
// note, and every copy still holds its own note.
TEST(Model, NotesNearEachOtherAreReadTogether) {
  std::string folder;
  for (int id = 1; id <= 1000; ++id) folder += NoteEntry("Note number " + std::to_string(id) + "\x02\x02text", id);
  TPluginNotes notes(NotesFile(FolderEntry("Near", 5000) + folder + kFolderEnd));
  std::optional<TEntries> listed = ListFolder("\\Near");
  ASSERT_TRUE(listed);
  ASSERT_EQ(listed->size(), 1000u);
  platform::TReadCounts start = platform::ReadCounts();
  DuringHostCopy([&] {
    for (std::size_t index = 0; index < listed->size(); ++index) {
      std::optional<std::string> copy = Download("\\Near\\" + (*listed)[index].name);
      ASSERT_NE(copy, std::nullopt);
      EXPECT_EQ(*copy, "Note number " + std::to_string(index + 1) + "\r\ntext\r\n") << (*listed)[index].name;
    }
  });
  EXPECT_LE(Since(start).reads, folder.size() / kReadAheadSize + 2);
}

// Every listed note downloads alike within one download operation and alone,
// through both sets of entry points.
void ExpectSameInAndOutOfAnOperation(const std::string& notesPath) {
  PointPluginAt(notesPath);
  for (bool unicode : {false, true}) {
    std::vector<std::string> remotes = ListTree(unicode).notes;
    remotes.push_back("\\Nowhere\\x");
    std::vector<std::optional<std::string>> alone, inOperation;
    for (const std::string& remote : remotes) alone.push_back(Download(remote, unicode));
    DuringHostCopy([&] {
      for (const std::string& remote : remotes) inOperation.push_back(Download(remote, unicode));
    });
    EXPECT_EQ(inOperation, alone);
    EXPECT_EQ(alone.back(), std::nullopt);
    for (std::size_t i = 0; i + 1 < alone.size(); ++i) EXPECT_NE(alone[i], std::nullopt) << remotes[i];
  }
  PointPluginAtNothing();
}

TEST(Model, DownloadsAlikeInAndOutOfAnOperation) {
  ExpectSameInAndOutOfAnOperation(DataFile("notes-cjk.adr"));
  std::string bytes;
  GenerateNotes({.seed = 3, .targetBytes = 300'000, .bigFolderNotes = 60},
                [&](std::string_view piece) { bytes += piece; });
  TTempFile generated(bytes);
  ExpectSameInAndOutOfAnOperation(generated.path);
}

// The notes file changes between calls: rewritten with the same size and a
// later time, replaced by a rename, cut short, deleted. The next listing,
// download and properties call each see the change.
TEST(Model, ChangedNotesFileIsSeenByTheNextCall) {
  const std::string before = NotesFile(FolderEntry("F") + NoteEntry("one\x02\x02" "1", 1) + kFolderEnd);
  const std::string sameSize = NotesFile(FolderEntry("F") + NoteEntry("two\x02\x02" "2", 2) + kFolderEnd);
  TPluginNotes notes(before);
  // Each change gets a time of its own, seconds apart, as file systems with
  // coarse times give them.
  const fs::file_time_type base = fs::last_write_time(notes.file.path) - std::chrono::hours(24);
  int changes = 0;
  auto later = [&] { fs::last_write_time(notes.file.path, base + std::chrono::seconds(10 * ++changes)); };
  auto start = [&] {
    Rewrite(notes.file.path, before);
    later();
    ASSERT_EQ(ListFolder("\\F"), (TEntries{File(1, "one")}));
  };

  start();
  Rewrite(notes.file.path, sameSize);
  later();
  EXPECT_EQ(ListFolder("\\F"), (TEntries{File(2, "two")}));
  start();
  Rewrite(notes.file.path, sameSize);
  later();
  EXPECT_EQ(Download("\\F\\two"), "two\r\n2\r\n");
  EXPECT_EQ(Download("\\F\\one"), std::nullopt);

  start();
  TTempFile replacement(NotesFile(NoteEntry("three", 3)));
  fs::rename(replacement.path, notes.file.path);
  EXPECT_EQ(ListFolder("\\"), (TEntries{File(3, "three")}));

  start();
  fs::resize_file(notes.file.path, 20);
  EXPECT_EQ(Download("\\F\\one"), std::nullopt);
  start();
  fs::remove(notes.file.path);
  EXPECT_EQ(ListFolder("\\F"), std::nullopt);
  EXPECT_EQ(Download("\\F\\one"), std::nullopt);
  char remote[] = "\\F\\one", verb[] = "open";
  EXPECT_EQ(FsExecuteFile(nullptr, remote, verb), kExecuteDone);  // no note to open any more
  EXPECT_FALSE(FilesLeftOpen());
}

// Two folders, each holding a memo.
std::string TwoFolders(const char* first, const char* second) {
  return NotesFile(FolderEntry(first, 1) + NoteEntry("Memo\x02\x02of A", 2) + kFolderEnd + FolderEntry(second, 3) +
                   NoteEntry("Memo\x02\x02of\x02\x02" "B", 4) + kFolderEnd);
}

// The folders' names swapped, the file's size and time kept.
void SwapFolders(const std::string& path, const char* first, const char* second) {
  fs::file_time_type time = fs::last_write_time(path);
  Rewrite(path, TwoFolders(first, second));
  fs::last_write_time(path, time);
}

// The notes file changes while its size and time stay: two folders swap
// their names. \AAA\Memo then gives the memo now in AAA, never the one the
// old place held. Where the platform keeps a second time the stamp sees the
// change; where it does not, the place read tells.
TEST(Model, SwappedFoldersOfTheSameSizeAndTime) {
  TPluginNotes notes(TwoFolders("AAA", "BBB"));
  EXPECT_EQ(Download("\\AAA\\Memo"), "Memo\r\nof A\r\n");
  SwapFolders(notes.file.path, "BBB", "AAA");
  EXPECT_EQ(Download("\\AAA\\Memo"), "Memo\r\nof\r\nB\r\n");
  EXPECT_EQ(Download("\\BBB\\Memo"), "Memo\r\nof A\r\n");
#ifndef _WIN32
  // Within a download operation too (Windows keeps writers out meanwhile).
  DuringHostCopy([&] {
    EXPECT_EQ(Download("\\AAA\\Memo"), "Memo\r\nof\r\nB\r\n");
    SwapFolders(notes.file.path, "AAA", "BBB");
    EXPECT_EQ(Download("\\AAA\\Memo"), "Memo\r\nof A\r\n");
  });
#endif
}

#ifndef _WIN32
// The held notes file changes in place between two notes of one download
// operation, keeping its size and time (Windows keeps writers out
// meanwhile): a memo's text rewritten, the folders' names swapped, the file
// cut short, or the file replaced by a rename. Each next copy is the note
// that one version of the file holds under the path, never another note: the
// new text, the memo now in AAA, nothing at all; after a rename, the memo of
// the file held or of the new one.
TEST(Model, HeldFileChangedBetweenTwoNotesOfAnOperation) {
  const std::string ofA = "Memo\r\nof A\r\n", ofB = "Memo\r\nof\r\nB\r\n";
  const std::string rewrittenA = NotesFile(FolderEntry("AAA", 1) + NoteEntry("Memo\x02\x02of Z", 2) + kFolderEnd +
                                           FolderEntry("BBB", 3) + NoteEntry("Memo\x02\x02of\x02\x02" "B", 4) +
                                           kFolderEnd);
  struct TChange {
    const char* name;
    std::function<void(const std::string& path)> change;
    std::vector<std::optional<std::string>> allowed;  // what \AAA\Memo may give next
  };
  auto inPlace = [](std::string bytes) {
    return [bytes](const std::string& path) {
      fs::file_time_type time = fs::last_write_time(path);
      Rewrite(path, bytes);
      fs::last_write_time(path, time);
    };
  };
  const TChange changes[] = {
      {"text rewritten", inPlace(rewrittenA), {"Memo\r\nof Z\r\n"}},
      {"folders swapped", inPlace(TwoFolders("BBB", "AAA")), {ofB}},
      {"cut short", [](const std::string& path) { fs::resize_file(path, 20); }, {std::nullopt}},
      {"replaced", [&](const std::string& path) {
         TTempFile replacement(rewrittenA);
         fs::rename(replacement.path, path);
       }, {ofA, "Memo\r\nof Z\r\n"}},
  };
  for (const TChange& change : changes) {
    TPluginNotes notes(TwoFolders("AAA", "BBB"));
    DuringHostCopy([&] {
      ASSERT_EQ(Download("\\BBB\\Memo"), ofB);
      change.change(notes.file.path);
      std::optional<std::string> next = Download("\\AAA\\Memo");
      EXPECT_NE(std::find(change.allowed.begin(), change.allowed.end(), next), change.allowed.end())
          << change.name << ": " << next.value_or("(nothing)");
    });
    EXPECT_FALSE(FilesLeftOpen()) << change.name;
  }
}
#endif

// The Lines field of a note, or what FsContentGetValue returns instead.
std::int32_t LinesField(std::string remote) {
  std::int32_t lines = -1;
  int type = FsContentGetValue(remote.data(), 3, 0, &lines, sizeof lines, 0);
  return type == kFieldTypeNumeric32 ? lines : type;
}

// A note's lines are counted in its text at its place, which is looked up
// as a download looks it up: after the swap the count is that of the memo
// the path names now.
TEST(Model, LinesAreCountedForTheNoteThePathNamesNow) {
  TPluginNotes notes(TwoFolders("AAA", "BBB"));
  ASSERT_EQ(ListFolder("\\AAA"), (TEntries{File(2, "Memo")}));
  SwapFolders(notes.file.path, "BBB", "AAA");
  EXPECT_EQ(LinesField("\\AAA\\Memo"), 3);
  EXPECT_EQ(LinesField("\\BBB\\Memo"), 2);
  EXPECT_FALSE(FilesLeftOpen());
}

// Two folders, each holding a memo with an address of the same length.
std::string TwoFoldersWithAddresses(const char* first, const char* second) {
  return NotesFile(FolderEntry(first, 1) + "#NOTE\n\tID=2\n\tNAME=Memo\x02\x02of A\n\tURL=https://a.example/\n\n" +
                   kFolderEnd + FolderEntry(second, 3) +
                   "#NOTE\n\tID=4\n\tNAME=Memo\x02\x02of B\n\tURL=https://b.example/\n\n" + kFolderEnd);
}

// What the properties box of a note says of its address: the URL line.
std::u16string UrlLine(const std::optional<std::u16string>& properties) {
  if (!properties) return u"(no box)";
  std::size_t line = properties->find(u"\nURL: ");
  if (line == std::u16string::npos) return u"(no URL line)";
  return properties->substr(line + 6, properties->find(u'\n', line + 1) - line - 6);
}

// A note's address is not kept in the model but read at its place, checked
// as a copy checks it. Asked through a name found in the tree before the
// notes file changed under the same name (as where the file's stamp cannot
// see a change that keeps its size and times), the URL column and the
// properties box give the address of the note the path names in the file as
// it is now, or fail when none can be read, never the address of the note
// the old tree held there.
TEST(Model, AddressIsThatOfTheNoteThePathNamesNow) {
  TTempFile file(TwoFoldersWithAddresses("AAA", "BBB"));
  TNotesSource source;
  source.settings.notesPath = file.path;
  const TRemoteEntry before = RemoteEntryOf(source, std::u16string(u"\\AAA\\Memo.txt"));
  ASSERT_TRUE(before.entry);
  EXPECT_EQ(ContentValue(source, before, 0).text, u"https://a.example/");
  EXPECT_EQ(UrlLine(NotePropertiesText(source, before)), u"https://a.example/");

  Rewrite(file.path, TwoFoldersWithAddresses("BBB", "AAA"));
  EXPECT_EQ(ContentValue(source, before, 0).text, u"https://b.example/");
  std::optional<std::u16string> properties = NotePropertiesText(source, before);
  EXPECT_EQ(UrlLine(properties), u"https://b.example/");
  EXPECT_NE(properties.value_or(u"").find(u"ID: 4"), std::u16string::npos);

  Rewrite(file.path, NotesFile(FolderEntry("AAA", 1) + NoteEntry("Other", 9) + kFolderEnd));
  EXPECT_EQ(ContentValue(source, before, 0).type, kFieldFileError);
  EXPECT_EQ(NotePropertiesText(source, before), std::nullopt);
  Rewrite(file.path, "");
  EXPECT_EQ(ContentValue(source, before, 0).type, kFieldFileError);
  EXPECT_EQ(NotePropertiesText(source, before), std::nullopt);
  ResetNotesSource(source);
  EXPECT_FALSE(FilesLeftOpen());
}

// A count is kept for its note, each note's its own: asked again, the
// counts are the same and nothing is read for them.
TEST(Model, CountedLinesAreKeptForTheirNote) {
  TPluginNotes notes(TwoFolders("AAA", "BBB"));
  std::int32_t first = LinesField("\\AAA\\Memo"), second = LinesField("\\BBB\\Memo");
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  ASSERT_NE(first, second);
  platform::TReadCounts start = platform::ReadCounts();
  EXPECT_EQ(LinesField("\\BBB\\Memo"), second);
  EXPECT_EQ(LinesField("\\AAA\\Memo"), first);
  EXPECT_EQ(Since(start).bytes, 0u);
  EXPECT_FALSE(FilesLeftOpen());
}

// A damaged file reads as far as it goes: each kind of damage costs the
// damaged entry at most, never the entries after it.
struct TDamageCase {
  const char* what;
  std::string bytes;
  TEntries root;
  std::string folderPath;
  TEntries folder;
};

const TDamageCase kDamageCases[] = {
    {"a stray - at the root",
     NotesFile(NoteEntry("a", 1) + kFolderEnd + NoteEntry("b", 2) + FolderEntry("F", 3) + NoteEntry("c", 4) + kFolderEnd),
     {File(1, "a"), File(2, "b"), Dir("F")}, "\\F", {File(4, "c")}},
    {"no empty line before the next entry",
     NotesFile("#NOTE\n\tID=1\n\tNAME=a\n#FOLDER\n\tID=2\n\tNAME=F\n" + NoteEntry("in F", 3) + kFolderEnd +
               NoteEntry("root", 4)),
     {File(1, "a"), Dir("F"), File(4, "root")}, "\\F", {File(3, "in F")}},
    {"a note running into a -",
     NotesFile(FolderEntry("F", 1) + "#NOTE\n\tID=2\n\tNAME=a\n-\n" + NoteEntry("b", 3)),
     {Dir("F"), File(3, "b")}, "\\F", {File(2, "a")}},
    {"IDs that are no numbers",
     NotesFile("#FOLDER\n\tID=x\n\tNAME=F\n\n" + NoteEntry("in F", 1) + kFolderEnd + "#NOTE\n\tID=seven\n\tNAME=bad\n\n" +
               "#NOTE\n\tID=99999999999\n\tNAME=\n\n" + NoteEntry("after", 2)),
     {Dir("F"), File(0, "bad"), File(0, "Note 0"), File(2, "after")}, "\\F", {File(1, "in F")}},
    {"a byte-order mark before the first entry",
     "\xEF\xBB\xBF" + FolderEntry("F", 1) + NoteEntry("x", 2) + kFolderEnd,
     {Dir("F")}, "\\F", {File(2, "x")}},
};

TEST(Model, DamagedFilesReadAsFarAsTheyGo) {
  for (const TDamageCase& test : kDamageCases) {
    TPluginNotes notes(test.bytes);
    EXPECT_EQ(ListFolder("\\"), test.root) << test.what;
    EXPECT_EQ(ListFolder(test.folderPath), test.folder) << test.what;
    for (bool unicode : {false, true}) {
      for (const std::string& remote : ListTree(unicode).notes)
        EXPECT_NE(Download(remote, unicode), std::nullopt) << test.what << ": " << remote;
    }
  }
}

// A CREATED that is no number gives no date; the note is listed all the same.
TEST(Model, DamagedDateGivesNoDate) {
  TPluginNotes notes(NotesFile("#NOTE\n\tID=4\n\tNAME=n\n\tCREATED=soon\n\n"));
  char root[] = "\\";
  TFindData record;
  HANDLE listing = FsFindFirst(root, &record);
  ASSERT_NE(listing, kNoListing);
  FsFindClose(listing);
  std::uint64_t written = static_cast<std::uint64_t>(record.ftLastWriteTime.dwHighDateTime) << 32 |
                          record.ftLastWriteTime.dwLowDateTime;
  EXPECT_EQ(written, kNoDateTicks);
  EXPECT_EQ(record.nFileSizeLow, 4u);
}

}  // namespace
