#include "tests/plugin_fixture.h"

#include <gtest/gtest.h>

#include "VELNOR_WFX/plugin_state.h"
#include "platform/platform.h"

void ResetPluginState() {
  CloseNotes(Walk);
  Walk = TWalkState{};
}

void UseNotesFile(const std::string& path) {
  ResetPluginState();
  Walk.NotesFilePath = path;
}

TPluginNotes::TPluginNotes(std::string_view bytes) : file(bytes) { UseNotesFile(file.path); }

TPluginNotes::~TPluginNotes() { ResetPluginState(); }

namespace {

TListedEntry ToEntry(const TFindData& record) {
  return {(record.dwFileAttributes & kDirectoryAttribute) != 0, record.nFileSizeLow, record.cFileName};
}

}  // namespace

std::optional<std::vector<TListedEntry>> ListFolder(std::string path) {
  TFindData record;
  HANDLE handle = FsFindFirst(path.data(), &record);
  if (handle == kNoListing) {
    EXPECT_EQ(platform::LastErrorCode(), kErrorNoMoreFiles) << path;
    EXPECT_FALSE(NotesFileIsOpen()) << path;
    return std::nullopt;
  }
  std::vector<TListedEntry> entries{ToEntry(record)};
  while (FsFindNext(handle, &record) == kEntryFilled) entries.push_back(ToEntry(record));
  EXPECT_EQ(FsFindNext(handle, &record), kNoMoreEntries) << path;  // the end stays the end
  EXPECT_EQ(FsFindClose(handle), 0);
  EXPECT_FALSE(NotesFileIsOpen()) << path;
  return entries;
}

bool NotesFileIsOpen() { return IsTextFileOpen(Walk.NotesFile); }

std::string NotesFile(std::string_view entries) {
  return "Opera Hotlist version 2.0\nOptions: encoding = utf8, version=3\n\n" + std::string(entries);
}

std::string FolderEntry(std::string_view name, int id) {
  return "#FOLDER\n\tID=" + std::to_string(id) + "\n\tNAME=" + std::string(name) + "\n\n";
}

std::string NoteEntry(std::string_view text, int id) {
  return "#NOTE\n\tID=" + std::to_string(id) + "\n\tNAME=" + std::string(text) + "\n\n";
}
