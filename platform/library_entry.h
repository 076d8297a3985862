// The library's own start-up and release. The platform calls them when the
// plugin library is loaded into a process and when it is unloaded.
#pragma once

void OnLibraryLoad();
void OnLibraryUnload();
