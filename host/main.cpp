// velnor_host: loads a file-system plugin the way the file manager does and
// runs one command against it. The same program on Windows and on Linux;
// host_system_*.cpp hold what differs, and the system's entry point.
#include <cstdio>
#include <string>
#include <vector>

#include "host/commands.h"
#include "host/host_system.h"
#include "host/plugin_calls.h"
#include "host/text.h"

namespace {

const char kUsage[] =
    "usage: velnor_host [options] PLUGIN COMMAND [ARGUMENTS]\n"
    "commands (remote paths with \"/\" or \"\\\" between folders, as written back):\n"
    "  ls [-R] PATH              list a folder of the plugin's tree (-R: and all below it)\n"
    "  get REMOTE LOCAL          copy one note to a local file\n"
    "  get -R FOLDER LOCALDIR    copy every note below FOLDER, recreating its folders\n"
    "  props REMOTE              show a note's properties box\n"
    "  open REMOTE               open an entry; a note the plugin leaves to the host is\n"
    "                            downloaded into a temporary folder, as the file manager\n"
    "                            does (%TEMP%\\velnor; on Linux $TMPDIR/velnor or /tmp/velnor)\n"
    "  fields [-R] REMOTE        every content field of an entry (-R: of every entry below)\n"
    "  view                      the plugin's default column view\n"
    "  root                      the plugin's default root name\n"
    "options:\n"
    "  --ansi                    use the plugin's ANSI entry points even when it has\n"
    "                            the Unicode ones\n"
    "  --overwrite, --skip       answer \"file exists\" without asking\n"
    "  --check-notes FILE        check after every operation that FILE, the notes\n"
    "                            file, is released (and held during a listing)\n"
    "  --env NAME=VALUE          set an environment variable before the plugin is\n"
    "                            loaded (Wine sets APPDATA and its kin itself)\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

// The separator that `remote` is written with: its first one, or the file
// manager's when it has none. The whole path then takes it.
wchar_t UseOneSeparator(std::wstring& remote) {
  std::size_t first = remote.find_first_of(L"\\/");
  wchar_t separator = first == std::wstring::npos ? kRemoteSeparator : remote[first];
  for (wchar_t& unit : remote) {
    if (unit == L'\\' || unit == L'/') unit = separator;
  }
  return separator;
}

int RunCommand(THostSession& session, std::vector<std::wstring> words) {
  const std::wstring command = words[0];
  std::size_t count = words.size();
  std::size_t recursive = count > 1 && words[1] == L"-R" ? 1 : 0;
  if (count > 1 + recursive) session.remoteSeparator = UseOneSeparator(words[1 + recursive]);
  if (command == L"ls" && count == 2 + recursive) return ListCommand(session, words[1 + recursive], recursive == 1);
  if (command == L"get" && count == 3 + recursive) {
    return recursive ? GetTreeCommand(session, words[2], words[3]) : GetCommand(session, words[1], words[2]);
  }
  if (command == L"props" && count == 2) return ExecuteCommand(session, words[1], L"properties");
  if (command == L"open" && count == 2) return OpenCommand(session, words[1]);
  if (command == L"fields" && count == 2 + recursive) return FieldsCommand(session, words[1 + recursive], recursive == 1);
  if (command == L"view" && count == 1) return ViewCommand(session);
  if (command == L"root" && count == 1) return RootCommand(session);
  return Usage();
}

}  // namespace

int HostMain(const std::vector<std::wstring>& words) {
  // Run by the check of the notes file in a process of its own (Windows).
  if (words.size() == 2 && words[0] == L"--probe-free") return static_cast<int>(NotesFileHold(words[1], true));

  THostSession session;
  bool ansiOnly = false;
  std::size_t at = 0;
  for (; at < words.size() && words[at].starts_with(L"--"); ++at) {
    if (words[at] == L"--ansi") ansiOnly = true;
    else if (words[at] == L"--overwrite") session.whenExists = TExistsAnswer::Overwrite;
    else if (words[at] == L"--skip") session.whenExists = TExistsAnswer::Skip;
    else if (words[at] == L"--check-notes" && at + 1 < words.size()) session.notesToCheck = words[++at];
    else if (words[at] == L"--env" && at + 1 < words.size() && SetVariable(words[at + 1])) ++at;
    else return Usage();
  }
  if (words.size() - at < 2) return Usage();

  std::string error;
  if (!LoadPlugin(words[at], ansiOnly, session.api, error)) {
    std::fprintf(stderr, "velnor_host: %s: %s\n", Utf8FromWide(words[at]).c_str(), error.c_str());
    return 2;
  }
  StartAnsweringBoxes(session.api.library, session.mainWindow);
  InitPlugin(session.api);

  int exitCode = RunCommand(session, std::vector<std::wstring>(words.begin() + at + 1, words.end()));

  int boxes = StopAnsweringBoxes() - NotesTroubleBoxes();  // those went to standard error
  if (boxes > 0) PrintLine(L"[boxes] " + std::to_wstring(boxes));
  CloseLibrary(session.api.library);
  if (session.checksFailed) return 3;
  if (exitCode == 0 && NotesTroubleBoxes() > 0) return 1;  // the tree could not be shown
  return exitCode;
}
