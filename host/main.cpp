// velnor_host: loads a file-system plugin the way the file manager does and
// runs one command against it.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/box_watcher.h"
#include "host/commands.h"
#include "host/plugin_calls.h"
#include "host/text.h"

namespace {

const char kUsage[] =
    "usage: velnor_host [options] PLUGIN COMMAND [ARGUMENTS]\n"
    "commands:\n"
    "  ls [-R] PATH              list a folder of the plugin's tree (-R: and all below it)\n"
    "  get REMOTE LOCAL          copy one note to a local file\n"
    "  get -R FOLDER LOCALDIR    copy every note below FOLDER, recreating its folders\n"
    "  props REMOTE              show a note's properties box\n"
    "  open REMOTE               open an entry; a note the plugin leaves to the host is\n"
    "                            downloaded into %TEMP%\\velnor, as the file manager does\n"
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

// Stands in for the file manager's main window, which owns the plugin's boxes.
HWND CreateMainWindow() {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = ::DefWindowProcW;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"TTOTAL_CMD";
  ::RegisterClassW(&windowClass);
  return ::CreateWindowExW(0, L"TTOTAL_CMD", L"velnor_host", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                           nullptr, windowClass.hInstance, nullptr);
}

// Sets the variable that "NAME=VALUE" gives; false when it gives none.
bool SetVariable(const std::wstring& assignment) {
  std::size_t equals = assignment.find(L'=');
  if (equals == 0 || equals == std::wstring::npos) return false;
  return ::SetEnvironmentVariableW(assignment.substr(0, equals).c_str(), assignment.c_str() + equals + 1) != 0;
}

int RunCommand(THostSession& session, const std::vector<std::wstring>& words) {
  const std::wstring& command = words[0];
  std::size_t count = words.size();
  std::size_t recursive = count > 1 && words[1] == L"-R" ? 1 : 0;
  if (command == L"ls" && count == 2 + recursive) return ListCommand(session, words[1 + recursive], recursive == 1);
  if (command == L"get" && count == 3 + recursive) {
    return recursive ? GetTreeCommand(session, words[2], words[3]) : GetCommand(session, words[1], words[2]);
  }
  if (command == L"props" && count == 2) return ExecuteCommand(session, words[1], L"properties");
  if (command == L"open" && count == 2) return OpenCommand(session, words[1]);
  if (command == L"fields" && count == 2 + recursive) return FieldsCommand(session, words[1 + recursive], recursive == 1);
  if (command == L"view" && count == 1) return ViewCommand(session);
  if (command == L"root" && count == 1) return RootCommand(session);
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  _setmode(_fileno(stdout), _O_BINARY);  // UTF-8 as it is, with LF line ends
  std::vector<std::wstring> words(argv + 1, argv + argc);
  if (words.size() == 2 && words[0] == L"--probe-free") return ProbeFreeCommand(words[1]);

  THostSession session;
  bool ansiOnly = false;
  std::size_t at = 0;
  for (; at < words.size() && words[at].starts_with(L"--"); ++at) {
    if (words[at] == L"--ansi") ansiOnly = true;
    else if (words[at] == L"--overwrite") session.whenExists = TExistsAnswer::Overwrite;
    else if (words[at] == L"--skip") session.whenExists = TExistsAnswer::Skip;
    else if (words[at] == L"--check-notes" && at + 1 < words.size()) session.notesToCheck = words[++at];
    else if (words[at] == L"--env" && at + 1 < words.size() && SetVariable(words[at + 1])) ++at;
    else return std::fputs(kUsage, stderr), 2;
  }
  if (words.size() - at < 2) return std::fputs(kUsage, stderr), 2;

  std::string error;
  if (!LoadPlugin(words[at], ansiOnly, session.api, error)) {
    std::fprintf(stderr, "velnor_host: %s: %s\n", Utf8FromWide(words[at]).c_str(), error.c_str());
    return 2;
  }
  session.mainWindow = CreateMainWindow();
  TBoxWatcher watcher;
  watcher.expectedOwner = session.mainWindow;
  StartBoxWatcher(watcher);
  InitPlugin(session.api);

  int exitCode = RunCommand(session, std::vector<std::wstring>(words.begin() + at + 1, words.end()));

  int boxes = StopBoxWatcher(watcher);
  if (boxes > 0) PrintLine(L"[boxes] " + std::to_wstring(boxes));
  ::FreeLibrary(session.api.library);
  if (session.checksFailed) return 3;
  return exitCode;
}
