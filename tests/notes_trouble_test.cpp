// A notes file that cannot be found or read is explained once, at the root.
#include <gtest/gtest.h>

#include <filesystem>

#include "VELNOR_WFX/plugin_state.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "tag_types/utf.h"
#include "tests/plugin_fixture.h"

namespace {

// Lists the root once, through one set of entry points, and returns the texts of the boxes shown.
// Boxes left from earlier calls are taken and dropped first, so they don't count towards this
// listing.
std::vector<std::string> RootBoxes(bool unicode = false) {
  platform::TakeRecordedMessageBoxes();
  if (unicode) ListFolderW("/");
  else ListFolder("\\");
  std::vector<std::string> texts;
  for (const platform::TMessageBox& box : platform::TakeRecordedMessageBoxes()) {
    EXPECT_EQ(box.caption, u"Velnor");
    EXPECT_EQ(box.style, 0x30u);
    texts.push_back(EncodeUtf8(box.text));
  }
  return texts;
}

// Unlike TPluginNotes, this puts nothing back at the end of a scope, so a test that uses it alone
// ends with PointPluginAtNothing.
void PointAt(std::string path, std::vector<std::string> placesLooked = {}) {
  PutSettingsInForce({.notesPath = std::move(path),
                    .noteExtension = u"",
                    .settingsFile = "/plugins/velnor.ini",
                    .placesLooked = std::move(placesLooked)});
}

}  // namespace

TEST(NotesTrouble, MissingFileIsToldOnceUntilItsStateChanges) {
  if (!platform::MessageBoxesAreRecorded()) GTEST_SKIP() << "boxes are real here";
  std::string path = UniqueTempPath();
  PointAt(path);

  std::vector<std::string> first = RootBoxes();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_NE(first[0].find("The notes file cannot be found:\n    " + path), std::string::npos) << first[0];
  EXPECT_NE(first[0].find("[main] section of the settings file:\n    /plugins/velnor.ini"), std::string::npos);
  EXPECT_TRUE(RootBoxes().empty()) << "told twice";
  EXPECT_TRUE(RootBoxes(true).empty()) << "told again through the other set";

  {
    // The rename puts a finished file at the path the plugin already has, so the settings stay as
    // they were and just the file's state changes.
    TTempFile appears(NotesFile(NoteEntry("Memo", 1)));
    std::filesystem::rename(appears.path, path);
    EXPECT_TRUE(RootBoxes().empty());
    EXPECT_EQ(ListFolder("\\"), (TEntries{File(1, "Memo")}));
    // Removed by hand, because `appears.path` still holds the name from before the rename.
    std::filesystem::remove(path);
  }
  EXPECT_EQ(RootBoxes().size(), 1u) << "gone again after it was there";
  PointPluginAtNothing();
}

TEST(NotesTrouble, EachTroubleSaysWhatWasTried) {
  if (!platform::MessageBoxesAreRecorded()) GTEST_SKIP() << "boxes are real here";
  std::filesystem::path folder = UniqueTempPath();
  std::filesystem::create_directory(folder);

  // A folder at the notes path exists but can't be read as a file, which tells "cannot be read"
  // apart from "cannot be found".
  PointAt(folder.string());
  std::vector<std::string> unreadable = RootBoxes();
  ASSERT_EQ(unreadable.size(), 1u);
  EXPECT_NE(unreadable[0].find("The notes file cannot be read:\n    " + folder.string()), std::string::npos);

  // With no path, the text depends on the places looked in: one is listed here, and the empty list
  // below gets wording of its own.
  PointAt("", {"/home/u/.opera/notes.adr"});
  std::vector<std::string> noneFound = RootBoxes(true);
  ASSERT_EQ(noneFound.size(), 1u);
  EXPECT_NE(noneFound[0].find("The usual places looked in:\n    /home/u/.opera/notes.adr"), std::string::npos);

  PointAt("");
  std::vector<std::string> noPlaces = RootBoxes();
  ASSERT_EQ(noPlaces.size(), 1u);
  EXPECT_NE(noPlaces[0].find("no usual place"), std::string::npos);

  std::filesystem::remove(folder);
  PointPluginAtNothing();
}

TEST(NotesTrouble, OnlyTheRootTellsAndAGoodFileNever) {
  if (!platform::MessageBoxesAreRecorded()) GTEST_SKIP() << "boxes are real here";
  PointAt(UniqueTempPath());
  platform::TakeRecordedMessageBoxes();
  EXPECT_EQ(ListFolder("\\Folder"), std::nullopt);
  EXPECT_TRUE(platform::TakeRecordedMessageBoxes().empty()) << "a folder below the root told it";

  TPluginNotes notes(NotesFile(NoteEntry("Memo", 1)));
  EXPECT_TRUE(RootBoxes().empty());
  // The path is set and the file has zero bytes, unlike PointAt(""), where there is no path.
  TPluginNotes empty("");
  EXPECT_TRUE(RootBoxes().empty()) << "an empty notes file is no trouble";
}
