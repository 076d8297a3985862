// The file manager's main window, found by its window class.
#include "VELNOR_WFX/host_window.h"

#include "platform/platform.h"

namespace {
constexpr const char* kHostWindowClass = "TTOTAL_CMD";
}  // namespace

void* FindHostWindow() { return platform::FindTopLevelWindow(kHostWindowClass); }
