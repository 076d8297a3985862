// The plugin's exports called as the file manager calls them.
#include "bench/host_calls.h"

#include "VELNOR_WFX/VELNOR_WFX.h"
#include "VELNOR_WFX/plugin_state.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "tag_types/utf.h"

namespace {

// Room for any field value; the file manager passes a buffer of about this size.
constexpr int kFieldBufferSize = 2048;

// One loop serves both sets of entry points: callers name the text and record types, and the find
// functions are deduced.
template <typename TText, typename TRecord, typename TFindFirst, typename TFindNext>
int ListWith(const TText& path, std::vector<TText>* noteNames, std::vector<std::uint64_t>* noteSizes,
             TFindFirst findFirst, TFindNext findNext) {
  // The entry points take a writable pointer, so they get a copy and the caller's path stays
  // untouched.
  TText hostPath = path;
  TRecord record;
  HANDLE handle = findFirst(hostPath.data(), &record);
  if (handle == kNoListing) return 0;
  int entries = 0;
  do {
    ++entries;
    // Folders count as entries but add neither a name nor a size, so the return value can exceed
    // the length of the lists.
    bool note = (record.dwFileAttributes & kDirectoryAttribute) == 0;
    if (noteNames && note) noteNames->emplace_back(record.cFileName);
    // The size comes in two 32-bit halves: high 1 and low 5 make 4'294'967'301.
    if (noteSizes && note) noteSizes->push_back(static_cast<std::uint64_t>(record.nFileSizeHigh) << 32 | record.nFileSizeLow);
  } while (findNext(handle, &record) == kEntryFilled);
  FsFindClose(handle);
  return entries;
}

}  // namespace

void UseNotes(const std::string& path, bool sizesOfCopies) {
  // Without sizesOfCopies the size field holds note IDs, so sizes collected by ListFolderW are
  // byte counts only when it was set.
  PutSettingsInForce({.notesPath = path,
                    .noteExtension = std::u16string(kNoteExtension),
                    .size = sizesOfCopies ? TSizeField::Bytes : TSizeField::Id});
}

int ListFolder(const std::string& path, std::vector<std::string>* noteNames) {
  return ListWith<std::string, TFindData>(path, noteNames, nullptr, FsFindFirst, FsFindNext);
}

int ListFolderW(const std::u16string& path, std::vector<std::u16string>* noteNames,
                std::vector<std::uint64_t>* noteSizes) {
  return ListWith<std::u16string, TFindDataW>(path, noteNames, noteSizes, FsFindFirstW, FsFindNextW);
}

bool GetFile(const std::string& remote, const std::string& local) {
  std::string hostRemote = remote, hostLocal = local;
  return FsGetFile(hostRemote.data(), hostLocal.data(), kCopyOverwrite, nullptr) == kFileOk;
}

bool GetFileW(const std::u16string& remote, const std::u16string& local) {
  std::u16string hostRemote = remote, hostLocal = local;
  return FsGetFileW(hostRemote.data(), hostLocal.data(), kCopyOverwrite, nullptr) == kFileOk;
}

bool ShowProperties(const std::string& remote) {
  std::string hostRemote = remote;
  char verb[] = "properties";
  FsExecuteFile(nullptr, hostRemote.data(), verb);
  // Success is judged by the recorded message boxes; the result of FsExecuteFile is not looked at.
  return platform::TakeRecordedMessageBoxes().size() == 1;
}

int FieldTypeW(const std::u16string& remote, int field) {
  std::u16string hostRemote = remote;
  // Aligned so that eight-byte values can be stored in it; the value itself is dropped and only
  // its type returned.
  alignas(8) char value[kFieldBufferSize];
  return FsContentGetValueW(hostRemote.data(), field, 0, value, sizeof value, 0);
}

std::vector<int> DeclaredFieldTypes() {
  std::vector<int> types;
  char name[kFileNameCapacity], units[kFileNameCapacity];
  // The number of types found so far is the next index to ask for: with two stored, field 2 is
  // asked. kFieldTypeNone ends the loop and is not stored.
  for (int type; (type = FsContentGetSupportedField(static_cast<int>(types.size()), name, units, sizeof name)) !=
                 kFieldTypeNone;)
    types.push_back(type);
  return types;
}

std::string Join(const std::string& folder, std::string_view name) {
  // Only the root itself is recognised; any other folder must come without a trailing backslash,
  // or the path gets two.
  return folder + (folder == "\\" ? "" : "\\") + std::string(name);
}

std::u16string Join(const std::u16string& folder, std::u16string_view name) {
  return folder + (folder == u"\\" ? u"" : u"\\") + std::u16string(name);
}

// The conversion follows the ANSI code page in force at the time of the call.
std::string LocalName(std::string_view ansiName) { return EncodeUtf8(platform::AnsiToWide(ansiName)); }
