// The library's own release. The platform calls it when the plugin library
// is unloaded; nothing runs when it is loaded (the settings are read on
// first use).
#pragma once

void OnLibraryUnload();
