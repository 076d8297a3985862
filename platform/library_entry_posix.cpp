// Library load for the native build: the same start-up runs when the code is
// loaded, whether as a shared library or linked into a program. There is no
// unload hook: it would run after the state's own destructors at exit.
#include "platform/library_entry.h"

namespace {

__attribute__((constructor)) void LoadLibraryHook() { OnLibraryLoad(); }

}  // namespace
