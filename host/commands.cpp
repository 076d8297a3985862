// The host program's commands.
#include "host/commands.h"

#include <cwchar>

#include "host/downloads.h"
#include "host/plugin_calls.h"
#include "host/text.h"
#include "host/walk.h"

namespace {

// FILETIME holds its low half first, so together the halves make 0xFFFFFFFFFFFFFFFE.
constexpr FILETIME kNoDateMarker = {0xFFFFFFFEu, 0xFFFFFFFFu};

// --- Listing ---

// "No date" as the file managers show it: the marker of the Windows hosts,
// and on Linux, where the marker stops Double Commander 1.0, a date of 0.
std::wstring DateText(const FILETIME& time) {
  bool marker = time.dwHighDateTime == kNoDateMarker.dwHighDateTime && time.dwLowDateTime == kNoDateMarker.dwLowDateTime;
  if (marker || (time.dwHighDateTime == 0 && time.dwLowDateTime == 0)) return L"-";
  return DateTimeText(time);
}

// The size is set to the right in ten columns, so 1234 gets six spaces before it; a longer number
// widens the line. The buffer of 24 holds the 20 digits of the largest 64-bit size and the closing
// zero.
std::wstring EntryLine(const TEntry& entry, const std::wstring& shownName) {
  wchar_t size[24];
  std::swprintf(size, 24, L"%10llu", static_cast<unsigned long long>(entry.size));
  return std::wstring(entry.folder ? L"D " : L"F ") + size + L" " + DateText(entry.lastWrite) + L" " + shownName;
}

}  // namespace

int ListCommand(THostSession& session, const std::wstring& path, bool recursive) {
  bool listed = false, whole = true;
  // The callback notes that an entry came, which tells an empty result from a filled one after the
  // walk. A recursive listing shows full remote paths, since bare names would not say which folder
  // they are in.
  auto print = [&](const std::wstring& remote, const TEntry& entry) {
    listed = true;
    PrintLine(EntryLine(entry, recursive ? remote : entry.name));
    return recursive;
  };
  whole = WalkFolder(session, path, print);
  // An empty folder and a missing one both list nothing, so only then is the folder itself looked
  // for. An empty folder that exists is a success.
  if (!listed && !FolderIsThere(session, path)) {
    PrintError(path + L": no such folder");
    return 1;
  }
  return whole ? 0 : 1;
}

int GetCommand(THostSession& session, const std::wstring& remote, const std::wstring& local) {
  // The start and end messages must stay a pair around the copy, both with the parent folder and
  // the same operation, whatever DownloadOne returns.
  PluginStatusInfo(session.api, ParentOf(remote), kStatusStart, kOperationGetSingle);
  TCopied result = DownloadOne(session, remote, local);
  PluginStatusInfo(session.api, ParentOf(remote), kStatusEnd, kOperationGetSingle);
  CheckNotes(session, L"after the download operation", true);
  CheckNotes(session, L"after the download operation", true, false);
  // A file skipped because it exists counts as success; only a failed copy gives 1.
  return result == TCopied::Failed ? 1 : 0;
}


int ExecuteCommand(THostSession& session, const std::wstring& remote, const std::wstring& verb) {
  PluginExecuteFile(session.api, session.mainWindow, remote, verb);
  CheckNotes(session, L"after properties", true, false);
  return 0;
}

namespace {


// Gives what follows the last separator of either kind: "\Work\Plan.txt" gives "Plan.txt". Without
// a separator, find_last_of returns npos, which plus 1 wraps to 0, so the whole name is kept.
std::wstring LastName(const std::wstring& remote) { return remote.substr(remote.find_last_of(L"\\/") + 1); }

}  // namespace

// As the file manager opens a file: when the plugin answers "do it
// yourself", the note is downloaded into a temporary folder, where the
// system's program for it would open it.
int OpenCommand(THostSession& session, const std::wstring& remote) {
  int answer = PluginExecuteFile(session.api, session.mainWindow, remote, L"open");
  CheckNotes(session, L"after open", true);
  PrintLine(L"open: " + std::to_wstring(answer) + (answer == kExecuteYourself ? L" (the host opens it)" : L""));
  // Only kExecuteYourself leads to a download; after any other answer the command ends with 0, the
  // number having been printed.
  if (answer != kExecuteYourself) return 0;
  TOpenFolder folder = FolderForOpening();
  std::wstring why;
  CreateLocalFolder(folder.path, why);
  std::wstring name = LastName(remote);
  PluginStatusInfo(session.api, ParentOf(remote), kStatusStart, kOperationGetSingle);
  // This asks for overwriting at once, so a copy left in the folder by an earlier opening raises
  // no question and session.whenExists has no say, unlike in DownloadOne.
  int result = PluginGetFile(session.api, remote, folder.path + kLocalSeparator + name, kCopyOverwrite);
  PluginStatusInfo(session.api, ParentOf(remote), kStatusEnd, kOperationGetSingle);
  CheckNotes(session, L"after the download operation", true, false);
  if (result != kFileOk) {
    ReportFailure(session, result, remote, folder.path + kLocalSeparator + name);
    return 1;
  }
  // The message names the folder by its shown form, while the copy itself went to folder.path.
  PrintLine(L"downloaded to " + folder.shown + kLocalSeparator + name);
  return 0;
}

namespace {

// Three results have no value to show and become a remark in brackets; with every other result the
// text is passed on as it came.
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
    // The position in `fields` is the field number the plugin is asked for, so the list must keep
    // the order PluginFields gave. With fields A and B the line reads "\Note | A=1 | B=(empty)".
    TFieldValue value = PluginFieldValue(session.api, remote, static_cast<int>(index));
    line += L" | " + fields[index].name + L"=" + FieldText(value);
  }
  PrintLine(line);
}

// The callback answers true for every entry, as ListCommand's does when recursive. The result says
// whether the walk was whole and becomes the exit code of FieldsCommand.
bool PrintTreeFields(THostSession& session, const std::vector<TFieldInfo>& fields, const std::wstring& folder) {
  return WalkFolder(session, folder, [&](const std::wstring& remote, const TEntry&) {
    PrintFields(session, fields, remote);
    return true;
  });
}

}  // namespace

int FieldsCommand(THostSession& session, const std::wstring& remote, bool recursive) {
  std::vector<TFieldInfo> fields = PluginFields(session.api);
  std::wstring declared = L"fields:";
  for (const TFieldInfo& field : fields) declared += L" " + field.name + L" (type " + std::to_wstring(field.type) + L")";
  PrintLine(declared);
  // Stays true for a single entry, so a field that cannot be read shows as a remark in its line
  // and does not change the exit code; only a walk that was not whole gives 1.
  bool whole = true;
  if (recursive) whole = PrintTreeFields(session, fields, remote);
  else PrintFields(session, fields, remote);
  CheckNotes(session, L"after fields", true);
  return whole ? 0 : 1;
}

int ViewCommand(THostSession& session) {
  std::vector<std::wstring> view = PluginDefaultView(session.api);
  if (view.empty()) {
    PrintLine(L"no default view");
    return 1;
  }
  const wchar_t* parts[] = {L"contents", L"headers", L"widths", L"options"};
  // Each string is labelled by its position, so the view must hold no more than the four parts
  // named above, in that order.
  for (std::size_t part = 0; part < view.size(); ++part) PrintLine(std::wstring(parts[part]) + L": " + view[part]);
  return 0;
}

// The name is printed just as the plugin call returns it, and the command has no failing result of
// its own.
int RootCommand(THostSession& session) {
  PrintLine(PluginDefaultRootName(session.api));
  return 0;
}

