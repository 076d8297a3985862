// Helpers for tests that call the plugin's entry points as a host does: a
// notes file that the plugin's state points at, listings and downloads
// through either set of entry points, collected into plain values.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "VELNOR_WFX/VELNOR_WFX.h"
#include "tests/test_files.h"

// Points the plugin at a temporary notes file with the given bytes, with
// note names without extension unless one is given; the plugin's state is
// reset before and after.
struct TPluginNotes {
  explicit TPluginNotes(std::string_view bytes, std::u16string_view noteExtension = u"");
  ~TPluginNotes();
  TTempFile file;
};

// Points the plugin at an existing notes file (names without extension), or
// at none.
void PointPluginAt(const std::string& path, std::u16string_view noteExtension = u"");
void PointPluginAtNothing();

// True while any file the plugin opened is still open, but for the notes
// file it holds within a download operation.
bool FilesLeftOpen();

// A string in the host's UTF-16 form, from UTF-8, and back.
std::basic_string<TWideChar> HostWide(std::string_view utf8);
std::string Utf8Of(const TWideChar* hostWide);

struct TListedEntry {
  bool folder;
  std::uint64_t size;  // both halves of the size field
  std::string name;  // ANSI as listed, or UTF-8 of the Unicode listing
  bool operator==(const TListedEntry&) const = default;
};

// How a failed check shows an entry: "D name", or "F size name".
void PrintTo(const TListedEntry& entry, std::ostream* out);

inline TListedEntry Dir(std::string name) { return {true, 0, std::move(name)}; }
inline TListedEntry File(std::uint32_t id, std::string name) { return {false, id, std::move(name)}; }

using TEntries = std::vector<TListedEntry>;

// Lists a folder through FsFindFirst (or FsFindFirstW, with paths and names
// in UTF-8), FsFindNext and FsFindClose; nothing when FsFindFirst reports an
// empty or unknown folder.
std::optional<TEntries> ListFolder(std::string path);
std::optional<TEntries> ListFolderW(std::string_view utf8Path);

// The path of every folder and note below `root`, listing folder by folder,
// and the size each note is listed with.
struct TTreePaths {
  std::vector<std::string> folders;
  std::vector<std::string> notes;
  std::vector<std::uint64_t> noteSizes;  // beside `notes`
};
TTreePaths ListTree(bool unicode, std::string root = "\\");

// Joins a name to a folder path (the root, or one without a separator at its
// end) as the host does.
std::string JoinPath(const std::string& folder, const std::string& name);

// FsGetFile, or FsGetFileW with UTF-8 names; checks that nothing is left open
// and that the result is one the host knows.
int GetFile(std::string remote, std::string local, int flags = 0);
int GetFileW(std::string_view utf8Remote, std::string_view utf8Local, int flags = 0);

// The bytes a download of `remote` writes to a new file, or nothing when it
// fails.
std::optional<std::string> Download(const std::string& remote, bool unicode = false);

// Runs `body` between FsStatusInfo's (or FsStatusInfoW's) start and end of a
// copy of several files; the notes file may stay open in between, and must be
// closed after.
void HostStartsCopy(int operation = kOperationGetMultiple, bool unicode = false);
void HostEndsCopy(int operation = kOperationGetMultiple, bool unicode = false);
template <typename TBody>
void DuringHostCopy(TBody body) {
  HostStartsCopy();
  body();
  HostEndsCopy();
}

// The host's progress callbacks, recorded: FsInit and FsInitW are given one
// each (when asked for), and every call is kept. The callback asks to stop
// from its `stopAtCall`-th call on (1 is the first; 0 never), and runs
// `during` at each call, as a host's code that runs while a copy goes on.
struct TProgressCall {
  char set;           // 'A' for the ANSI callback, 'W' for the Unicode one
  std::string names;  // "source > target", UTF-8 for the Unicode callback
  int percent;
  bool operator==(const TProgressCall&) const = default;
};
struct TProgressRecord {
  static constexpr int kPluginNumber = 7;
  explicit TProgressRecord(bool unicode = true, bool ansi = true);
  ~TProgressRecord();
  TProgressRecord(const TProgressRecord&) = delete;
  TProgressRecord& operator=(const TProgressRecord&) = delete;
  std::vector<TProgressCall> calls;
  std::size_t stopAtCall = 0;
  std::function<void(int percent)> during;
};

// Builders for small notes files.
std::string NotesFile(std::string_view entries);
std::string FolderEntry(std::string_view name, int id = 1);
std::string NoteEntry(std::string_view text, int id);
inline const std::string kFolderEnd = "-\n\n";
