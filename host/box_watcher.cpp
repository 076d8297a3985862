// The message box watcher: polls this process's top-level dialog windows.
#include "host/box_watcher.h"

#include <string>

#include "host/text.h"

namespace {

constexpr int kMessageTextItem = 0xFFFF;  // the static control that holds a box's text
constexpr DWORD kPollMilliseconds = 20;

// The buffer has one place more than the length for the closing zero, and is cut to the count
// really copied, as the caption may change between the two calls. A null window, as when a dialog
// lacks the text control, gives an empty string.
std::wstring WindowText(HWND window) {
  int length = ::GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(::GetWindowTextW(window, text.data(), length + 1)));
  return text;
}

struct TSearch {
  DWORD process;
  HWND found;
};

BOOL CALLBACK FindOwnDialog(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<TSearch*>(parameter);
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  // A longer class name is cut to 15 characters, so it still cannot equal the six of "#32770", the
  // system's class for dialogs.
  wchar_t className[16] = {};
  ::GetClassNameW(window, className, 16);
  if (process != search->process || std::wstring(className) != L"#32770" || !::IsWindowVisible(window))
    return TRUE;
  // Returning FALSE ends the enumeration at the first match; TRUE above lets it go on.
  search->found = window;
  return FALSE;
}

HWND FindOwnMessageBox() {
  TSearch search{::GetCurrentProcessId(), nullptr};
  ::EnumWindows(FindOwnDialog, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Prints the box: its caption, then each line of its text indented.
void ReportBox(const TBoxWatcher& watcher, HWND box) {
  PrintBox(WindowText(box), WindowText(::GetDlgItem(box, kMessageTextItem)),
           ::GetWindow(box, GW_OWNER) == watcher.expectedOwner);
}

void Watch(TBoxWatcher* watcher) {
  HWND answered = nullptr;
  while (!watcher->stopping) {
    HWND box = FindOwnMessageBox();
    if (box != nullptr && box != answered) {
      ReportBox(*watcher, box);
      ++watcher->boxesSeen;
      // The OK is only posted, so the box may still be up at the next poll; remembering it keeps
      // it from being reported and counted twice.
      answered = box;
      ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
    // Windows may give a closed box's handle to a new one, which would be passed over if the old
    // handle were kept.
    if (answered != nullptr && !::IsWindow(answered)) answered = nullptr;
    ::Sleep(kPollMilliseconds);
  }
}

}  // namespace

// The thread works on the caller's object through its address, so the watcher must stay in place
// until StopBoxWatcher has joined it. Set expectedOwner before this call, since it is not atomic.
void StartBoxWatcher(TBoxWatcher& watcher) { watcher.thread = std::thread(Watch, &watcher); }

int StopBoxWatcher(TBoxWatcher& watcher) {
  watcher.stopping = true;
  // Joining before the count is read lets the last pass finish, so a box it answers is counted.
  // The test allows a watcher that was not started or has already been joined.
  if (watcher.thread.joinable()) watcher.thread.join();
  return watcher.boxesSeen;
}
