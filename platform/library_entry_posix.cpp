// Library unload on Linux: nothing runs then. A library's destructors run
// at exit as well as when a host lets go of it, after the destructors of the
// plugin's state, so a release run from there would find the state gone; the
// state's own destructors close what it holds. The load hook is
// hosted_library_posix.cpp.
#include "platform/platform.h"

void platform::ReleaseAtUnload(void (*)()) {}
