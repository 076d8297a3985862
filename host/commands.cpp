// The host program's commands.
#include "host/commands.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <thread>

#include "host/plugin_calls.h"
#include "host/text.h"

namespace {

constexpr FILETIME kNoDateMarker = {0xFFFFFFFEu, 0xFFFFFFFFu};

// --- Checks that the notes file is released ---

const wchar_t* HoldText(THold hold) {
  switch (hold) {
    case THold::Free: return L"not held";
    case THold::CannotOpenAlone: return L"still held (it cannot be opened alone)";
    case THold::CannotRename: return L"still held (it cannot be renamed)";
    case THold::OpenInThisProcess: return L"still held (open in this process)";
    default: return L"not checked (the check itself failed)";
  }
}

// A handle the plugin leaks stays open while this process lives, so asking a
// few times hides no leak; it rides out a moment in which the system itself
// has not yet let go of the file.
constexpr int kHoldAttempts = 5;
constexpr std::chrono::milliseconds kHoldRetry{200};

THold NotesFileHoldSeen(const std::wstring& path, bool inProcess, int attempts) {
  THold hold = THold::Free;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(kHoldRetry);
    hold = NotesFileHold(path, inProcess);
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

// "No date" as the file managers show it: the marker of the Windows hosts,
// and on Linux, where the marker stops Double Commander 1.0, a date of 0.
std::wstring DateText(const FILETIME& time) {
  bool marker = time.dwHighDateTime == kNoDateMarker.dwHighDateTime && time.dwLowDateTime == kNoDateMarker.dwLowDateTime;
  if (marker || (time.dwHighDateTime == 0 && time.dwLowDateTime == 0)) return L"-";
  return DateTimeText(time);
}

std::wstring EntryLine(const TEntry& entry, const std::wstring& shownName) {
  wchar_t size[24];
  std::swprintf(size, 24, L"%10llu", static_cast<unsigned long long>(entry.size));
  return std::wstring(entry.folder ? L"D " : L"F ") + size + L" " + DateText(entry.lastWrite) + L" " + shownName;
}

// Remote paths are shown with the separator the user wrote them with.
std::wstring JoinRemote(const THostSession& session, const std::wstring& folder, const std::wstring& name) {
  bool separated = !folder.empty() && folder.back() == session.remoteSeparator;
  return separated ? folder + name : folder + session.remoteSeparator + name;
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
    std::wstring remote = JoinRemote(session, folder, entry.name);
    if (LeavesItsFolder(entry.name)) {
      PrintLine(L"refused: " + remote + L" (its name leads out of its folder)");
      session.refusedNames = true;
      continue;
    }
    std::wstring local = localFolder.empty() ? LocalName(entry.name) : localFolder + kLocalSeparator + LocalName(entry.name);
    if (!entry.folder) {
      notes.push_back({remote, local});
    } else if (depth < 64) {
      if (!localRoot.empty()) CreateLocalFolder(localRoot + kLocalSeparator + local);
      CollectNotes(session, remote, local, localRoot, notes, depth + 1);
    }
  }
}

void PrintTree(THostSession& session, const std::wstring& folder, int depth) {
  for (const TEntry& entry : ReadFolder(session, folder)) {
    std::wstring remote = JoinRemote(session, folder, entry.name);
    PrintLine(EntryLine(entry, remote));
    if (entry.folder && depth < 64) PrintTree(session, remote, depth + 1);
  }
}

// --- Downloads ---

bool AskToOverwrite(const std::wstring& local) {
  std::fprintf(stderr, "%s exists. Overwrite? [y/N] ", Utf8FromWide(local).c_str());
  std::string answer;
  std::getline(std::cin, answer);
  if (!InputIsInteractive()) std::fprintf(stderr, "%s\n", answer.c_str());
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
  bool exists = LocalPathExists(local);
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
  std::size_t last = remote.find_last_of(L"\\/");
  if (last == std::wstring::npos) return std::wstring(1, kRemoteSeparator);
  return remote.substr(0, last == 0 ? 1 : last);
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
  CreateLocalFolder(localFolder);
  std::vector<TRemoteNote> notes;
  CollectNotes(session, folder, L"", localFolder, notes);
  int copied = 0, failed = 0;
  PluginStatusInfo(session.api, folder, kStatusStart, kOperationGetMultiple);
  for (const TRemoteNote& note : notes) {
    int result = DownloadOne(session, note.remote, LocalFilePath(localFolder, note.local), true);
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


std::wstring LastName(const std::wstring& remote) { return remote.substr(remote.find_last_of(L"\\/") + 1); }

}  // namespace

// As the file manager opens a file: when the plugin answers "do it
// yourself", the note is downloaded into a temporary folder, where the
// system's program for it would open it.
int OpenCommand(THostSession& session, const std::wstring& remote) {
  int answer = PluginExecuteFile(session.api, session.mainWindow, remote, L"open");
  CheckNotes(session, L"after open", true);
  PrintLine(L"open: " + std::to_wstring(answer) + (answer == kExecuteYourself ? L" (the host opens it)" : L""));
  if (answer != kExecuteYourself) return 0;
  TOpenFolder folder = FolderForOpening();
  CreateLocalFolder(folder.path);
  std::wstring name = LocalName(LastName(remote));
  PluginStatusInfo(session.api, ParentOf(remote), kStatusStart, kOperationGetSingle);
  int result = PluginGetFile(session.api, remote, folder.path + kLocalSeparator + name, kCopyOverwrite);
  PluginStatusInfo(session.api, ParentOf(remote), kStatusEnd, kOperationGetSingle);
  CheckNotes(session, L"after the download operation", true, false);
  if (result != kFileOk) {
    PrintLine(std::wstring(ResultText(result)) + L": " + remote);
    return 1;
  }
  PrintLine(L"downloaded to " + folder.shown + kLocalSeparator + name);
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
    std::wstring remote = JoinRemote(session, folder, entry.name);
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

