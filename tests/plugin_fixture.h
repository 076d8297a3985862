// Helpers for tests that call the plugin's entry points: a notes file that the
// plugin's state points at, and listings collected into plain values.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VELNOR_WFX/VELNOR_WFX.h"
#include "tests/test_files.h"

// Points the plugin at a temporary notes file with the given bytes; the
// plugin's state is reset before and after.
struct TPluginNotes {
  explicit TPluginNotes(std::string_view bytes);
  ~TPluginNotes();
  TTempFile file;
};

// Points the plugin at an existing notes file.
void UseNotesFile(const std::string& path);
void ResetPluginState();

struct TListedEntry {
  bool folder;
  std::uint32_t size;
  std::string name;
  bool operator==(const TListedEntry&) const = default;
};

inline TListedEntry Dir(std::string name) { return {true, 0, std::move(name)}; }
inline TListedEntry File(std::uint32_t id, std::string name) { return {false, id, std::move(name)}; }

// Lists a folder through FsFindFirst, FsFindNext and FsFindClose; nothing
// when FsFindFirst reports an empty or unknown folder.
std::optional<std::vector<TListedEntry>> ListFolder(std::string path);

// The notes file is open only while a listing is in progress.
bool NotesFileIsOpen();

// Builders for small notes files.
std::string NotesFile(std::string_view entries);
std::string FolderEntry(std::string_view name, int id = 1);
std::string NoteEntry(std::string_view text, int id);
inline const std::string kFolderEnd = "-\n\n";
