// Faults that tests inject into the platform's steps, and the switch that
// makes local files be written as without provisional files; shared by both
// implementations. Without one injected, each check is one comparison.
#include <atomic>
#include <new>

#include "platform/platform.h"

namespace platform {

namespace {

struct TInjectedFault {
  bool pending = false;
  TFault step = TFault::OpenNotes;
  std::size_t callsBefore = 0;
  bool throws = false;
};

TInjectedFault injected;

std::atomic<bool> provisionalFiles{true};

}  // namespace

void UseProvisionalFiles(bool use) { provisionalFiles = use; }

bool ProvisionalFilesUsed() { return provisionalFiles; }

void InjectFault(TFault step, std::size_t callsBefore, bool throws) { injected = {true, step, callsBefore, throws}; }

bool FaultPending() { return injected.pending; }

void ClearFault() { injected.pending = false; }

bool FaultHere(TFault step) {
  if (!injected.pending || injected.step != step) return false;
  if (injected.callsBefore > 0) {
    --injected.callsBefore;
    return false;
  }
  injected.pending = false;
  if (injected.throws) throw std::bad_alloc();
  return true;
}

}  // namespace platform
