// `get -R`: every note below a folder copied into a local folder, its
// folders made as they come. The copy follows the listing: a note is
// copied when its folder's listing reaches it, so that the run holds the
// entry it is at on each level and nothing more, whatever the size of the
// tree. Local names are the names the listing shows, whole, as the file
// manager writes them.
#include "host/commands.h"

#include "host/downloads.h"
#include "host/plugin_calls.h"
#include "host/progress.h"
#include "host/text.h"
#include "host/walk.h"

namespace {

struct TTreeCopy {
  std::uint64_t copied = 0, skipped = 0, failed = 0;
  bool folderFailed = false;  // a local folder could not be made
  TProgress progress;
};

// A name that would lead a local path out of its folder: "." or "..", or one
// that holds a separator. Such an entry is not copied, and the run says so.
bool LeavesItsFolder(const std::wstring& name) {
  return name.empty() || name == L"." || name == L".." || name.find_first_of(L"\\/") != std::wstring::npos;
}

// The notes below `folder`, counted for the line of progress (a walk over
// listings only, which the plugin answers from the tree it keeps).
std::uint64_t CountNotes(THostSession& session, const std::wstring& folder) {
  std::uint64_t notes = 0;
  WalkFolder(session, folder, [&](const std::wstring&, const TEntry& entry) {
    if (!entry.folder && !LeavesItsFolder(entry.name)) ++notes;
    return !LeavesItsFolder(entry.name);
  });
  return notes;
}

// One entry on the way: a note is copied, a folder made (and then walked).
bool CopyEntry(THostSession& session, TTreeCopy& copy, const std::wstring& remote, const std::wstring& local,
               const TEntry& entry) {
  if (LeavesItsFolder(entry.name)) {
    PrintError(L"refused: " + remote + L" (its name leads out of its folder)");
    if (!entry.folder) ++copy.failed;
    else copy.folderFailed = true;
    return false;
  }
  if (entry.folder) {
    std::wstring why;
    if (!CreateLocalFolder(local, why)) {
      std::wstring tooLong = PathLengthTrouble(local, !session.api.unicode);
      PrintError(L"folder not made: " + local + L" (" + (tooLong.empty() ? why : tooLong) + L")");
      copy.folderFailed = true;
    }
    return true;  // its notes are tried and named each, as the file manager does
  }
  TCopied result = DownloadOne(session, remote, local);
  (result == TCopied::Copied ? copy.copied : result == TCopied::Skipped ? copy.skipped : copy.failed)++;
  AdvanceProgress(copy.progress, result == TCopied::Copied ? LocalFileSize(local) : 0);
  return false;
}

// The local path of each remote one below the copy's root folder.
struct TLocalPaths {
  std::wstring remoteRoot;
  std::wstring localRoot;
};

std::wstring LocalPathOf(const THostSession& session, const TLocalPaths& paths, const std::wstring& remote) {
  std::wstring relative = remote.substr(paths.remoteRoot.size());
  std::size_t start = relative.find_first_not_of(session.remoteSeparator);
  relative = start == std::wstring::npos ? L"" : relative.substr(start);
  for (wchar_t& unit : relative) {
    if (unit == session.remoteSeparator) unit = kLocalSeparator;
  }
  return LocalFilePath(paths.localRoot, relative);
}

}  // namespace

int GetTreeCommand(THostSession& session, const std::wstring& folder, const std::wstring& localFolder) {
  if (!FolderIsThere(session, folder)) {
    PrintError(folder + L": no such folder");
    return 1;
  }
  std::wstring why;
  if (!CreateLocalFolder(localFolder, why)) {
    PrintError(L"folder not made: " + localFolder + L" (" + why + L")");
    return 1;
  }
  TTreeCopy copy;
  bool shown = ErrorIsTerminal();
  copy.progress = StartProgress(shown ? CountNotes(session, folder) : 0, shown);
  TLocalPaths paths{folder, localFolder};
  PluginStatusInfo(session.api, folder, kStatusStart, kOperationGetMultiple);
  session.inDownloads = true;
  bool whole = WalkFolder(session, folder, [&](const std::wstring& remote, const TEntry& entry) {
    return CopyEntry(session, copy, remote, LocalPathOf(session, paths, remote), entry);
  });
  session.inDownloads = false;
  PluginStatusInfo(session.api, folder, kStatusEnd, kOperationGetMultiple);
  EndProgress(copy.progress);
  CheckNotes(session, L"after the download operation", true, false);
  PrintLine(L"notes: " + std::to_wstring(copy.copied) + L" copied, " + std::to_wstring(copy.skipped) + L" skipped, " +
            std::to_wstring(copy.failed) + L" failed");
  bool failed = copy.failed > 0 || copy.folderFailed || !whole || NotesTroubleBoxes() > 0;
  return failed ? 1 : 0;
}
