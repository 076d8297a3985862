// The walk over the plugin's tree, and the check that it releases the notes file.
#include "host/walk.h"

#include <chrono>
#include <thread>

#include "host/text.h"

namespace {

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

bool IsRoot(const std::wstring& folder) { return folder.find_first_not_of(L"\\/") == std::wstring::npos; }

std::wstring WithoutTrailingSeparators(std::wstring folder) {
  while (!folder.empty() && (folder.back() == L'/' || folder.back() == L'\\')) folder.pop_back();
  return folder;
}

}  // namespace

// The notes file must be free after every operation, and while a listing is
// open too.
void CheckNotes(THostSession& session, const wchar_t* after, bool expectFree, bool inProcess) {
  if (session.notesToCheck.empty()) return;
  THold hold = NotesFileHoldSeen(session.notesToCheck, inProcess, expectFree ? kHoldAttempts : 1);
  if ((hold == THold::Free) == expectFree && hold != THold::ProbeFailed) return;
  session.checksFailed = true;
  PrintLine(std::wstring(L"[check] the notes file is ") + HoldText(hold) + L" " + after);
}

// Remote paths are shown with the separator the user wrote them with.
std::wstring JoinRemote(const THostSession& session, const std::wstring& folder, const std::wstring& name) {
  bool separated = !folder.empty() && folder.back() == session.remoteSeparator;
  return separated ? folder + name : folder + session.remoteSeparator + name;
}

std::wstring ParentOf(const std::wstring& remote) {
  std::size_t last = remote.find_last_of(L"\\/");
  if (last == std::wstring::npos) return std::wstring(1, kRemoteSeparator);
  return remote.substr(0, last == 0 ? 1 : last);
}

// A listing leaves the notes file free, but within a download operation,
// which may hold it until its end (checked then).
void ListEach(THostSession& session, const std::wstring& folder, const std::function<void(const TEntry&)>& take) {
  auto check = [&](const wchar_t* after) {
    if (!session.inDownloads) CheckNotes(session, after, true);
  };
  TEntry entry;
  HANDLE listing = PluginFindFirst(session.api, folder, entry);
  if (listing == kNoListing) {
    check(L"after an empty listing");
    return;
  }
  check(L"during a listing");
  do take(entry);
  while (PluginFindNext(session.api, listing, entry));
  PluginFindClose(session.api, listing);
  check(L"after a listing");
}

bool WalkFolder(THostSession& session, const std::wstring& folder, const TVisit& visit, int depth) {
  bool whole = true;
  ListEach(session, folder, [&](const TEntry& entry) {
    std::wstring remote = JoinRemote(session, folder, entry.name);
    if (!visit(remote, entry) || !entry.folder) return;
    if (depth + 1 < kDeepestLevel) {
      whole = WalkFolder(session, remote, visit, depth + 1) && whole;
    } else {
      PrintError(remote + L": not listed, folders are nested deeper than " + std::to_wstring(kDeepestLevel) +
                 L" levels");
      whole = false;
    }
  });
  return whole;
}

bool FolderIsThere(THostSession& session, const std::wstring& folder) {
  if (IsRoot(folder)) return true;
  TEntry entry;
  HANDLE listing = PluginFindFirst(session.api, folder, entry);
  if (listing != kNoListing) {
    PluginFindClose(session.api, listing);
    return true;
  }
  std::wstring path = WithoutTrailingSeparators(folder);
  std::wstring name = path.substr(path.find_last_of(L"\\/") + 1);
  bool found = false;
  ListEach(session, ParentOf(path), [&](const TEntry& each) {
    found = found || (each.folder && SameRemoteName(each.name, name));
  });
  return found;
}
