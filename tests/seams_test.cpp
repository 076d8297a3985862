// The notes file is read in blocks; what is read must not depend on where
// the blocks end. Every file of the tests, read at block sizes that put a
// seam at every byte somewhere, gives the tree, the note texts and the sizes
// of their copies that one block holding the whole file gives; and a file with an entry's line ending
// right at the end of a default block loses nothing.
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

#include "PLUGIN_Main/notes_model.h"
#include "VELNOR_WFX/plugin_state.h"
#include "platform/test_hooks.h"
#include "tag_types/text_file.h"
#include "tests/plugin_fixture.h"

namespace {

// The block size of every reader for one test; the default again after it.
struct TBlockSizeScope {
  explicit TBlockSizeScope(std::size_t size) { platform::SetTextBlockSize(size); }
  ~TBlockSizeScope() { platform::SetTextBlockSize(0); }
  TBlockSizeScope(const TBlockSizeScope&) = delete;
  TBlockSizeScope& operator=(const TBlockSizeScope&) = delete;
};

const std::vector<std::size_t> kBlockSizes{1, 2, 3, 4, 5, 6, 7, 64, 4096, kTextFileBlockSize};

struct TBuiltModel {
  bool read = false;
  std::vector<TModelEntry> entries;
  std::string texts;
  std::vector<std::uint32_t> children, folderStarts;
  bool operator==(const TBuiltModel&) const = default;
};

TBuiltModel ModelOf(const std::string& path, std::size_t blockSize) {
  platform::TFile file = platform::OpenFileForReading(path);
  TNotesModel model;
  TBuiltModel built;
  built.read = IsOpen(file) && BuildNotesModel(BlocksOfFile(file.handle, blockSize), model);
  built.entries.assign(model.entries.begin(), model.entries.end());
  built.texts.assign(model.texts.begin(), model.texts.end());
  built.children = std::move(model.children);
  built.folderStarts = std::move(model.folderStarts);
  return built;
}

// What a host sees: every folder and note by its path, and each note's text
// as a download through the Unicode entry points writes it and its size as
// a listing shows it with size=bytes.
struct TSeen {
  std::vector<std::string> folders;
  std::map<std::string, std::string> notes;
  std::map<std::string, std::uint64_t> sizes;
  bool operator==(const TSeen&) const = default;
};

TSeen SeenThroughTheHost(const std::string& path) {
  PutSettingsInForce({.notesPath = path, .noteExtension = u".txt", .size = TSizeField::Bytes});
  TTreePaths tree = ListTree(true);
  TSeen seen{tree.folders, {}, {}};
  for (std::size_t i = 0; i < tree.notes.size(); ++i) {
    seen.notes[tree.notes[i]] = Download(tree.notes[i], true).value_or("(failed)");
    seen.sizes[tree.notes[i]] = tree.noteSizes[i];
  }
  PointPluginAtNothing();
  return seen;
}

TEST(Seams, EveryBlockSizeReadsTheSameTreeAndTexts) {
  for (const std::string& path : NotesFilesOfTheTests()) {
    TBuiltModel whole = ModelOf(path, kTextFileBlockSize);
    ASSERT_TRUE(whole.read) << path;
    ASSERT_GT(whole.entries.size(), 1u) << path;
    TSeen seenWhole = SeenThroughTheHost(path);
    for (const auto& [note, text] : seenWhole.notes) EXPECT_EQ(seenWhole.sizes[note], text.size()) << path << note;
    for (std::size_t blockSize : kBlockSizes) {
      EXPECT_EQ(ModelOf(path, blockSize), whole) << path << " in blocks of " << blockSize;
      TBlockSizeScope scope(blockSize);
      EXPECT_EQ(SeenThroughTheHost(path), seenWhole) << path << " in blocks of " << blockSize;
    }
  }
}

// --- A line that ends where a block ends ---

const std::string kHeader = NotesFile("");

// A note whose entry makes `before` plus it `length` bytes long.
std::string PaddingNote(std::size_t before, std::size_t length, int id) {
  std::size_t emptyEntry = NoteEntry("", id).size();
  return NoteEntry(std::string(length - before - emptyEntry, 'p'), id);
}

struct TSeamCase {
  const char* name;
  std::string start;   // what stands before the padding
  std::string atSeam;  // after the padding: its last byte is the block's last
  std::string rest;
  TTreePaths expected;  // the padding notes left out
};

// A block's worth of padding follows, so that reading the next block
// overwrites every byte of the one before.
std::string SeamFile(const TSeamCase& seam) {
  std::string before = kHeader + seam.start;
  std::string bytes = before + PaddingNote(before.size(), kTextFileBlockSize - seam.atSeam.size(), 90) + seam.atSeam + seam.rest;
  return bytes + PaddingNote(0, kTextFileBlockSize, 91);
}

std::vector<TSeamCase> SeamCases() {
  return {
      {"note line", "", "#NOTE\n", "\tID=2\n\tNAME=Seam note\n\n", {{}, {"\\Seam note.txt"}, {}}},
      {"folder line", "", "#FOLDER\n", "\tID=2\n\tNAME=Seam folder\n\n" + NoteEntry("Inside", 3) + kFolderEnd + NoteEntry("After", 4),
       {{"\\Seam folder"}, {"\\After.txt", "\\Seam folder\\Inside.txt"}, {}}},
      {"folder end", FolderEntry("Folder", 1), "-\n", "\n" + NoteEntry("After", 3),
       {{"\\Folder"}, {"\\After.txt"}, {}}},
      {"field line", "", "#NOTE\n\tID=2\n\tNAME=Field seam\x02\x02text\n", "\tURL=https://example.org/\n\n" + NoteEntry("Next", 3),
       {{}, {"\\Next.txt", "\\Field seam.txt"}, {}}},
  };
}

// The tree without the padding note, in order.
TTreePaths WithoutPadding(TTreePaths tree) {
  std::erase_if(tree.notes, [](const std::string& note) { return note.find("\\ppp") != std::string::npos; });
  std::sort(tree.notes.begin(), tree.notes.end());
  std::sort(tree.folders.begin(), tree.folders.end());
  return tree;
}

TEST(Seams, LineEndingAtTheEndOfADefaultBlock) {
  for (const TSeamCase& seam : SeamCases()) {
    std::string bytes = SeamFile(seam);
    std::size_t seamAt = bytes.find(seam.atSeam, kHeader.size() + seam.start.size() + 1000);
    ASSERT_EQ(seamAt + seam.atSeam.size(), kTextFileBlockSize) << seam.name;
    TPluginNotes notes(bytes, u".txt");
    TTreePaths expected = seam.expected;
    std::sort(expected.notes.begin(), expected.notes.end());
    for (bool unicode : {false, true}) {
      TTreePaths tree = WithoutPadding(ListTree(unicode));
      EXPECT_EQ(tree.folders, expected.folders) << seam.name;
      EXPECT_EQ(tree.notes, expected.notes) << seam.name;
      for (const std::string& note : tree.notes) EXPECT_NE(Download(note, unicode), std::nullopt) << seam.name << note;
    }
  }
}

// The note of the field case, whose NAME line ends at the seam, has its whole
// text and its address.
TEST(Seams, FieldLineEndingAtTheEndOfADefaultBlockKeepsItsValue) {
  TPluginNotes notes(SeamFile(SeamCases()[3]), u".txt");
  EXPECT_EQ(Download("\\Field seam.txt"), "Field seam\r\ntext\r\n");
  char remote[] = "\\Field seam.txt";
  char url[64] = "";
  EXPECT_EQ(FsContentGetValue(remote, 0, 0, url, sizeof url, 0), kFieldTypeText);
  EXPECT_STREQ(url, "https://example.org/");
}

}  // namespace
