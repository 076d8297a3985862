// Fuzz target: one input is a notes file and a few request names. The target
// drives the plugin's entry points the way the file manager does (lists the
// whole tree, downloads every listed note, opens properties boxes), through
// the ANSI and through the Unicode set, and aborts as soon as an invariant
// breaks, so that the input is kept as a crash.
//
// Input framing: the notes file's bytes, then a line "%%", then one request
// name per line. A request line "@932", "@1251" or "@1252" chooses the ANSI
// code page for the input instead of naming something. Without a "%%" line
// the whole input is the notes file.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <stdlib.h>  // mkdtemp

#include "PLUGIN_Main/notes_model.h"
#include "VELNOR_WFX/VELNOR_WFX.h"
#include "VELNOR_WFX/plugin_state.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "tag_types/text_file.h"

namespace {

constexpr std::string_view kRequestsMark = "%%";
constexpr std::size_t kMaxRequests = 2;
constexpr std::size_t kMaxRequestLength = 1024;
// Bounds that keep one input fast whatever tree it holds.
constexpr std::size_t kMaxFolders = 8;
constexpr int kMaxDepth = 4;
constexpr std::size_t kMaxEntries = 64;
constexpr std::size_t kMaxDownloads = 8;
constexpr std::size_t kMaxPropertyNotes = 1;
constexpr unsigned char kSentinel = 0xA5;
constexpr unsigned kDefaultCodePage = 1252;
constexpr std::string_view kKeptText = "kept";

std::string Printable(std::string_view bytes) {
  std::string text;
  for (unsigned char byte : bytes) {
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      text += static_cast<char>(byte);
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      text += escaped;
    }
  }
  return text;
}

void RemoveWorkspace();

[[noreturn]] void Fail(std::string_view what, std::string_view name) {
  std::fprintf(stderr, "\nvelnor fuzz: %.*s: \"%s\"\n", static_cast<int>(what.size()), what.data(),
               Printable(name).c_str());
  RemoveWorkspace();
  std::abort();
}

// A folder of its own, in shared memory where there is some, removed at exit.
// VELNOR_FUZZ_WORK names the folder to make it in instead (`make fuzz` uses
// that to clear what a run killed by a sanitizer leaves behind).
std::filesystem::path WorkspaceBase() {
  if (const char* base = std::getenv("VELNOR_FUZZ_WORK"); base != nullptr && *base != '\0') return base;
  std::error_code error;
  return std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : std::filesystem::temp_directory_path();
}

struct TWorkspace {
  TWorkspace() {
    std::string pattern = (WorkspaceBase() / "velnor-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) Fail("cannot create a work folder", pattern);
    folder = pattern;
    notesPath = (folder / "notes.adr").string();
  }
  ~TWorkspace() { Remove(); }
  void Remove() {
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
  }
  std::string NewLocalName() { return (folder / ("note-" + std::to_string(next++) + ".txt")).string(); }

  std::filesystem::path folder;
  std::string notesPath;
  unsigned long next = 0;
};

TWorkspace* createdWorkspace = nullptr;

TWorkspace& Workspace() {
  static TWorkspace workspace;
  createdWorkspace = &workspace;
  return workspace;
}

void RemoveWorkspace() {
  if (createdWorkspace != nullptr) createdWorkspace->Remove();
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteWholeFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) Fail("cannot write a file", path);
}

struct TInput {
  std::string_view notes;
  std::vector<std::string> requests;
  unsigned codePage = kDefaultCodePage;
};

std::string_view WithoutCarriageReturn(std::string_view line) {
  return line.ends_with('\r') ? line.substr(0, line.size() - 1) : line;
}

void ParseRequests(std::string_view text, TInput& input) {
  while (!text.empty() && input.requests.size() < kMaxRequests) {
    std::size_t end = text.find('\n');
    std::string_view line = WithoutCarriageReturn(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    line = line.substr(0, std::min({line.find('\0'), kMaxRequestLength, line.size()}));  // the host's names end at a NUL
    if (line == "@932" || line == "@1251" || line == "@1252") {
      input.codePage = static_cast<unsigned>(std::stoul(std::string(line.substr(1))));
    } else {
      input.requests.emplace_back(line);
    }
  }
}

TInput ParseInput(std::string_view data) {
  TInput input{data, {}, kDefaultCodePage};
  for (std::size_t lineStart = 0; lineStart < data.size();) {
    std::size_t end = data.find('\n', lineStart);
    std::string_view line = data.substr(lineStart, end == std::string_view::npos ? end : end - lineStart);
    if (WithoutCarriageReturn(line) == kRequestsMark) {
      input.notes = data.substr(0, lineStart);
      if (end != std::string_view::npos) ParseRequests(data.substr(end + 1), input);
      break;
    }
    if (end == std::string_view::npos) break;
    lineStart = end + 1;
  }
  return input;
}

// --- Checks around the entry points ---

// Within a download operation the plugin may hold the notes file open.
bool inDownloadOperation = false;

void CheckNoFileOpen(std::string_view after, std::string_view name) {
  if (platform::OpenFileCount() > (inDownloadOperation ? 1u : 0u)) Fail(std::string(after) + " left a file open", name);
}

template <typename TRecord>
void Prefill(TRecord& record) { std::memset(&record, kSentinel, sizeof record); }

template <typename TRecord>
bool IsPrefilled(const TRecord& record) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
  return std::all_of(bytes, bytes + sizeof record, [](unsigned char byte) { return byte == kSentinel; });
}

template <typename TRecord>
void CheckFilledRecord(const TRecord& record, std::string_view call, std::string_view path) {
  if (IsPrefilled(record)) Fail(std::string(call) + " reported an entry without filling its record", path);
  const auto* name = record.cFileName;
  if (std::find(name, name + std::size(record.cFileName), 0) == name + std::size(record.cFileName))
    Fail(std::string(call) + " filled a name without its final zero", path);
}

// The two sets of entry points, told apart by the text type of their names:
// std::string for the ANSI set, std::u16string for the Unicode one.
HANDLE FindFirstIn(std::string& path, TFindData& record) { return FsFindFirst(path.data(), &record); }
HANDLE FindFirstIn(std::u16string& path, TFindDataW& record) { return FsFindFirstW(path.data(), &record); }
BOOL FindNextIn(HANDLE listing, TFindData& record) { return FsFindNext(listing, &record); }
BOOL FindNextIn(HANDLE listing, TFindDataW& record) { return FsFindNextW(listing, &record); }
int GetFileIn(std::string& remote, std::string& local, int flags) {
  return FsGetFile(remote.data(), local.data(), flags, nullptr);
}
int GetFileIn(std::u16string& remote, std::u16string& local, int flags) {
  return FsGetFileW(remote.data(), local.data(), flags, nullptr);
}
int FieldIn(std::string& remote, int field, void* value, int size) {
  return FsContentGetValue(remote.data(), field, 0, value, size, 0);
}
int FieldIn(std::u16string& remote, int field, void* value, int size) {
  return FsContentGetValueW(remote.data(), field, 0, value, size, 0);
}
// The fields the plugin declares: FsContentGetSupportedField asked until it
// says there are no more.
int DeclaredFieldCount() {
  static const int count = [] {
    char name[64], units[64];
    int fields = 0;
    while (FsContentGetSupportedField(fields, name, units, sizeof name) != kFieldTypeNone) ++fields;
    return fields;
  }();
  return count;
}

void ExecuteIn(std::string& remote, std::string& verb) { FsExecuteFile(nullptr, remote.data(), verb.data()); }
void ExecuteIn(std::u16string& remote, std::u16string& verb) { FsExecuteFileW(nullptr, remote.data(), verb.data()); }
void StatusIn(std::string& folder, int startOrEnd) { FsStatusInfo(folder.data(), startOrEnd, kOperationGetMultiple); }
void StatusIn(std::u16string& folder, int startOrEnd) {
  FsStatusInfoW(folder.data(), startOrEnd, kOperationGetMultiple);
}

template <typename TText>
using TRecordOf = TFindDataOf<typename TText::value_type>;

// For messages and local names: ANSI text as it is, UTF-16 in the ANSI code page.
std::string Shown(const std::string& text) { return text; }
std::string Shown(const std::u16string& text) { return platform::WideToAnsi(text); }

template <typename TText>
TText Text(std::string_view ascii) { return TText(ascii.begin(), ascii.end()); }

template <typename TText>
TText LocalName() {
  std::string local = Workspace().NewLocalName();
  return TText(local.begin(), local.end());
}

// A listing holds no file open.
void CheckOpenListing(std::string_view path) {
  if (platform::OpenFileCount() != 0) Fail("an open listing holds a file open", path);
}

template <typename TText>
using TEntries = std::vector<TRecordOf<TText>>;

// Names of one folder are unique: a name that two entries share reaches
// only one of them.
template <typename TText>
void CheckUniqueNames(const TEntries<TText>& entries, std::string_view path) {
  std::set<TText> names;
  for (const TRecordOf<TText>& entry : entries) {
    if (!names.insert(TText(entry.cFileName)).second) Fail("two entries of a folder share a name", path);
  }
}

// `inside` runs right after the first entry, while the listing is open, as
// file managers list a subfolder inside the loop over its parent.
template <typename TText>
std::optional<TEntries<TText>> ListFolder(const TText& path, const std::function<void()>& inside = {}) {
  TText argument = path;  // the host hands over a writable buffer
  TRecordOf<TText> record;
  Prefill(record);
  HANDLE listing = FindFirstIn(argument, record);
  if (listing == kNoListing) {
    CheckNoFileOpen("a refused FsFindFirst", Shown(path));
    return std::nullopt;
  }
  CheckFilledRecord(record, "FsFindFirst", Shown(path));
  CheckOpenListing(Shown(path));
  TEntries<TText> entries{record};
  if (inside) inside();
  // One call past the end as well: the end must stay the end.
  for (bool ended = false; entries.size() < kMaxEntries;) {
    Prefill(record);
    BOOL filled = FindNextIn(listing, record);
    CheckOpenListing(Shown(path));
    if (filled == kNoMoreEntries) {
      if (ended) break;
      ended = true;
      continue;
    }
    if (ended) Fail("FsFindNext reported an entry after the end", Shown(path));
    CheckFilledRecord(record, "FsFindNext", Shown(path));
    entries.push_back(record);
  }
  FsFindClose(listing);
  CheckNoFileOpen("FsFindClose", Shown(path));
  CheckUniqueNames<TText>(entries, Shown(path));
  return entries;
}

template <typename TText>
bool SameEntries(const std::optional<TEntries<TText>>& a, const std::optional<TEntries<TText>>& b) {
  if (a.has_value() != b.has_value()) return false;
  if (!a) return true;
  return a->size() == b->size() && std::memcmp(a->data(), b->data(), a->size() * sizeof(TRecordOf<TText>)) == 0;
}

// The second listing runs inside the first.
template <typename TText>
std::optional<TEntries<TText>> ListFolderTwice(const TText& path) {
  std::optional<TEntries<TText>> inner;
  std::optional<TEntries<TText>> outer = ListFolder<TText>(path, [&] { inner = ListFolder(path); });
  if (outer && !SameEntries<TText>(outer, inner)) Fail("a listing inside another gave different entries", Shown(path));
  if (!SameEntries<TText>(outer, ListFolder(path))) Fail("listing a folder twice gave different entries", Shown(path));
  return outer;
}

// The host's path of an entry of a listed folder.
template <typename TText>
TText ChildPath(const TText& folder, const typename TText::value_type* name) {
  return (folder == Text<TText>("\\") ? folder : folder + Text<TText>("\\")) + name;
}

template <typename TText>
int GetFile(const TText& remote, const TText& local, int flags = 0) {
  TText remoteArgument = remote, localArgument = local;
  int result = GetFileIn(remoteArgument, localArgument, flags);
  CheckNoFileOpen("FsGetFile", Shown(remote));
  if (result < kFileOk || result > kFileNotSupported) Fail("FsGetFile gave a result the host does not know", Shown(remote));
  return result;
}

template <typename TText>
void StatusInfo(const TText& folder, int startOrEnd) {
  TText argument = folder;
  StatusIn(argument, startOrEnd);
  inDownloadOperation = startOrEnd == kStatusStart;
  CheckNoFileOpen("FsStatusInfo", Shown(folder));
}

void RemoveFile(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

std::string LocalPath(const std::string& local) { return local; }
std::string LocalPath(const std::u16string& local) { return std::string(local.begin(), local.end()); }

// The bytes a download of `remote` writes, and its result.
template <typename TText>
std::pair<int, std::string> Download(const TText& remote) {
  TText local = LocalName<TText>();
  int result = GetFile(remote, local);
  std::string bytes = ReadWholeFile(LocalPath(local));
  RemoveFile(LocalPath(local));
  return {result, bytes};
}

// Every field of a listed note answers with a value or "empty", into a
// buffer just large enough or too small alike; a size of 0 or less holds
// nothing.
template <typename TText>
void CheckFields(const TText& remote) {
  alignas(8) unsigned char value[16];
  for (int field = 0; field < DeclaredFieldCount(); ++field) {
    for (int size : {16, 3, 0, -1}) {
      TText argument = remote;
      std::memset(value, kSentinel, sizeof value);
      int result = FieldIn(argument, field, value, size);
      if (result == kFieldNoSuchField || (result == kFieldFileError && size == 16))
        Fail("a field of a listed note has no answer", Shown(remote));
      if (std::any_of(value + std::max(size, 0), value + sizeof value, [](unsigned char byte) { return byte != kSentinel; }))
        Fail("a field was written past its buffer", Shown(remote));
    }
  }
  CheckNoFileOpen("FsContentGetValue", Shown(remote));
}

// Every listed note downloads to a new local file, alone and within one
// download operation alike; onto an existing one, the download reports it and
// leaves that file alone.
template <typename TText>
void DownloadListedNotes(const TText& folder, const std::vector<TText>& notes) {
  std::vector<std::pair<int, std::string>> alone;
  for (const TText& remote : notes) alone.push_back(Download(remote));
  for (const TText& remote : notes) CheckFields(remote);
  StatusInfo(folder, kStatusStart);
  for (std::size_t i = 0; i < notes.size(); ++i) {
    std::pair<int, std::string> inOperation = Download(notes[i]);
    if (inOperation.first != kFileOk) Fail("a listed note did not download", Shown(notes[i]));
    if (!inOperation.second.ends_with("\r\n")) Fail("a downloaded note lacks its final line break", Shown(notes[i]));
    if (inOperation != alone[i]) Fail("a download within an operation differs from one alone", Shown(notes[i]));
  }
  TText existing = LocalName<TText>();
  WriteWholeFile(LocalPath(existing), kKeptText);
  if (GetFile(notes.front(), existing) != kFileExists)
    Fail("a download onto an existing file did not say so", Shown(notes.front()));
  if (ReadWholeFile(LocalPath(existing)) != kKeptText)
    Fail("a download without the overwrite flag replaced a file", Shown(notes.front()));
  RemoveFile(LocalPath(existing));
  StatusInfo(folder, kStatusEnd);
}

template <typename TText>
void ShowProperties(const TText& remote, std::string_view verb = "properties") {
  TText remoteArgument = remote, verbArgument = Text<TText>(verb);
  ExecuteIn(remoteArgument, verbArgument);
  CheckNoFileOpen("FsExecuteFile", Shown(remote));
  platform::TakeRecordedMessageBoxes();
}

// A name the host made up: any result will do, as long as nothing is left open.
template <typename TText>
void Request(const TText& name) {
  ListFolderTwice(name);
  StatusInfo(name, kStatusStart);
  TText local = LocalName<TText>();
  GetFile(name, local);
  RemoveFile(LocalPath(local));
  StatusInfo(name, kStatusEnd);
  ShowProperties(name);
}

void MinorEntryPoints(const std::string& someName) {
  char buffer[64];
  FsGetDefRootName(buffer, sizeof buffer);
  platform::TakeRecordedMessageBoxes();
  char units[64] = "";
  for (int field = 0; field <= DeclaredFieldCount(); ++field)
    FsContentGetSupportedField(field, buffer, units, sizeof buffer);
  std::string argument = someName;
  FsDeleteFile(argument.data());
  alignas(8) char value[64];
  for (int field = -1; field <= DeclaredFieldCount(); ++field)
    FsContentGetValue(argument.data(), field, 0, value, sizeof value, 0);
  char contents[64], headers[64], widths[64], options[64];
  FsContentGetDefaultView(contents, headers, widths, options, sizeof contents);
  CheckNoFileOpen("the minor entry points", someName);
}

template <typename TText>
struct TFolderToList {
  TText path;
  int depth;
};

// The whole tree through one set of entry points, folder by folder, as far
// as the bounds go: listings, downloads and properties boxes.
template <typename TText>
void RunTree(const std::vector<std::string>& requests) {
  const TText root = Text<TText>("\\");
  std::vector<TFolderToList<TText>> folders{{root, 0}};
  std::set<TText> seen{root};
  std::vector<std::pair<TText, std::vector<TText>>> notesByFolder;
  std::size_t noteCount = 0;
  for (std::size_t next = 0; next < folders.size() && next < kMaxFolders; ++next) {
    const TFolderToList<TText> folder = folders[next];
    std::optional<TEntries<TText>> entries = ListFolderTwice(folder.path);
    std::vector<TText> notes;
    for (const TRecordOf<TText>& entry : entries.value_or(TEntries<TText>{})) {
      TText path = ChildPath(folder.path, entry.cFileName);
      if ((entry.dwFileAttributes & kDirectoryAttribute) != 0) {
        if (folder.depth < kMaxDepth && seen.insert(path).second) folders.push_back({path, folder.depth + 1});
      } else if (noteCount < kMaxDownloads) {
        notes.push_back(path);
        ++noteCount;
      }
    }
    if (!notes.empty()) notesByFolder.emplace_back(folder.path, std::move(notes));
  }

  // Properties of a few listed notes, of a name next to one, and of a folder;
  // the requests add names of their own.
  std::vector<TText> propertyNames;
  for (const auto& [folder, notes] : notesByFolder) {
    DownloadListedNotes(folder, notes);
    for (std::size_t i = 0; i < notes.size() && propertyNames.size() < kMaxPropertyNotes; ++i)
      propertyNames.push_back(notes[i]);
  }
  propertyNames.push_back(propertyNames.empty() ? Text<TText>("\\nowhere") : propertyNames.back() + Text<TText>("x"));
  if (folders.size() > 1) propertyNames.push_back(folders[1].path);
  for (const TText& name : propertyNames) ShowProperties(name);
  ShowProperties(propertyNames.back(), "open");

  for (const std::string& name : requests) {
    if constexpr (std::is_same_v<TText, std::string>) Request(name);
    else Request(platform::AnsiToWide(name));
  }
}

// With size=bytes, every listed note shows the bytes that its copy writes,
// both halves of the size field counted.
template <typename TText>
void CheckCopySizes() {
  std::vector<TText> folders{Text<TText>("\\")};
  std::size_t downloads = 0;
  for (std::size_t next = 0; next < folders.size() && next < kMaxFolders; ++next) {
    const TText folder = folders[next];
    for (const TRecordOf<TText>& entry : ListFolder(folder).value_or(TEntries<TText>{})) {
      TText path = ChildPath(folder, entry.cFileName);
      if ((entry.dwFileAttributes & kDirectoryAttribute) != 0) {
        folders.push_back(path);
        continue;
      }
      if (downloads++ == kMaxDownloads) return;
      std::uint64_t listed = static_cast<std::uint64_t>(entry.nFileSizeHigh) << 32 | entry.nFileSizeLow;
      if (Download(path).second.size() != listed) Fail("a listed size is not the size of the copy", Shown(path));
    }
  }
}

// --- The notes file read in blocks of any size ---

TNotesModel ModelInBlocksOf(const std::string& path, std::size_t blockSize) {
  platform::TFile file = platform::OpenFileForReading(path);
  TNotesModel model;
  if (!IsOpen(file) || !BuildNotesModel(BlocksOfFile(file.handle, blockSize), model))
    Fail("the notes file did not read", path);
  return model;
}

// Where the blocks end changes nothing that is read.
void CheckBlockSizesAgree(const std::string& path) {
  TNotesModel whole = ModelInBlocksOf(path, kTextFileBlockSize);
  for (std::size_t blockSize : {1, 2, 3, 7}) {
    if (!SameTree(ModelInBlocksOf(path, blockSize), whole))
      Fail("blocks of " + std::to_string(blockSize) + " bytes read another tree", path);
  }
}

void RunInput(const TInput& input) {
  static bool initialised = [] { return FsInit(1, nullptr, nullptr, nullptr) == 0; }();
  (void)initialised;
  CheckNoFileOpen("the previous input", "");
  TWorkspace& workspace = Workspace();
  WriteWholeFile(workspace.notesPath, input.notes);
  CheckBlockSizesAgree(workspace.notesPath);
  platform::UseAnsiCodePage(input.codePage);
  // A fresh state for each input, so that a saved input replays alike.
  PutSettingsInForce({.notesPath = workspace.notesPath, .noteExtension = u".txt"});

  RunTree<std::string>(input.requests);
  RunTree<std::u16string>(input.requests);
  MinorEntryPoints(input.requests.empty() ? std::string("\\nowhere") : input.requests.front());
  PutSettingsInForce({.notesPath = workspace.notesPath, .noteExtension = u".txt", .size = TSizeField::Bytes});
  CheckCopySizes<std::string>();
  CheckCopySizes<std::u16string>();

  if (ReadWholeFile(workspace.notesPath) != input.notes) Fail("the notes file changed", workspace.notesPath);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RunInput(ParseInput(std::string_view(reinterpret_cast<const char*>(data), size)));
  return 0;
}
