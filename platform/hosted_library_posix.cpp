// The load hook of the Linux plugin library, linked into the library only,
// never into the test programs that share the rest of its code: a host that
// loads the library first gets the host conventions of the platform (the
// locale's character set, its message boxes), then the library's start-up
// reads the settings in that character set. One hook does both, in that
// order. There is no unload hook: it would run after the state's own
// destructors at exit.
#include "platform/library_entry.h"
#include "platform/platform.h"

namespace {

__attribute__((constructor)) void LoadAsHostedLibrary() {
  try {
    platform::PrepareHostedLibrary();
  } catch (...) {
  }
  OnLibraryLoad();
}

}  // namespace
