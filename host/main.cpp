// velnor_host: loads a file-system plugin the way the file manager does and
// runs one command against it. The same program on Windows and on Linux;
// host_system_*.cpp hold what differs, and the system's entry point.
// Started as `velnor`, it is the terminal command for people: the plugin
// is the one installed beside it, unless --plugin names another.
#include <cstdio>
#include <string>
#include <vector>

#include "host/commands.h"
#include "host/host_system.h"
#include "host/plugin_calls.h"
#include "host/text.h"

namespace {

const char kCommands[] =
    "commands (remote paths with \"/\" or \"\\\" between folders, as written back):\n"
    "  ls [-R] PATH              list a folder of the plugin's tree (-R: and all below it)\n"
    "  get REMOTE LOCAL          copy one note to a local file\n"
    "  get -R FOLDER LOCALDIR    copy every note below FOLDER, recreating its folders\n"
    "  cat REMOTE                write one note's text, as its copy holds it\n"
    "  grep [-i] TEXT [FOLDER]   list the notes below FOLDER (default: the root) whose\n"
    "                            text holds TEXT (-i: without regard to case)\n"
    "  props REMOTE              show a note's properties box\n"
    "  open REMOTE               open an entry; a note the plugin leaves to the host is\n"
    "                            downloaded into a temporary folder, as the file manager\n"
    "                            does (%TEMP%\\velnor; on Linux $TMPDIR/velnor or /tmp/velnor)\n"
    "  fields [-R] REMOTE        every content field of an entry (-R: of every entry below)\n"
    "  view                      the plugin's default column view\n"
    "  root                      the plugin's default root name\n"
    "options:\n"
    "  --plugin FILE             the plugin library to load\n"
    "  --overwrite, --skip       answer \"file exists\" without asking\n"
    "  --ansi                    use the plugin's ANSI entry points even when it has\n"
    "                            the Unicode ones\n"
    "  --help                    show this text\n";

const char kHostOptions[] =
    "  --check-notes FILE        check after every operation that FILE, the notes\n"
    "                            file, is released (and held during a listing)\n"
    "  --env NAME=VALUE          set an environment variable before the plugin is\n"
    "                            loaded (Wine sets APPDATA and its kin itself)\n";

const char kExitCodes[] =
    "exit codes: 0 done, 1 something failed (each failure said on standard error),\n"
    "2 a usage error\n";

struct TCommandLine {
  bool person = false;   // started as `velnor`
  bool help = false;
  bool ansiOnly = false;
  std::wstring plugin;
  std::vector<std::wstring> command;  // the command and its arguments
};

std::string UsageText(bool person) {
  std::string head = person ? "usage: velnor [options] COMMAND [ARGUMENTS]\n"
                              "Opera's notes through the Velnor plugin installed beside this program.\n"
                            : "usage: velnor_host [options] PLUGIN COMMAND [ARGUMENTS]\n";
  return head + kCommands + (person ? "" : kHostOptions) + kExitCodes;
}

int Usage(bool person) {
  std::fputs(UsageText(person).c_str(), stderr);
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

std::wstring& Remote(THostSession& session, std::wstring& path) {
  session.remoteSeparator = UseOneSeparator(path);
  return path;
}

int GrepWords(THostSession& session, std::vector<std::wstring>& words, bool person) {
  std::size_t at = 1;
  bool ignoreCase = words.size() > at && words[at] == L"-i";
  if (ignoreCase) ++at;
  if (words.size() - at != 1 && words.size() - at != 2) return Usage(person);
  std::wstring folder = words.size() - at == 2 ? words[at + 1] : std::wstring(1, kRemoteSeparator);
  return GrepCommand(session, words[at], ignoreCase, Remote(session, folder));
}

int RunCommand(THostSession& session, std::vector<std::wstring> words, bool person) {
  const std::wstring command = words[0];
  std::size_t count = words.size();
  std::size_t recursive = count > 1 && words[1] == L"-R" ? 1 : 0;
  if (command == L"grep") return GrepWords(session, words, person);
  if (count > 1 + recursive) Remote(session, words[1 + recursive]);
  if (command == L"ls" && count == 2 + recursive) return ListCommand(session, words[1 + recursive], recursive == 1);
  if (command == L"get" && count == 3 + recursive) {
    return recursive ? GetTreeCommand(session, words[2], words[3]) : GetCommand(session, words[1], words[2]);
  }
  if (command == L"cat" && count == 2) return CatCommand(session, words[1]);
  if (command == L"props" && count == 2) return ExecuteCommand(session, words[1], L"properties");
  if (command == L"open" && count == 2) return OpenCommand(session, words[1]);
  if (command == L"fields" && count == 2 + recursive) return FieldsCommand(session, words[1 + recursive], recursive == 1);
  if (command == L"view" && count == 1) return ViewCommand(session);
  if (command == L"root" && count == 1) return RootCommand(session);
  return Usage(person);
}

// Options, then (for velnor_host, unless --plugin named it) the plugin,
// then the command; false for a usage error.
bool ReadCommandLine(const std::vector<std::wstring>& words, THostSession& session, TCommandLine& line) {
  std::size_t at = 0;
  for (; at < words.size() && words[at].starts_with(L"--"); ++at) {
    bool value = at + 1 < words.size();
    if (words[at] == L"--help") line.help = true;
    else if (words[at] == L"--ansi") line.ansiOnly = true;
    else if (words[at] == L"--overwrite") session.whenExists = TExistsAnswer::Overwrite;
    else if (words[at] == L"--skip") session.whenExists = TExistsAnswer::Skip;
    else if (words[at] == L"--plugin" && value) line.plugin = words[++at];
    else if (!line.person && words[at] == L"--check-notes" && value) session.notesToCheck = words[++at];
    else if (!line.person && words[at] == L"--env" && value && SetVariable(words[at + 1])) ++at;
    else return false;
  }
  if (line.help) return true;
  if (line.plugin.empty() && !line.person) {
    if (at == words.size()) return false;
    line.plugin = words[at++];
  }
  if (line.plugin.empty()) line.plugin = ProgramFolder() + kLocalSeparator + kPluginFileName;
  line.command.assign(words.begin() + static_cast<std::ptrdiff_t>(at), words.end());
  return !line.command.empty();
}

}  // namespace

// Every exit of a command but 0 follows a line that says why (the usage,
// the library's error, a command's failure, a failed check, the notes
// file's trouble): scripts take a non-zero exit without a word for a start
// that Wine failed, and try it again.
int HostMain(const std::wstring& program, const std::vector<std::wstring>& words) {
  // Run by the check of the notes file in a process of its own (Windows).
  if (words.size() == 2 && words[0] == L"--probe-free") return static_cast<int>(NotesFileHold(words[1], true));

  THostSession session;
  TCommandLine line;
  line.person = ProgramIsNamed(program, L"velnor");
  SetReportName(line.person ? "velnor" : "velnor_host");
  if (!ReadCommandLine(words, session, line)) return Usage(line.person);
  if (line.help) {
    Print(UsageText(line.person));
    return 0;
  }

  std::string error;
  if (!LoadPlugin(line.plugin, line.ansiOnly, session.api, error)) {
    PrintError(line.plugin + L": " + WideFromUtf8(error));
    return 1;
  }
  StartAnsweringBoxes(session.api.library, session.mainWindow);
  InitPlugin(session.api);

  int exitCode = RunCommand(session, line.command, line.person);

  int boxes = StopAnsweringBoxes() - NotesTroubleBoxes();  // those went to standard error
  if (boxes > 0) PrintLine(L"[boxes] " + std::to_wstring(boxes));
  CloseLibrary(session.api.library);
  if (session.checksFailed) return 3;
  if (exitCode == 0 && NotesTroubleBoxes() > 0) return 1;  // the tree could not be shown
  return exitCode;
}
