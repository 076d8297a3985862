/*
 * Drives the plugin's entry points as a host would and turns what comes back into plain values
 * that tests can compare. Settings are put in force first, then listings and downloads run through
 * the ANSI or the Unicode set, with paths kept in UTF-8 on the Unicode side. Checks for files left
 * open are built into these calls, so a test gets them without asking. Two file-wide variables
 * carry state between calls: whether a host copy is under way, and which progress record receives
 * callbacks.
 */
#include "tests/plugin_fixture.h"

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <type_traits>

#include "VELNOR_WFX/plugin_state.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "tag_types/utf.h"

void PointPluginAtNothing() { PutSettingsInForce({.notesPath = "", .noteExtension = u""}); }

void PointPluginAt(const std::string& path, std::u16string_view noteExtension) {
  PutSettingsInForce({.notesPath = path, .noteExtension = std::u16string(noteExtension)});
}

// `file` is built before the body runs, so its path exists by the time the plugin is pointed at
// it.
TPluginNotes::TPluginNotes(std::string_view bytes, std::u16string_view noteExtension) : file(bytes) {
  PointPluginAt(file.path, noteExtension);
}

// The body runs before `file` is destroyed, so the plugin is pointed away while the temporary
// file's object still lives.
TPluginNotes::~TPluginNotes() { PointPluginAtNothing(); }

namespace {
// True from before the start of a download operation to after its end, in
// whichever thread runs it.
std::atomic<bool> inHostCopy{false};
}  // namespace

// Within a host copy one open file is allowed and two count as left open; outside it, a single one
// does.
bool FilesLeftOpen() { return platform::OpenFileCount() > (inHostCopy ? 1u : 0u); }

namespace {

void TellStatus(int startOrEnd, int operation, bool unicode) {
  char folder[] = "\\";
  TWideChar wideFolder[] = {'\\', 0};
  if (unicode) FsStatusInfoW(wideFolder, startOrEnd, operation);
  else FsStatusInfo(folder, startOrEnd, operation);
}

}  // namespace

void HostStartsCopy(int operation, bool unicode) {
  // Set before the start is told, so a notes file opened during that call is already allowed for.
  inHostCopy = true;
  TellStatus(kStatusStart, operation, unicode);
}

void HostEndsCopy(int operation, bool unicode) {
  TellStatus(kStatusEnd, operation, unicode);
  // Cleared after the end is told and before the check, which therefore demands that no file at
  // all is open.
  inHostCopy = false;
  EXPECT_FALSE(FilesLeftOpen()) << "after a download operation";
}

void PrintTo(const TListedEntry& entry, std::ostream* out) {
  *out << (entry.folder ? "D " : "F " + std::to_string(entry.size) + " ") << entry.name;
}

std::basic_string<TWideChar> HostWide(std::string_view utf8) {
  std::u16string wide = DecodeUtf8(utf8);
  return std::basic_string<TWideChar>(wide.begin(), wide.end());
}

// Reads up to the first zero unit, so the string must be zero-ended.
std::string Utf8Of(const TWideChar* hostWide) {
  std::u16string wide;
  for (; *hostWide != 0; ++hostWide) wide += static_cast<char16_t>(*hostWide);
  return EncodeUtf8(wide);
}

namespace {

template <typename TRecord>
std::uint64_t SizeOf(const TRecord& record) {
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  // High 1 and low 5 give 4294967301.
  return static_cast<std::uint64_t>(record.nFileSizeHigh) << 32 | record.nFileSizeLow;
}

// The size is taken for folders too, so comparing with Dir(), whose size is 0, also checks a
// folder's size fields.
TListedEntry ToEntry(const TFindData& record) {
  return {(record.dwFileAttributes & kDirectoryAttribute) != 0, SizeOf(record), record.cFileName};
}

TListedEntry ToEntry(const TFindDataW& record) {
  return {(record.dwFileAttributes & kDirectoryAttribute) != 0, SizeOf(record), Utf8Of(record.cFileName)};
}

// These overloads let ListWith pick the ANSI or Unicode entry point from the record type.
HANDLE FindFirstIn(std::string& path, TFindData& record) { return FsFindFirst(path.data(), &record); }
HANDLE FindFirstIn(std::basic_string<TWideChar>& path, TFindDataW& record) {
  return FsFindFirstW(path.data(), &record);
}
BOOL FindNextIn(HANDLE listing, TFindData& record) { return FsFindNext(listing, &record); }
BOOL FindNextIn(HANDLE listing, TFindDataW& record) { return FsFindNextW(listing, &record); }

template <typename TRecord, typename TPath>
std::optional<TEntries> ListWith(TPath path, const std::string& shownPath) {
  TRecord record;
  HANDLE handle = FindFirstIn(path, record);
  EXPECT_FALSE(FilesLeftOpen()) << shownPath;  // a listing holds no file open
  if (handle == kNoListing) {
    // An empty or unknown folder must give this very error. There is no handle to close on this
    // way out.
    EXPECT_EQ(platform::LastErrorCode(), kErrorNoMoreFiles) << shownPath;
    return std::nullopt;
  }
  // The first call has already filled the record with an entry, which must be copied before
  // FindNextIn overwrites it.
  TEntries entries{ToEntry(record)};
  while (FindNextIn(handle, record) == kEntryFilled) entries.push_back(ToEntry(record));
  EXPECT_EQ(FindNextIn(handle, record), kNoMoreEntries) << shownPath;  // the end stays the end
  EXPECT_EQ(FsFindClose(handle), 0);
  return entries;
}

}  // namespace

std::optional<TEntries> ListFolder(std::string path) { return ListWith<TFindData>(path, path); }

std::optional<TEntries> ListFolderW(std::string_view utf8Path) {
  return ListWith<TFindDataW>(HostWide(utf8Path), std::string(utf8Path));
}

// Only the root ends in a separator: a folder's ANSI name may end in a byte
// 0x5C that is the second half of a double-byte character.
std::string JoinPath(const std::string& folder, const std::string& name) {
  // "\" and "A" give "\A"; "\A" and "B" give "\A\B".
  return folder + (folder == "\\" ? "" : "\\") + name;
}

// Walks with a stack instead of recursion, so the last folder found is listed first. With folders
// A and B in the root, both paths are stored, then B's contents come before A's. Folders that list
// nothing add nothing.
TTreePaths ListTree(bool unicode, std::string root) {
  TTreePaths tree;
  std::vector<std::string> folders{root};
  while (!folders.empty()) {
    // Copied, because pop_back would leave a reference dangling.
    std::string folder = folders.back();
    folders.pop_back();
    std::optional<TEntries> entries = unicode ? ListFolderW(folder) : ListFolder(folder);
    for (const TListedEntry& entry : entries.value_or(TEntries{})) {
      std::string path = JoinPath(folder, entry.name);
      if (entry.folder) {
        tree.folders.push_back(path);
        folders.push_back(path);
      } else {
        tree.notes.push_back(path);
        tree.noteSizes.push_back(entry.size);
      }
    }
  }
  return tree;
}

namespace {

// Whatever happens, the host gets one of its results, and no file stays open.
int Checked(int result, const std::string& remote) {
  EXPECT_FALSE(FilesLeftOpen()) << remote;
  // The range check relies on the host's result codes lying between these two constants.
  EXPECT_TRUE(result >= kFileOk && result <= kFileNotSupported) << remote << ": " << result;
  return result;
}

}  // namespace

int GetFile(std::string remote, std::string local, int flags) {
  return Checked(FsGetFile(remote.data(), local.data(), flags, nullptr), remote);
}

int GetFileW(std::string_view utf8Remote, std::string_view utf8Local, int flags) {
  auto remote = HostWide(utf8Remote), local = HostWide(utf8Local);
  return Checked(FsGetFileW(remote.data(), local.data(), flags, nullptr), std::string(utf8Remote));
}

std::optional<std::string> Download(const std::string& remote, bool unicode) {
  std::string local = UniqueTempPath();
  int result = unicode ? GetFileW(remote, local) : GetFile(remote, local);
  std::optional<std::string> bytes;
  // Read before the removal below, which also clears away whatever a failed download left. The
  // error_code form keeps a failed removal from throwing.
  if (result == kFileOk) bytes = ReadWholeFile(local);
  std::error_code ignored;
  std::filesystem::remove(local, ignored);
  return bytes;
}

std::string NotesFile(std::string_view entries) {
  return "Opera Hotlist version 2.0\nOptions: encoding = utf8, version=3\n\n" + std::string(entries);
}

// Opens a folder that lasts until kFolderEnd, so a note inside is written as FolderEntry("A") +
// NoteEntry("x", 2) + kFolderEnd.
std::string FolderEntry(std::string_view name, int id) {
  return "#FOLDER\n\tID=" + std::to_string(id) + "\n\tNAME=" + std::string(name) + "\n\n";
}

// The id comes back as the listed size: NoteEntry("Memo", 1) is expected as File(1, "Memo"). The
// text goes in unescaped.
std::string NoteEntry(std::string_view text, int id) {
  return "#NOTE\n\tID=" + std::to_string(id) + "\n\tNAME=" + std::string(text) + "\n\n";
}

namespace {

// The callbacks receive no pointer of the test's own, so they find their record here. One record
// may be alive at a time.
TProgressRecord* recording = nullptr;

std::string NamesOf(const char* source, const char* target) { return std::string(source) + " > " + target; }
std::string NamesOf(const TWideChar* source, const TWideChar* target) {
  return Utf8Of(source) + " > " + Utf8Of(target);
}

template <typename TCallbackChar>
int VELNOR_CALL RecordProgress(int pluginNumber, TCallbackChar* source, TCallbackChar* target, int percent) {
  if (recording == nullptr) return 0;
  TProgressRecord& record = *recording;
  EXPECT_EQ(pluginNumber, TProgressRecord::kPluginNumber);
  record.calls.push_back({std::is_same_v<TCallbackChar, char> ? 'A' : 'W', NamesOf(source, target), percent});
  // The current call is already counted: with stopAtCall 2, the first call returns 0 and the
  // second returns 1. This is settled before `during` runs, so a change `during` makes to
  // stopAtCall counts from the next call.
  bool stop = record.stopAtCall != 0 && record.calls.size() >= record.stopAtCall;
  if (record.during) record.during(percent);
  return stop ? 1 : 0;
}

}  // namespace

TProgressRecord::TProgressRecord(bool unicode, bool ansi) {
  // Set before the callbacks are handed over, so a call can't arrive without a record to go to.
  recording = this;
  FsInit(kPluginNumber, ansi ? RecordProgress<char> : nullptr, nullptr, nullptr);
  FsInitW(kPluginNumber, unicode ? RecordProgress<TWideChar> : nullptr, nullptr, nullptr);
}

// Undone in the opposite order: the plugin loses the callbacks first, then the pointer to this
// record is cleared.
TProgressRecord::~TProgressRecord() {
  FsInit(0, nullptr, nullptr, nullptr);
  FsInitW(0, nullptr, nullptr, nullptr);
  recording = nullptr;
}
