// Folder listing through FsFindFirst, FsFindNext and FsFindClose, as file
// managers run it: folder by folder, and nested, a subfolder listed with a
// trailing separator from inside its parent's listing.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <set>

#include "PLUGIN_Main/listing.h"
#include "VELNOR_WFX/plugin_state.h"
#include "platform/platform.h"
#include "tests/plugin_fixture.h"

namespace {

TEST(Listing, ExampleFile) {
  TPluginNotes notes(kExampleNotes);
  EXPECT_EQ(ListFolder("\\"), (TEntries{Dir("Work"), File(3, "Call the bank")}));
  EXPECT_EQ(ListFolder("\\Work"), (TEntries{File(2, "Shopping")}));
}

TEST(Listing, PathsWithTrailingSeparatorsOrSlashes) {
  TPluginNotes notes(kExampleNotes);
  for (const char* path : {"\\Work\\", "/Work", "/Work/", "\\Work/"}) {
    EXPECT_EQ(ListFolder(path), (TEntries{File(2, "Shopping")})) << path;
  }
  EXPECT_EQ(ListFolder("/"), ListFolder("\\"));
}

TEST(Listing, UnknownPathsAndMissingFilesListNothing) {
  TPluginNotes notes(kExampleNotes);
  for (const char* path : {"\\work", "\\Nowhere", "\\Work\\Shopping", "", "Work", "\\\\Work", "\\Work\\\\"}) {
    EXPECT_EQ(ListFolder(path), std::nullopt) << path;
  }
  PointPluginAt(UniqueTempPath());
  EXPECT_EQ(ListFolder("\\"), std::nullopt);
  PointPluginAt("");
  EXPECT_EQ(ListFolder("\\"), std::nullopt);
  TPluginNotes headerOnly("Opera Hotlist version 2.0\n\n");
  EXPECT_EQ(ListFolder("\\"), std::nullopt);
}

// Sibling folders of one name are both reachable: the second is "A (2)".
TEST(Listing, NestedEmptyAndSiblingFolders) {
  TPluginNotes notes(NotesFile(FolderEntry("A") + FolderEntry("B") + NoteEntry("deep", 5) + kFolderEnd +
                               FolderEntry("Empty") + kFolderEnd + NoteEntry("in A", 6) + kFolderEnd +
                               FolderEntry("A") + NoteEntry("second A", 7) + kFolderEnd +
                               NoteEntry("root", 8)));
  EXPECT_EQ(ListFolder("\\"), (TEntries{Dir("A"), Dir("A (2)"), File(8, "root")}));
  EXPECT_EQ(ListFolder("\\A"), (TEntries{Dir("B"), Dir("Empty"), File(6, "in A")}));
  EXPECT_EQ(ListFolder("\\A (2)"), (TEntries{File(7, "second A")}));
  EXPECT_EQ(ListFolder("\\A\\B"), (TEntries{File(5, "deep")}));
  EXPECT_EQ(ListFolder("\\A\\Empty"), std::nullopt);
}

TEST(Listing, SeparatorsAndOtherEntryKindsAreNeverListed) {
  const std::string separator = "#SEPERATOR\n\tID=90\n\n";
  const std::string link = "#URL\n\tID=91\n\tNAME=a link\n\n";
  const std::string contact = "#CONTACT\n\tID=92\n\tNAME=someone\n\n";
  TPluginNotes notes(NotesFile(separator + NoteEntry("first", 1) + link + FolderEntry("F") + separator +
                               contact + NoteEntry("inside", 2) + link + kFolderEnd + contact +
                               separator + NoteEntry("last", 3)));
  EXPECT_EQ(ListFolder("\\"), (TEntries{File(1, "first"), Dir("F"), File(3, "last")}));
  EXPECT_EQ(ListFolder("\\F"), (TEntries{File(2, "inside")}));
}

// The entry right after the "-" that closes a subfolder, with no empty line
// between, belongs to the folder around it and is listed.
TEST(Listing, EntryRightAfterASubfolderEndIsListed) {
  TPluginNotes notes(NotesFile(FolderEntry("Outer") + FolderEntry("Sub") + NoteEntry("in sub", 1) +
                               "-\n" + NoteEntry("after sub", 2) + FolderEntry("Sub2") + "-\n" + "-\n" +
                               NoteEntry("root", 3)));
  EXPECT_EQ(ListFolder("\\Outer"), (TEntries{Dir("Sub"), File(2, "after sub"), Dir("Sub2")}));
  EXPECT_EQ(ListFolder("\\"), (TEntries{Dir("Outer"), File(3, "root")}));
}

// Folder names get the replacements of note names: a ":" or "\" in one is
// no separator, and every folder after it lists normally.
TEST(Listing, FoldersWithOddNames) {
  TPluginNotes notes(NotesFile(FolderEntry("Work") + FolderEntry("a:b") + NoteEntry("x", 1) + kFolderEnd +
                               FolderEntry("c\\d") + NoteEntry("y", 2) + kFolderEnd + FolderEntry("t\\") +
                               NoteEntry("z", 5) + kFolderEnd + NoteEntry("in Work", 3) + kFolderEnd +
                               FolderEntry("Later") + NoteEntry("z", 4) + kFolderEnd));
  EXPECT_EQ(ListFolder("\\"), (TEntries{Dir("Work"), Dir("Later")}));
  EXPECT_EQ(ListFolder("\\Work"), (TEntries{Dir("a_b"), Dir("c_d"), Dir("t_"), File(3, "in Work")}));
  EXPECT_EQ(ListFolder("\\Work\\a_b"), (TEntries{File(1, "x")}));
  EXPECT_EQ(ListFolder("\\Work\\c_d"), (TEntries{File(2, "y")}));
  EXPECT_EQ(ListFolder("\\Work\\t_\\"), (TEntries{File(5, "z")}));
  EXPECT_EQ(ListFolder("\\Later"), (TEntries{File(4, "z")}));
}

TEST(Listing, NullArgumentsAndUnknownHandlesAreRefused) {
  TPluginNotes notes(kExampleNotes);
  TFindData record;
  EXPECT_EQ(FsFindFirst(nullptr, &record), kNoListing);
  char root[] = "\\";
  EXPECT_EQ(FsFindFirst(root, nullptr), kNoListing);
  EXPECT_EQ(FsFindNext(nullptr, nullptr), kNoMoreEntries);
  EXPECT_EQ(FsFindNext(reinterpret_cast<HANDLE>(12345), &record), kNoMoreEntries);
  EXPECT_EQ(FsFindClose(reinterpret_cast<HANDLE>(12345)), 0);
  HANDLE listing = FsFindFirst(root, &record);
  ASSERT_NE(listing, kNoListing);
  EXPECT_EQ(FsFindNext(listing, nullptr), kNoMoreEntries);
  FsFindClose(listing);
  EXPECT_EQ(FsFindNext(listing, &record), kNoMoreEntries);  // closed
  EXPECT_FALSE(FilesLeftOpen());
}

// Three levels, folders and notes mixed, a name used twice.
const std::string kThreeLevels = NotesFile(
    FolderEntry("One", 1) + NoteEntry("a", 2) + FolderEntry("Two", 3) + NoteEntry("b", 4) +
    FolderEntry("Three", 5) + NoteEntry("c", 6) + NoteEntry("c", 7) + kFolderEnd + NoteEntry("d", 8) +
    kFolderEnd + FolderEntry("Two", 9) + kFolderEnd + NoteEntry("e", 10) + kFolderEnd + NoteEntry("f", 11) +
    FolderEntry("Four", 12) + NoteEntry("g", 13) + kFolderEnd + NoteEntry("h", 14));

// Every path below `folder` (which ends in a separator), each subfolder
// listed from inside the listing of its parent.
void ListNested(const std::string& folder, std::vector<std::string>& paths) {
  std::string argument = folder;
  TFindData record;
  HANDLE listing = FsFindFirst(argument.data(), &record);
  if (listing == kNoListing) return;
  do {
    paths.push_back(folder + record.cFileName);
    if (record.dwFileAttributes & kDirectoryAttribute) ListNested(paths.back() + "\\", paths);
  } while (FsFindNext(listing, &record) == kEntryFilled);
  FsFindClose(listing);
}

TEST(Listing, NestedListingsGiveTheWholeTree) {
  TPluginNotes notes(kThreeLevels);
  std::vector<std::string> nested;
  ListNested("\\", nested);
  TTreePaths tree = ListTree(false);
  std::multiset<std::string> folderByFolder(tree.folders.begin(), tree.folders.end());
  folderByFolder.insert(tree.notes.begin(), tree.notes.end());
  EXPECT_EQ(std::multiset<std::string>(nested.begin(), nested.end()), folderByFolder);
  EXPECT_EQ(nested, (std::vector<std::string>{
                        "\\One", "\\One\\a", "\\One\\Two", "\\One\\Two\\b", "\\One\\Two\\Three",
                        "\\One\\Two\\Three\\c", "\\One\\Two\\Three\\c (2)", "\\One\\Two\\d", "\\One\\Two (2)",
                        "\\One\\e", "\\f", "\\Four", "\\Four\\g", "\\h"}));
  EXPECT_FALSE(FilesLeftOpen());
}

// A host that lists each subfolder from inside its parent's listing keeps a
// listing open for every level: 10,000 levels, each with a note, give every
// note. The listings are kept on a stack of their own, not in recursion.
TEST(Listing, TenThousandLevelsListedInsideEachOther) {
  constexpr int kLevels = 10000;
  std::string entries;
  for (int level = 0; level < kLevels; ++level) entries += FolderEntry("F", 2 * level + 1) + NoteEntry("n", 2 * level + 2);
  for (int level = 0; level < kLevels; ++level) entries += kFolderEnd;
  TPluginNotes notes(NotesFile(entries));
  struct TOpenListing {
    HANDLE handle;
    std::string folder;  // ends in a separator
  };
  std::vector<TOpenListing> open;
  std::size_t notesSeen = 0, mostOpen = 0;
  TFindData record;
  auto enter = [&](std::string folder) {
    HANDLE handle = FsFindFirst(folder.data(), &record);
    if (handle == kNoListing) return false;
    open.push_back({handle, folder});
    mostOpen = std::max(mostOpen, open.size());
    return true;
  };
  bool filled = enter("\\");
  while (!open.empty()) {
    if (!filled) {
      FsFindClose(open.back().handle);
      open.pop_back();
    } else if (record.dwFileAttributes & kDirectoryAttribute) {
      if (enter(open.back().folder + record.cFileName + "\\")) continue;
    } else {
      ++notesSeen;
    }
    filled = !open.empty() && FsFindNext(open.back().handle, &record) == kEntryFilled;
  }
  EXPECT_EQ(notesSeen, static_cast<std::size_t>(kLevels));
  EXPECT_EQ(mostOpen, static_cast<std::size_t>(kLevels) + 1);  // the root and every level
}

// At the most listings a host may keep open, a new one fails as an empty
// folder does, and every open one goes on.
TEST(Listing, ListingsBeyondTheMostFailAndEndNoOther) {
  TPluginNotes notes(kExampleNotes);
  std::vector<HANDLE> open;
  TFindData record;
  char root[] = "\\";
  for (std::size_t count = 0; count < kMostOpenListings; ++count) {
    open.push_back(FsFindFirst(root, &record));
    ASSERT_NE(open.back(), kNoListing) << count;
  }
  platform::SetLastErrorCode(0);
  EXPECT_EQ(FsFindFirst(root, &record), kNoListing);
  EXPECT_EQ(platform::LastErrorCode(), kErrorNoMoreFiles);
  for (HANDLE handle : {open.front(), open.back()}) {
    ASSERT_EQ(FsFindNext(handle, &record), kEntryFilled);
    EXPECT_STREQ(record.cFileName, "Call the bank");
  }
  for (HANDLE handle : open) FsFindClose(handle);
  EXPECT_NE(FsFindFirst(root, &record), kNoListing);
}

// Two listings, started through both sets and stepped in turn through either,
// each give their own folder.
TEST(Listing, InterleavedListingsKeepTheirOwnPlace) {
  TPluginNotes notes(kThreeLevels);
  TFindData ansi;
  TFindDataW wide;
  char root[] = "\\";
  auto two = HostWide("\\One\\Two\\");
  HANDLE rootListing = FsFindFirst(root, &ansi);
  HANDLE twoListing = FsFindFirstW(two.data(), &wide);
  ASSERT_NE(rootListing, kNoListing);
  ASSERT_NE(twoListing, kNoListing);
  EXPECT_NE(rootListing, twoListing);
  std::vector<std::string> rootNames{ansi.cFileName}, twoNames{Utf8Of(wide.cFileName)};
  for (bool more = true; more;) {
    bool rootMore = FsFindNextW(rootListing, &wide) == kEntryFilled;
    if (rootMore) rootNames.push_back(Utf8Of(wide.cFileName));
    bool twoMore = FsFindNext(twoListing, &ansi) == kEntryFilled;
    if (twoMore) twoNames.push_back(ansi.cFileName);
    more = rootMore || twoMore;
  }
  FsFindClose(twoListing);
  FsFindClose(rootListing);
  EXPECT_EQ(rootNames, (std::vector<std::string>{"One", "f", "Four", "h"}));
  EXPECT_EQ(twoNames, (std::vector<std::string>{"b", "Three", "d"}));
}

// A listing holds no file open: the browser may save its notes meanwhile,
// and the listing goes on with the tree it started on.
TEST(Listing, OpenListingLeavesTheNotesFileFree) {
  TPluginNotes notes(kExampleNotes);
  TFindData record;
  char root[] = "\\";
  HANDLE handle = FsFindFirst(root, &record);
  ASSERT_NE(handle, kNoListing);
  EXPECT_FALSE(FilesLeftOpen());
  EXPECT_TRUE(std::ofstream(notes.file.path, std::ios::binary | std::ios::trunc).is_open());
  ASSERT_EQ(FsFindNext(handle, &record), kEntryFilled);
  EXPECT_STREQ(record.cFileName, "Call the bank");
  FsFindClose(handle);
  EXPECT_EQ(ListFolder("\\"), std::nullopt);  // the emptied file
}

// The trees the plugin holds, the notes file's current one and those of
// the open listings, each once: the number of entries of each.
std::multiset<std::size_t> TreesHeld() {
  TPluginState& state = PluginState();
  std::lock_guard lock(state.lock);
  std::set<const TNotesModel*> trees;
  if (state.notes.model) trees.insert(state.notes.model.get());
  for (const auto& [handle, listing] : state.listings.open) trees.insert(listing.model.get());
  std::multiset<std::size_t> entries;
  for (const TNotesModel* tree : trees) entries.insert(tree->entries.size());
  return entries;
}

// Version `version` of a notes file: the folder Work, a note of its own, and a
// big folder. Each version is one byte longer than the one before.
std::string VersionOfNotes(int version) {
  std::string big = FolderEntry("Big", 2);
  for (int note = 0; note < 300; ++note) big += NoteEntry("Note " + std::to_string(note), 100 + note);
  return NotesFile(FolderEntry("Work", 1) + NoteEntry("Shopping", 3) + kFolderEnd +
                   NoteEntry("Version " + std::string(static_cast<std::size_t>(version) + 1, 'v'), 4) + big +
                   kFolderEnd);
}

// A host may leave listings open while the notes file changes under them:
// 20 listings of the root, each started after a change of the file, and two
// more on the first version (the root again, and Work). They hold one whole
// tree, the file's current one, and of every older one only the folders they
// list, one copy for both listings of the first version's root; and each
// goes on, through either set, with its folder as it was when it started.
TEST(Listing, ListingsLeftOpenAcrossChangesHoldOneTree) {
  constexpr int kVersions = 20;
  TPluginNotes notes(VersionOfNotes(0));
  struct TOpen {
    HANDLE handle;
    bool unicode;
    std::vector<std::string> names;
  };
  std::vector<TOpen> open;
  auto start = [&](const std::string& path, bool unicode) {
    TFindData ansi;
    TFindDataW wide;
    std::basic_string<TWideChar> widePath = HostWide(path);
    std::string ansiPath = path;
    HANDLE handle = unicode ? FsFindFirstW(widePath.data(), &wide) : FsFindFirst(ansiPath.data(), &ansi);
    ASSERT_NE(handle, kNoListing) << path;
    open.push_back({handle, unicode, {unicode ? Utf8Of(wide.cFileName) : std::string(ansi.cFileName)}});
  };
  for (int version = 0; version < kVersions; ++version) {
    if (version > 0) std::ofstream(notes.file.path, std::ios::binary | std::ios::trunc) << VersionOfNotes(version);
    start("\\", version % 2 == 1);
    if (version == 0) {
      start("\\", true);
      start("\\Work", false);
    }
  }
  const std::size_t wholeTree = 1 + 2 + 1 + 1 + 300, rootAlone = 1 + 3, workAlone = 1 + 1;
  std::multiset<std::size_t> held{wholeTree, workAlone};
  for (int version = 0; version + 1 < kVersions; ++version) held.insert(rootAlone);
  EXPECT_EQ(TreesHeld(), held);

  for (TOpen& listing : open) {  // each through the other set than it started in
    TFindData ansi;
    TFindDataW wide;
    while (listing.unicode ? FsFindNext(listing.handle, &ansi) == kEntryFilled
                           : FsFindNextW(listing.handle, &wide) == kEntryFilled)
      listing.names.push_back(listing.unicode ? std::string(ansi.cFileName) : Utf8Of(wide.cFileName));
  }
  for (std::size_t at = 0; at < open.size(); ++at) {
    int version = at < 3 ? 0 : static_cast<int>(at) - 2;
    std::vector<std::string> expected{"Work", "Version " + std::string(static_cast<std::size_t>(version) + 1, 'v'),
                                      "Big"};
    if (at == 2) expected = {"Shopping"};
    EXPECT_EQ(open[at].names, expected) << "listing " << at;
    FsFindClose(open[at].handle);
  }
  EXPECT_EQ(TreesHeld(), std::multiset<std::size_t>{wholeTree});
}

// In code page 932 the second byte of Ы and of ソ is that of "\". Such a
// folder, its subfolder and its note are still listed and opened by the
// names the listing shows.
TEST(Listing, DoubleByteNamesEndingInTheBackslashByte) {
  REQUIRE_CODE_PAGE(932);
  TPluginNotes notes(NotesFile(FolderEntry("\xD0\xAB") + FolderEntry("\xE3\x82\xBD") + NoteEntry("deep", 1) +
                               kFolderEnd + NoteEntry("n \xE3\x82\xBD", 2) + kFolderEnd));
  const std::string yeru = "\x84\x5C", so = "\x83\x5C";
  EXPECT_EQ(ListFolder("\\"), (TEntries{Dir(yeru)}));
  EXPECT_EQ(ListFolder("\\" + yeru), (TEntries{Dir(so), File(2, "n " + so)}));
  EXPECT_EQ(ListFolder("\\" + yeru + "\\" + so), (TEntries{File(1, "deep")}));
  EXPECT_EQ(ListFolder("\\" + yeru + "\\" + so + "\\"), (TEntries{File(1, "deep")}));
  EXPECT_EQ(Download("\\" + yeru + "\\n " + so), "n " + so + "\r\n");
}

}  // namespace
