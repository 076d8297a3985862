// Linked into the plugin library only, never into the test programs that
// share the rest of its code: a host that loads the library gets the host
// conventions of the platform (PrepareHostedLibrary). The priority runs this
// before the library's own start-up in library_entry_posix.cpp, which reads
// the settings in the code page chosen here.
#include "platform/platform.h"

namespace {

__attribute__((constructor(101))) void PrepareForHost() {
  try {
    platform::PrepareHostedLibrary();
  } catch (...) {
  }
}

}  // namespace
