// `cat` and `grep`: the text of notes as their copies hold it, read from a
// copy in a temporary folder of the run's own, which goes at the end.
#include "host/commands.h"

#include <cstdio>

#include "host/downloads.h"
#include "host/plugin_calls.h"
#include "host/text.h"
#include "host/text_search.h"
#include "host/walk.h"

namespace {

// A temporary folder and the one file the run copies notes into.
struct TScratch {
  std::wstring folder;
  std::wstring file;
};

bool MakeScratch(TScratch& scratch) {
  std::wstring why;
  scratch.folder = CreateTemporaryFolder(why);
  if (scratch.folder.empty()) {
    PrintError(L"no temporary folder can be made: " + why);
    return false;
  }
  scratch.file = scratch.folder + kLocalSeparator + L"note.txt";
  return true;
}

void RemoveScratch(const TScratch& scratch) {
  RemoveLocalFile(scratch.file);
  RemoveLocalFolder(scratch.folder);
}

// Copies `remote` into the scratch file; false, said on standard error,
// when the plugin cannot.
bool CopyToScratch(THostSession& session, const std::wstring& remote, const TScratch& scratch) {
  int result = PluginGetFile(session.api, remote, scratch.file, kCopyOverwrite);
  if (result == kFileOk) return true;
  ReportFailure(session, result, remote, scratch.file, true);
  return false;
}

}  // namespace

int CatCommand(THostSession& session, const std::wstring& remote) {
  TScratch scratch;
  if (!MakeScratch(scratch)) return 1;
  PluginStatusInfo(session.api, ParentOf(remote), kStatusStart, kOperationGetSingle);
  bool copied = CopyToScratch(session, remote, scratch);
  PluginStatusInfo(session.api, ParentOf(remote), kStatusEnd, kOperationGetSingle);
  CheckNotes(session, L"after the download operation", true, false);
  bool written = copied && ReadLocalFile(scratch.file, [](std::string_view block) { Print(block); });
  if (copied && !written) PrintError(L"the copy of " + remote + L" cannot be read back from " + scratch.file);
  RemoveScratch(scratch);
  return written ? 0 : 1;
}

// Every note below `folder` is copied in turn into the scratch file and
// searched there, as the file manager searches a plugin's text.
int GrepCommand(THostSession& session, const std::wstring& text, bool ignoreCase, const std::wstring& folder) {
  if (!FolderIsThere(session, folder)) {
    PrintError(folder + L": no such folder");
    return 1;
  }
  TScratch scratch;
  if (!MakeScratch(scratch)) return 1;
  TTextSearch search = PrepareSearch(CodePointsFromWide(text), ignoreCase);
  std::uint64_t found = 0, failed = 0;
  PluginStatusInfo(session.api, folder, kStatusStart, kOperationSearchText);
  session.inDownloads = true;
  bool whole = WalkFolder(session, folder, [&](const std::wstring& remote, const TEntry& entry) {
    if (entry.folder) return true;
    if (!CopyToScratch(session, remote, scratch)) return ++failed, false;
    RestartSearch(search);
    if (!ReadLocalFile(scratch.file, [&](std::string_view block) { SearchBlock(search, block); })) {
      PrintError(L"the copy of " + remote + L" cannot be read back from " + scratch.file);
      return ++failed, false;
    }
    if (SearchFound(search)) PrintLine(remote), ++found;
    return false;
  });
  session.inDownloads = false;
  PluginStatusInfo(session.api, folder, kStatusEnd, kOperationSearchText);
  CheckNotes(session, L"after the search", true, false);
  RemoveScratch(scratch);
  return found > 0 && failed == 0 && whole ? 0 : 1;
}
