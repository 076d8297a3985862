// The host program's commands.
#include "host/commands.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "host/plugin_calls.h"
#include "host/text.h"

namespace {

constexpr FILETIME kNoDateMarker = {0xFFFFFFFEu, 0xFFFFFFFFu};

// --- Checks that the notes file is released ---

// Why the notes file cannot be taken: opened alone, renamed and renamed back.
enum class THold { Free = 0, CannotOpenAlone = 1, CannotRename = 2, ProbeFailed = 3 };

THold NotesFileHold(const std::wstring& path) {
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return THold::CannotOpenAlone;
  ::CloseHandle(file);
  std::wstring moved = path + L".moved";
  if (!::MoveFileW(path.c_str(), moved.c_str())) return THold::CannotRename;
  return ::MoveFileW(moved.c_str(), path.c_str()) ? THold::Free : THold::CannotRename;
}

// Asks another process whether it can take the notes file.
THold HoldSeenByAnotherProcess(const std::wstring& path) {
  wchar_t self[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring commandLine = L"\"" + std::wstring(self) + L"\" --probe-free \"" + path + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
    return THold::ProbeFailed;
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exitCode = static_cast<DWORD>(THold::ProbeFailed);
  ::GetExitCodeProcess(process.hProcess, &exitCode);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return exitCode <= static_cast<DWORD>(THold::CannotRename) ? static_cast<THold>(exitCode) : THold::ProbeFailed;
}

const wchar_t* HoldText(THold hold) {
  switch (hold) {
    case THold::Free: return L"not held";
    case THold::CannotOpenAlone: return L"still held (it cannot be opened alone)";
    case THold::CannotRename: return L"still held (it cannot be renamed)";
    default: return L"not checked (the probe process failed)";
  }
}

// A handle the plugin leaks stays open while this process lives, so asking a
// few times hides no leak; it rides out a moment in which the system itself
// has not yet let go of the file.
constexpr int kHoldAttempts = 5;
constexpr DWORD kHoldRetryMilliseconds = 200;

THold NotesFileHoldSeen(const std::wstring& path, bool inProcess, int attempts) {
  THold hold = THold::Free;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    if (attempt > 0) ::Sleep(kHoldRetryMilliseconds);
    hold = inProcess ? NotesFileHold(path) : HoldSeenByAnotherProcess(path);
    if (hold == THold::Free) break;
  }
  return hold;
}

// The notes file must be free after every operation, and while a listing is
// open too. `inProcess` checks quickly from this process.
void CheckNotes(THostSession& session, const wchar_t* after, bool expectFree, bool inProcess = true) {
  if (session.notesToCheck.empty()) return;
  THold hold = NotesFileHoldSeen(session.notesToCheck, inProcess, expectFree ? kHoldAttempts : 1);
  if ((hold == THold::Free) == expectFree && hold != THold::ProbeFailed) return;
  session.checksFailed = true;
  PrintLine(std::wstring(L"[check] the notes file is ") + HoldText(hold) + L" " + after);
}

// --- Listing ---

std::wstring DateText(const FILETIME& time) {
  if (time.dwHighDateTime == kNoDateMarker.dwHighDateTime && time.dwLowDateTime == kNoDateMarker.dwLowDateTime)
    return L"-";
  return DateTimeText(time);
}

std::wstring EntryLine(const TEntry& entry, const std::wstring& shownName) {
  wchar_t size[16];
  std::swprintf(size, 16, L"%10lu", static_cast<unsigned long>(entry.size));
  return std::wstring(entry.folder ? L"D " : L"F ") + size + L" " + DateText(entry.lastWrite) + L" " + shownName;
}

std::wstring JoinRemote(const std::wstring& folder, const std::wstring& name) {
  return folder + (!folder.empty() && folder.back() == L'\\' ? L"" : L"\\") + name;
}

// Lists one folder completely, as the file manager does when it opens it.
std::vector<TEntry> ReadFolder(THostSession& session, const std::wstring& path) {
  std::vector<TEntry> entries;
  TEntry entry;
  HANDLE listing = PluginFindFirst(session.api, path, entry);
  if (listing == kNoListing) {
    CheckNotes(session, L"after an empty listing", true);
    return entries;
  }
  CheckNotes(session, L"during a listing", true);
  do entries.push_back(entry);
  while (PluginFindNext(session.api, listing, entry));
  PluginFindClose(session.api, listing);
  CheckNotes(session, L"after a listing", true);
  return entries;
}

struct TRemoteNote {
  std::wstring remote;  // its path in the tree
  std::wstring local;   // relative local path
};

// Local file systems refuse some characters that names in the tree may hold,
// and some take no more than 255 bytes per name: a longer local name keeps
// its first kLocalNameHead and last kLocalNameTail characters (never half a
// surrogate pair), so that names that differ in their ends, " (2).txt" and
// " (3).txt", stay apart.
constexpr std::size_t kLocalNameHead = 60;
constexpr std::size_t kLocalNameTail = 20;

std::wstring LocalName(const std::wstring& name) {
  std::wstring local = name.empty() ? L"_" : name;
  for (wchar_t& c : local) {
    if (c < 32 || std::wstring_view(L"<>:\"|?*").find(c) != std::wstring_view::npos) c = L'_';
  }
  if (local.size() <= kLocalNameHead + kLocalNameTail) return local;
  std::size_t headEnd = kLocalNameHead, tailStart = local.size() - kLocalNameTail;
  if ((local[headEnd] & 0xFC00) == 0xDC00) --headEnd;
  if ((local[tailStart] & 0xFC00) == 0xDC00) ++tailStart;
  return local.substr(0, headEnd) + local.substr(tailStart);
}

// A name that would lead a local path out of its folder: "." or "..", or one
// that holds a separator. Such an entry is not copied, and the run says so.
bool LeavesItsFolder(const std::wstring& name) {
  return name == L"." || name == L".." || name.find_first_of(L"\\/") != std::wstring::npos;
}

// Every note below `folder`, with folders' local names; creates the local
// folders under `localRoot` when it is given.
void CollectNotes(THostSession& session, const std::wstring& folder, const std::wstring& localFolder,
                  const std::wstring& localRoot, std::vector<TRemoteNote>& notes, int depth = 0) {
  for (const TEntry& entry : ReadFolder(session, folder)) {
    std::wstring remote = JoinRemote(folder, entry.name);
    if (LeavesItsFolder(entry.name)) {
      PrintLine(L"refused: " + remote + L" (its name leads out of its folder)");
      session.refusedNames = true;
      continue;
    }
    std::wstring local = localFolder.empty() ? LocalName(entry.name) : localFolder + L"\\" + LocalName(entry.name);
    if (!entry.folder) {
      notes.push_back({remote, local});
    } else if (depth < 64) {
      if (!localRoot.empty()) ::CreateDirectoryW((localRoot + L"\\" + local).c_str(), nullptr);
      CollectNotes(session, remote, local, localRoot, notes, depth + 1);
    }
  }
}

void PrintTree(THostSession& session, const std::wstring& folder, int depth) {
  for (const TEntry& entry : ReadFolder(session, folder)) {
    std::wstring remote = JoinRemote(folder, entry.name);
    PrintLine(EntryLine(entry, remote));
    if (entry.folder && depth < 64) PrintTree(session, remote, depth + 1);
  }
}

// --- Downloads ---

bool AskToOverwrite(const std::wstring& local) {
  std::fprintf(stderr, "%s exists. Overwrite? [y/N] ", Utf8FromWide(local).c_str());
  std::string answer;
  std::getline(std::cin, answer);
  DWORD mode;
  if (!::GetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), &mode)) std::fprintf(stderr, "%s\n", answer.c_str());
  return !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y');
}

const wchar_t* ResultText(int result) {
  switch (result) {
    case kFileOk: return L"ok";
    case kFileExists: return L"exists";
    case kFileNotFound: return L"not found";
    case kFileReadError: return L"read error";
    case kFileWriteError: return L"write error";
    case kFileUserAbort: return L"aborted";
    case kFileNotSupported: return L"not supported";
    default: return L"unexpected result";
  }
}

// One download with the file manager's "file exists" protocol: the first
// call says whether the target exists; an answer of "exists" is put to the
// user (or to --overwrite / --skip), and "overwrite" calls again. It runs
// within a download operation, which may hold the notes file until its end.
int DownloadOne(THostSession& session, const std::wstring& remote, const std::wstring& local, bool report) {
  bool exists = ::GetFileAttributesW(local.c_str()) != INVALID_FILE_ATTRIBUTES;
  int result = PluginGetFile(session.api, remote, local, exists ? kCopyExistsSameCase : 0);
  if (result == kFileExists) {
    bool overwrite = session.whenExists == TExistsAnswer::Overwrite ||
                     (session.whenExists == TExistsAnswer::Ask && AskToOverwrite(local));
    if (report) PrintLine(L"exists: " + remote + (overwrite ? L" (overwriting)" : L" (skipped)"));
    if (!overwrite) return kFileOk;
    result = PluginGetFile(session.api, remote, local, kCopyOverwrite);
  }
  if (report && result != kFileOk) PrintLine(std::wstring(ResultText(result)) + L": " + remote);
  return result;
}

std::wstring ParentOf(const std::wstring& remote) {
  std::size_t last = remote.find_last_of(L'\\');
  return last == std::wstring::npos || last == 0 ? L"\\" : remote.substr(0, last);
}

// A full local path of at most MAX_PATH - 1 characters: a long note name is
// cut (never inside a surrogate pair) so that its file can still be written.
std::wstring FittedLocalPath(const std::wstring& localFolder, const std::wstring& relative) {
  wchar_t folder[MAX_PATH] = {};
  DWORD length = ::GetFullPathNameW(localFolder.c_str(), MAX_PATH, folder, nullptr);
  std::wstring path = (length > 0 && length < MAX_PATH ? std::wstring(folder) : localFolder) + L"\\" + relative;
  std::size_t limit = MAX_PATH - 1;
  if (path.size() > limit && (path[limit] & 0xFC00) == 0xDC00) --limit;
  return path.substr(0, std::min(path.size(), limit));
}

}  // namespace

int ListCommand(THostSession& session, const std::wstring& path, bool recursive) {
  if (recursive) {
    PrintTree(session, path, 0);
  } else {
    for (const TEntry& entry : ReadFolder(session, path)) PrintLine(EntryLine(entry, entry.name));
  }
  return 0;
}

int GetCommand(THostSession& session, const std::wstring& remote, const std::wstring& local) {
  PluginStatusInfo(session.api, ParentOf(remote), kStatusStart, kOperationGetSingle);
  int result = DownloadOne(session, remote, local, true);
  PluginStatusInfo(session.api, ParentOf(remote), kStatusEnd, kOperationGetSingle);
  CheckNotes(session, L"after the download operation", true);
  CheckNotes(session, L"after the download operation", true, false);
  return result == kFileOk ? 0 : 1;
}


int GetTreeCommand(THostSession& session, const std::wstring& folder, const std::wstring& localFolder) {
  ::CreateDirectoryW(localFolder.c_str(), nullptr);
  std::vector<TRemoteNote> notes;
  CollectNotes(session, folder, L"", localFolder, notes);
  int copied = 0, failed = 0;
  PluginStatusInfo(session.api, folder, kStatusStart, kOperationGetMultiple);
  for (const TRemoteNote& note : notes) {
    int result = DownloadOne(session, note.remote, FittedLocalPath(localFolder, note.local), true);
    (result == kFileOk ? copied : failed)++;
  }
  PluginStatusInfo(session.api, folder, kStatusEnd, kOperationGetMultiple);
  CheckNotes(session, L"after the download operation", true, false);
  PrintLine(L"notes: " + std::to_wstring(notes.size()) + L", copied or skipped: " + std::to_wstring(copied) +
            L", failed: " + std::to_wstring(failed));
  return failed == 0 && !session.refusedNames ? 0 : 1;
}

int ExecuteCommand(THostSession& session, const std::wstring& remote, const std::wstring& verb) {
  PluginExecuteFile(session.api, session.mainWindow, remote, verb);
  CheckNotes(session, L"after properties", true, false);
  return 0;
}

namespace {


std::wstring LastName(const std::wstring& remote) { return remote.substr(remote.find_last_of(L'\\') + 1); }

}  // namespace

// As the file manager opens a file: when the plugin answers "do it
// yourself", the note is downloaded into a temporary folder, where the
// system's program for it would open it.
int OpenCommand(THostSession& session, const std::wstring& remote) {
  int answer = PluginExecuteFile(session.api, session.mainWindow, remote, L"open");
  CheckNotes(session, L"after open", true);
  PrintLine(L"open: " + std::to_wstring(answer) + (answer == kExecuteYourself ? L" (the host opens it)" : L""));
  if (answer != kExecuteYourself) return 0;
  wchar_t temporary[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temporary);
  std::wstring folder = std::wstring(temporary) + L"velnor";
  ::CreateDirectoryW(folder.c_str(), nullptr);
  std::wstring name = LocalName(LastName(remote));
  PluginStatusInfo(session.api, ParentOf(remote), kStatusStart, kOperationGetSingle);
  int result = PluginGetFile(session.api, remote, folder + L"\\" + name, kCopyOverwrite);
  PluginStatusInfo(session.api, ParentOf(remote), kStatusEnd, kOperationGetSingle);
  CheckNotes(session, L"after the download operation", true, false);
  if (result != kFileOk) {
    PrintLine(std::wstring(ResultText(result)) + L": " + remote);
    return 1;
  }
  PrintLine(L"downloaded to %TEMP%\\velnor\\" + name);
  return 0;
}

namespace {

std::wstring FieldText(const TFieldValue& value) {
  switch (value.result) {
    case kFieldEmpty: return L"(empty)";
    case kFieldFileError: return L"(file error)";
    case kFieldNoSuchField: return L"(no such field)";
  }
  return value.text;
}

// Every field of one entry on one line, asked for as the file manager asks
// for its columns.
void PrintFields(THostSession& session, const std::vector<TFieldInfo>& fields, const std::wstring& remote) {
  std::wstring line = remote;
  for (std::size_t index = 0; index < fields.size(); ++index) {
    TFieldValue value = PluginFieldValue(session.api, remote, static_cast<int>(index));
    line += L" | " + fields[index].name + L"=" + FieldText(value);
  }
  PrintLine(line);
}

void PrintTreeFields(THostSession& session, const std::vector<TFieldInfo>& fields, const std::wstring& folder,
                     int depth) {
  for (const TEntry& entry : ReadFolder(session, folder)) {
    std::wstring remote = JoinRemote(folder, entry.name);
    PrintFields(session, fields, remote);
    if (entry.folder && depth < 64) PrintTreeFields(session, fields, remote, depth + 1);
  }
}

}  // namespace

int FieldsCommand(THostSession& session, const std::wstring& remote, bool recursive) {
  std::vector<TFieldInfo> fields = PluginFields(session.api);
  std::wstring declared = L"fields:";
  for (const TFieldInfo& field : fields) declared += L" " + field.name + L" (type " + std::to_wstring(field.type) + L")";
  PrintLine(declared);
  if (recursive) PrintTreeFields(session, fields, remote, 0);
  else PrintFields(session, fields, remote);
  CheckNotes(session, L"after fields", true);
  return 0;
}

int ViewCommand(THostSession& session) {
  std::vector<std::wstring> view = PluginDefaultView(session.api);
  if (view.empty()) {
    PrintLine(L"no default view");
    return 1;
  }
  const wchar_t* parts[] = {L"contents", L"headers", L"widths", L"options"};
  for (std::size_t part = 0; part < view.size(); ++part) PrintLine(std::wstring(parts[part]) + L": " + view[part]);
  return 0;
}

int RootCommand(THostSession& session) {
  PrintLine(PluginDefaultRootName(session.api));
  return 0;
}

int ProbeFreeCommand(const std::wstring& path) { return static_cast<int>(NotesFileHold(path)); }
