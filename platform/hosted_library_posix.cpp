// The load hook of the Linux plugin library, linked into the library only,
// never into the test programs that share the rest of its code: a host that
// loads the library gets the host conventions of the platform (the locale's
// character set, its message boxes), in which the settings are read on first
// use. It reads no file. There is no unload hook: it would run after the
// state's own destructors at exit.
#include "platform/platform.h"

namespace {

__attribute__((constructor)) void LoadAsHostedLibrary() {
  try {
    platform::PrepareHostedLibrary();
  } catch (...) {
  }
}

}  // namespace
