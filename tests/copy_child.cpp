// velnor_copy_child: a copy killed on its way, for the tests of what a kill
// leaves behind (download_test.cpp starts it). It points the plugin at
// NOTES-FILE, copies REMOTE to LOCAL through FsGetFileW with FLAGS, and at the
// progress callback's first call of PERCENT or more ends itself as a kill
// does: at once, closing and removing nothing (SIGKILL; on Windows
// TerminateProcess, with exit code 137). "named" as a last argument makes it
// write as on a file system without provisional files.
//
// usage: velnor_copy_child NOTES-FILE REMOTE LOCAL FLAGS PERCENT [named]
// (ASCII arguments). Exits with the download's result when no call reached
// PERCENT, 100 on wrong arguments.
#include <csignal>
#include <cstdlib>
#include <string>
#include <string_view>

#include "VELNOR_WFX/VELNOR_WFX.h"
#include "VELNOR_WFX/plugin_state.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

int killAtPercent = 0;

void KillThisProcess() {
#ifdef _WIN32
  ::TerminateProcess(::GetCurrentProcess(), 137);
#else
  std::raise(SIGKILL);
#endif
}

int VELNOR_CALL KillAtPercent(int, TWideChar*, TWideChar*, int percent) {
  if (percent >= killAtPercent) KillThisProcess();
  return 0;
}

std::basic_string<TWideChar> Wide(std::string_view ascii) { return {ascii.begin(), ascii.end()}; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6 || argc > 7 || (argc == 7 && std::string_view(argv[6]) != "named")) return 100;
  platform::UseProvisionalFiles(argc != 7);
  PutSettingsInForce({.notesPath = argv[1], .noteExtension = u""});
  killAtPercent = std::atoi(argv[5]);
  FsInitW(1, KillAtPercent, nullptr, nullptr);
  std::basic_string<TWideChar> remote = Wide(argv[2]), local = Wide(argv[3]);
  return FsGetFileW(remote.data(), local.data(), std::atoi(argv[4]), nullptr);
}
