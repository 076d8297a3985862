// Folder listing through FsFindFirst, FsFindNext and FsFindClose.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "VELNOR_WFX/plugin_state.h"
#include "tests/plugin_fixture.h"

namespace {

using Entries = std::vector<TListedEntry>;

TEST(Listing, ExampleFile) {
  TPluginNotes notes(kExampleNotes);
  EXPECT_EQ(ListFolder("\\"), (Entries{Dir("Work"), File(3, "Call the bank")}));
  EXPECT_EQ(ListFolder("\\Work"), (Entries{File(2, "Shopping")}));
}

TEST(Listing, UnknownPathsAndMissingFilesListNothing) {
  TPluginNotes notes(kExampleNotes);
  for (const char* path : {"\\work", "\\Work\\", "\\Nowhere", "\\Work\\Shopping", ""}) {
    EXPECT_EQ(ListFolder(path), std::nullopt) << path;
  }
  UseNotesFile(UniqueTempPath());
  EXPECT_EQ(ListFolder("\\"), std::nullopt);
  UseNotesFile("");
  EXPECT_EQ(ListFolder("\\"), std::nullopt);
  TPluginNotes headerOnly("Opera Hotlist version 2.0\n\n");
  EXPECT_EQ(ListFolder("\\"), std::nullopt);
}

TEST(Listing, NestedEmptyAndSiblingFolders) {
  TPluginNotes notes(NotesFile(FolderEntry("A") + FolderEntry("B") + NoteEntry("deep", 5) + kFolderEnd +
                               FolderEntry("Empty") + kFolderEnd + NoteEntry("in A", 6) + kFolderEnd +
                               FolderEntry("A") + NoteEntry("second A", 7) + kFolderEnd +
                               NoteEntry("root", 8)));
  EXPECT_EQ(ListFolder("\\"), (Entries{Dir("A"), Dir("A"), File(8, "root")}));
  EXPECT_EQ(ListFolder("\\A"), (Entries{Dir("B"), Dir("Empty"), File(6, "in A")}));  // the first A
  EXPECT_EQ(ListFolder("\\A\\B"), (Entries{File(5, "deep")}));
  EXPECT_EQ(ListFolder("\\A\\Empty"), std::nullopt);
  EXPECT_EQ(Walk.CurrentPath, "\\A");  // a failed listing stands in the empty folder's parent
}

TEST(Listing, SeparatorsAndOtherEntryKindsAreNeverListed) {
  const std::string separator = "#SEPERATOR\n\tID=90\n\n";
  const std::string link = "#URL\n\tID=91\n\tNAME=a link\n\n";
  const std::string contact = "#CONTACT\n\tID=92\n\tNAME=someone\n\n";
  TPluginNotes notes(NotesFile(separator + NoteEntry("first", 1) + link + FolderEntry("F") + separator +
                               contact + NoteEntry("inside", 2) + link + kFolderEnd + contact +
                               separator + NoteEntry("last", 3)));
  EXPECT_EQ(ListFolder("\\"), (Entries{File(1, "first"), Dir("F"), File(3, "last")}));
  EXPECT_EQ(ListFolder("\\F"), (Entries{File(2, "inside")}));
}

// The entry right after the "-" that closes a returned subfolder, with no
// empty line between, belongs to the listed folder and is listed.
TEST(Listing, EntryRightAfterASubfolderEndIsListed) {
  TPluginNotes notes(NotesFile(FolderEntry("Outer") + FolderEntry("Sub") + NoteEntry("in sub", 1) +
                               "-\n" + NoteEntry("after sub", 2) + FolderEntry("Sub2") + "-\n" + "-\n" +
                               NoteEntry("root", 3)));
  EXPECT_EQ(ListFolder("\\Outer"), (Entries{Dir("Sub"), File(2, "after sub"), Dir("Sub2")}));
  EXPECT_EQ(ListFolder("\\"), (Entries{Dir("Outer"), File(3, "root")}));
}

// Folder names holding ":" or "\" no longer derail the rest of the file.
TEST(Listing, FoldersAfterOddNamesListNormally) {
  TPluginNotes notes(NotesFile(FolderEntry("Work") + FolderEntry("a:b") + NoteEntry("x", 1) + kFolderEnd +
                               FolderEntry("c\\d") + NoteEntry("y", 2) + kFolderEnd +
                               NoteEntry("in Work", 3) + kFolderEnd + FolderEntry("Later") +
                               NoteEntry("z", 4) + kFolderEnd));
  EXPECT_EQ(ListFolder("\\"), (Entries{Dir("Work"), Dir("Later")}));
  EXPECT_EQ(ListFolder("\\Work"), (Entries{Dir("a:b"), Dir("c\\d"), File(3, "in Work")}));
  EXPECT_EQ(ListFolder("\\Work\\a:b"), (Entries{File(1, "x")}));
  EXPECT_EQ(ListFolder("\\Work\\c\\d"), (Entries{File(2, "y")}));
  EXPECT_EQ(ListFolder("\\Later"), (Entries{File(4, "z")}));
}

TEST(Listing, EmptyNamedFolderUnderTheRoot) {
  TPluginNotes notes(NotesFile(FolderEntry("") + NoteEntry("inside", 1) + FolderEntry("Sub") + kFolderEnd +
                               kFolderEnd + NoteEntry("root", 2)));
  EXPECT_EQ(ListFolder("\\"), (Entries{Dir(""), File(2, "root")}));
}

// A long folder name is shown cut to 259 bytes, and the cut name opens it.
TEST(Listing, LongFolderNameOpensByItsShownName) {
  std::string longName(300, 'L');
  TPluginNotes notes(NotesFile(FolderEntry(longName) + NoteEntry("inside", 1) + kFolderEnd +
                               NoteEntry(std::string(300, 'n'), 2)));
  std::string shown(259, 'L');
  EXPECT_EQ(ListFolder("\\"), (Entries{Dir(shown), File(2, std::string(259, 'n'))}));
  EXPECT_EQ(ListFolder("\\" + shown), (Entries{File(1, "inside")}));
  EXPECT_EQ(ListFolder("\\" + longName), std::nullopt);
}

TEST(Listing, StateBetweenCalls) {
  TPluginNotes notes(kExampleNotes);
  TFindData record;
  char root[] = "\\";
  HANDLE handle = FsFindFirst(root, &record);
  ASSERT_NE(handle, kNoListing);
  EXPECT_EQ(Walk.CurrentPath, "\\Work");  // the walk stands inside the folder it returned
  EXPECT_EQ(Walk.FolderDepth, Walk.ListingDepth + 1);
  ASSERT_EQ(FsFindNext(handle, &record), kEntryFilled);
  EXPECT_STREQ(record.cFileName, "Call the bank");
  EXPECT_EQ(Walk.CurrentPath, "\\");
  EXPECT_EQ(Walk.FolderDepth, Walk.ListingDepth);
  EXPECT_EQ(Walk.CurrentLine, "");
  EXPECT_EQ(FsFindNext(handle, &record), kNoMoreEntries);
  EXPECT_TRUE(NotesFileIsOpen());  // until FsFindClose
  EXPECT_EQ(FsFindClose(handle), 0);
  EXPECT_FALSE(NotesFileIsOpen());
  EXPECT_EQ(Walk.FolderDepth, 0);
  EXPECT_EQ(Walk.CurrentPath, "\\");
}

// A malformed entry ends the listing for good, though entries follow it.
TEST(Listing, MalformedNumberEndsTheListing) {
  for (std::string bad : {"#NOTE\n\tID=seven\n\tNAME=bad\n\n", "#FOLDER\n\tID=1\n\tCREATED=x\n\tNAME=F\n\n-\n\n"}) {
    TPluginNotes notes(NotesFile(NoteEntry("fine", 1) + bad + NoteEntry("after", 2)));
    EXPECT_EQ(ListFolder("\\"), (Entries{File(1, "fine")})) << bad;  // asks once more past the end
  }
  TPluginNotes badFolder(NotesFile("#FOLDER\n\tID=\n\tNAME=F\n\n-\n"));
  EXPECT_EQ(ListFolder("\\"), std::nullopt);
}

TEST(Listing, NullArgumentsAreRefused) {
  TPluginNotes notes(kExampleNotes);
  TFindData record;
  EXPECT_EQ(FsFindFirst(nullptr, &record), kNoListing);
  char root[] = "\\";
  EXPECT_EQ(FsFindFirst(root, nullptr), kNoListing);
  EXPECT_FALSE(NotesFileIsOpen());
  EXPECT_EQ(FsFindNext(nullptr, nullptr), kNoMoreEntries);
}

// Every note of the sample file appears in exactly one listing.
TEST(Listing, EveryNoteOfTheSampleFileIsListedOnce) {
  UseNotesFile(DataFile("notes-cjk.adr"));
  std::multiset<std::uint32_t> listedIds;
  std::vector<std::string> folders{"\\"};
  while (!folders.empty()) {
    std::string folder = folders.back();
    folders.pop_back();
    auto entries = ListFolder(folder);
    for (const auto& entry : entries.value_or(Entries{})) {
      if (entry.folder) {
        folders.push_back(folder + (folder == "\\" ? "" : "\\") + entry.name);
      } else {
        listedIds.insert(entry.size);
      }
    }
  }
  ResetPluginState();
  EXPECT_EQ(listedIds.size(), 176u);
  for (std::uint32_t id : listedIds) EXPECT_EQ(listedIds.count(id), 1u) << id;
}

}  // namespace

namespace {

// While a listing is open, other programs may read the notes file but not
// write it; once it is closed, they may.
TEST(Listing, OpenListingSharesTheFileWithReadersOnly) {
  TPluginNotes notes(kExampleNotes);
  TFindData record;
  char root[] = "\\";
  HANDLE handle = FsFindFirst(root, &record);
  ASSERT_NE(handle, kNoListing);
  EXPECT_TRUE(std::ifstream(notes.file.path).is_open());
#ifdef _WIN32
  EXPECT_FALSE(std::ofstream(notes.file.path, std::ios::app).is_open());
#endif
  FsFindClose(handle);
  EXPECT_TRUE(std::ofstream(notes.file.path, std::ios::app).is_open());
}

}  // namespace

namespace {

// In code page 932 the second byte of Ы and of ソ is that of "\". Such a
// folder, its subfolder and its note are still listed and opened by the
// names the listing shows.
TEST(Listing, DoubleByteNamesEndingInTheBackslashByte) {
  REQUIRE_CODE_PAGE(932);
  TPluginNotes notes(NotesFile(FolderEntry("\xD0\xAB") + FolderEntry("\xE3\x82\xBD") + NoteEntry("deep", 1) +
                               kFolderEnd + NoteEntry("n \xE3\x82\xBD", 2) + kFolderEnd));
  const std::string yeru = "\x84\x5C", so = "\x83\x5C";
  EXPECT_EQ(ListFolder("\\"), (Entries{Dir(yeru)}));
  EXPECT_EQ(ListFolder("\\" + yeru), (Entries{Dir(so), File(2, "n " + so)}));
  EXPECT_EQ(ListFolder("\\" + yeru + "\\" + so), (Entries{File(1, "deep")}));
  TTempFile local("");
  std::string remote = "\\" + yeru + "\\n " + so;
  EXPECT_EQ(FsGetFile(remote.data(), local.path.data(), kCopyOverwrite, nullptr), kFileOk);
  EXPECT_EQ(ReadWholeFile(local.path), "n " + so + "\r\n");
}

}  // namespace

namespace {

// A folder whose name ends in "\" gets a separator before the names inside
// it, as the host joins them, so that all of it can be opened and copied.
TEST(Listing, FolderNameEndingInABackslash) {
  TPluginNotes notes(NotesFile(FolderEntry("t\\") + FolderEntry("sub") + NoteEntry("deep", 1) + kFolderEnd +
                               NoteEntry("z\x02\x02text", 2) + kFolderEnd));
  EXPECT_EQ(ListFolder("\\"), (Entries{Dir("t\\")}));
  EXPECT_EQ(ListFolder("\\t\\"), (Entries{Dir("sub"), File(2, "z")}));
  EXPECT_EQ(ListFolder("\\t\\\\sub"), (Entries{File(1, "deep")}));
  TTempFile local("");
  char remote[] = "\\t\\\\z";
  EXPECT_EQ(FsGetFile(remote, local.path.data(), kCopyOverwrite, nullptr), kFileOk);
  EXPECT_EQ(ReadWholeFile(local.path), "z\r\ntext\r\n");
}

// A note block that runs into a "-" without its empty line takes that line
// as one of its own, in every walk alike: the tree keeps one shape.
TEST(Listing, EndLineInsideANoteBlock) {
  TPluginNotes notes(NotesFile(FolderEntry("F") + "#NOTE\n\tID=1\n\tNAME=a\n-\n\n" + NoteEntry("b", 2) +
                               kFolderEnd + NoteEntry("root", 3)));
  EXPECT_EQ(ListFolder("\\"), (Entries{Dir("F"), File(3, "root")}));
  EXPECT_EQ(ListFolder("\\F"), (Entries{File(1, "a"), File(2, "b")}));
  TTempFile local("");
  for (const char* name : {"\\F\\a", "\\F\\b", "\\root"}) {
    std::string remote = name;
    EXPECT_EQ(FsGetFile(remote.data(), local.path.data(), kCopyOverwrite, nullptr), kFileOk) << name;
  }
}

}  // namespace
