// Downloads, and the reasons of those that fail.
#include "host/downloads.h"

#include <iostream>

#include "host/plugin_calls.h"
#include "host/text.h"
#include "host/walk.h"

namespace {

// Only the first character counts: "y" and "Yes" agree, while an empty line or the end of the
// input means no, so nothing is overwritten by default.
bool AskToOverwrite(const std::wstring& local) {
  PrintPrompt(Utf8FromWide(local) + " exists. Overwrite? [y/N] ");
  std::string answer;
  std::getline(std::cin, answer);
  // Input from a pipe or file is not echoed by a terminal, so the answer is written out to keep
  // the output readable.
  if (!InputIsInteractive()) PrintPrompt(answer + "\n");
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

// The plugin says why its notes cannot be read when the file manager lists
// its root; a copy that could not read a note asks it there once, so that
// a missing notes file is named as such.
void AskWhyNotesFail(THostSession& session) {
  if (session.askedWhyNotesFail || NotesTroubleBoxes() > 0) return;
  // Set before the root is listed, so a run with many failed copies asks once at most. A box about
  // the notes already seen makes asking needless.
  session.askedWhyNotesFail = true;
  TEntry entry;
  HANDLE listing = PluginFindFirst(session.api, std::wstring(1, session.remoteSeparator), entry);
  if (listing != kNoListing) PluginFindClose(session.api, listing);
}

// What the plugin's result means for this copy.
std::wstring Reason(THostSession& session, int result, const std::wstring& local, bool ownLocalFile) {
  // Only a write error leaves the switch, since it alone concerns the local side. The checks below
  // then go from the most telling cause to the general one: a path that is too long is named
  // before a missing folder.
  switch (result) {
    case kFileNotFound: return L"not in the notes file";
    case kFileReadError: return L"the notes file cannot be read, or it changed while the note was copied";
    case kFileUserAbort: return L"stopped";
    case kFileNotSupported: return L"the plugin does not copy it so";
    case kFileWriteError: break;
    default: return L"the plugin answered " + std::to_wstring(result);
  }
  if (ownLocalFile) return L"the temporary copy " + local + L" cannot be written";
  std::wstring tooLong = PathLengthTrouble(local, !session.api.unicode);
  if (!tooLong.empty()) return tooLong;
  if (!LocalPathExists(ParentOf(local))) return L"its local folder is missing";
  return L"the local file " + local + L" cannot be written";
}

}  // namespace

void ReportFailure(THostSession& session, int result, const std::wstring& remote, const std::wstring& local,
                   bool ownLocalFile) {
  // The plugin is asked first, so whatever it says comes before the error line. Other results do
  // not point to the notes file and skip this.
  if (result == kFileNotFound || result == kFileReadError) AskWhyNotesFail(session);
  PrintError(std::wstring(ResultText(result)) + L": " + remote + L" (" + Reason(session, result, local, ownLocalFile) + L")");
}

TCopied DownloadOne(THostSession& session, const std::wstring& remote, const std::wstring& local) {
  bool exists = LocalPathExists(local);
  // The first call never allows overwriting; it only tells the plugin whether the local file is
  // there. The choice is made after the plugin answers kFileExists.
  int result = PluginGetFile(session.api, remote, local, exists ? kCopyExistsSameCase : 0);
  if (result == kFileExists) {
    // The prompt comes last in the condition, so it appears only under Ask; Overwrite and Skip
    // decide without reading input.
    bool overwrite = session.whenExists == TExistsAnswer::Overwrite ||
                     (session.whenExists == TExistsAnswer::Ask && AskToOverwrite(local));
    PrintLine(L"exists: " + remote + (overwrite ? L" (overwriting)" : L" (skipped)"));
    if (!overwrite) return TCopied::Skipped;
    // There is one second try and no loop: if this also gives kFileExists, it is reported as a
    // failure.
    result = PluginGetFile(session.api, remote, local, kCopyOverwrite);
  }
  if (result == kFileOk) return TCopied::Copied;
  ReportFailure(session, result, remote, local);
  return TCopied::Failed;
}
