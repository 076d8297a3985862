// Start-up at library load and the release at unload (platform/library_entry.h),
// and the window that owns the plugin's message boxes.
#pragma once

// The file manager's main window, which owns the plugin's message boxes;
// nullptr when there is none.
void* FindHostWindow();
