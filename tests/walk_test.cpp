// The walk: folder paths and depth while the notes file is read from the top.
#include "PLUGIN_Main/walk.h"

#include <gtest/gtest.h>

#include "tests/test_files.h"

namespace {

std::string Folder(std::string_view name) { return "#FOLDER\n\tNAME=" + std::string(name) + "\n\n"; }
std::string Note(std::string_view name) { return "#NOTE\n\tNAME=" + std::string(name) + "\n\n"; }
const std::string kEnd = "-\n\n";

struct TWalkTrace {
  std::vector<std::string> paths;  // CurrentPath after every folder line and "-" line
  std::int32_t finalDepth = 0;
};

// Walks a whole file as every tree operation does and records the paths.
TWalkTrace WalkWholeFile(const std::string& entries) {
  TTempFile temp("Opera Hotlist version 2.0\n\n" + entries);
  TWalkState walk;
  walk.NotesFilePath = temp.path;
  TWalkTrace trace;
  EXPECT_TRUE(OpenNotes(walk));
  EXPECT_TRUE(SkipToFirstEntry(walk.NotesFile, walk.CurrentLine));
  while (!AtEndOfFile(walk.NotesFile)) {
    if (walk.CurrentLine == kFolderLine) {
      TOperaNoteDir folder;
      EXPECT_TRUE(EnterFolder(walk, folder));
      trace.paths.push_back(walk.CurrentPath);
    } else if (walk.CurrentLine == kFolderEndLine) {
      LeaveFolder(walk);
      trace.paths.push_back(walk.CurrentPath);
    }
    EXPECT_TRUE(ReadNextLine(walk));
  }
  CloseNotes(walk);
  trace.finalDepth = walk.FolderDepth;
  return trace;
}

using Paths = std::vector<std::string>;

TEST(Walk, NestedFoldersGiveNestedPaths) {
  TWalkTrace trace = WalkWholeFile(Folder("A") + Folder("B") + Folder("C") + Note("n") + kEnd + kEnd +
                                   kEnd + Folder("D") + kEnd);
  EXPECT_EQ(trace.paths, (Paths{"\\A", "\\A\\B", "\\A\\B\\C", "\\A\\B", "\\A", "\\", "\\D", "\\"}));
  EXPECT_EQ(trace.finalDepth, 0);
}

TEST(Walk, EmptyNameUnderTheRootGivesTheRootAgain) {
  TWalkTrace trace = WalkWholeFile(Folder("") + Folder("x") + kEnd + kEnd);
  EXPECT_EQ(trace.paths, (Paths{"\\", "\\x", "\\", "\\"}));
}

// Leaving a folder restores its parent's path whatever its name holds; the
// old rule cut the path at its last ":" or "\" and lost the way back.
TEST(Walk, LeavingRestoresTheParentPathExactly) {
  TWalkTrace colon = WalkWholeFile(Folder("Work") + Folder("a:b") + kEnd + Folder("c") + kEnd + kEnd +
                                   Folder("d") + kEnd);
  EXPECT_EQ(colon.paths,
            (Paths{"\\Work", "\\Work\\a:b", "\\Work", "\\Work\\c", "\\Work", "\\", "\\d", "\\"}));
  TWalkTrace endsInColon = WalkWholeFile(Folder("a:") + kEnd + Folder("b") + kEnd);
  EXPECT_EQ(endsInColon.paths, (Paths{"\\a:", "\\", "\\b", "\\"}));
  TWalkTrace backslash = WalkWholeFile(Folder("a\\b") + Folder("c") + kEnd + kEnd + Folder("d") + kEnd);
  EXPECT_EQ(backslash.paths, (Paths{"\\a\\b", "\\a\\b\\c", "\\a\\b", "\\", "\\d", "\\"}));
}

TEST(Walk, MoreEndLinesThanFoldersStayAtTheRoot) {
  TWalkTrace trace = WalkWholeFile(Folder("A") + kEnd + kEnd + Folder("B") + kEnd);
  EXPECT_EQ(trace.paths, (Paths{"\\A", "\\", "\\", "\\B", "\\"}));
  EXPECT_EQ(trace.finalDepth, -1);
}

// In code page 932 the second byte of ソ is that of "\": the folder's path
// must still get a separator before its subfolder's name.
TEST(Walk, TrailByteIsNotASeparator) {
  REQUIRE_CODE_PAGE(932);
  TWalkTrace trace = WalkWholeFile(Folder("\xE3\x82\xBD") + Folder("x") + kEnd + kEnd);
  EXPECT_EQ(trace.paths, (Paths{"\\\x83\x5C", "\\\x83\x5C\\x", "\\\x83\x5C", "\\"}));
}

TEST(Walk, OpenNotesNeedsAnExistingFile) {
  TWalkState walk;
  EXPECT_FALSE(OpenNotes(walk));  // no path set
  walk.NotesFilePath = UniqueTempPath();
  EXPECT_FALSE(OpenNotes(walk));
  TTempFile temp(kExampleNotes);
  walk.NotesFilePath = temp.path;
  ASSERT_TRUE(OpenNotes(walk));
  ASSERT_TRUE(ReadNextLine(walk));
  ASSERT_TRUE(OpenNotes(walk));  // reopening starts again at the top
  ASSERT_TRUE(ReadNextLine(walk));
  EXPECT_EQ(walk.CurrentLine, "Opera Hotlist version 2.0");
  CloseNotes(walk);
  CloseNotes(walk);
  EXPECT_FALSE(IsTextFileOpen(walk.NotesFile));
}

}  // namespace
