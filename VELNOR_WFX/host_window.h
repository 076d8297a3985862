// The file manager's main window, which owns the plugin's message boxes.
#pragma once

// The top-level window of the file manager's window class; nullptr when
// there is none (another host, or none at all).
void* FindHostWindow();
