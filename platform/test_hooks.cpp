// The test build's side of the hook points: counters, recorded boxes,
// injected faults, the named fallback for local files and the chosen block
// size, for both implementations of the platform layer. Built into the test
// programs' copy of the plugin's code only; any thread may pass a point.
#include "platform/test_hooks.h"

#include <atomic>
#include <mutex>
#include <new>
#include <utility>

namespace platform {

namespace {

std::atomic<std::size_t> openFiles{0};
std::atomic<std::uint64_t> readOpens{0};
std::atomic<std::uint64_t> bytesRead{0};
std::atomic<std::uint64_t> readCalls{0};

struct TInjectedFault {
  bool pending = false;
  TFault step = TFault::OpenNotes;
  std::size_t callsBefore = 0;
  bool throws = false;
};
TInjectedFault injected;

std::atomic<bool> provisionalFiles{true};

std::mutex recordedBoxesLock;
std::vector<TMessageBox> recordedBoxes;

std::atomic<std::size_t> chosenBlockSize{0};

// What the checks of the built libraries look for: a library that holds it
// holds the test hooks.
[[gnu::used]] const char kTestHooksMarker[] = "velnor test hooks: never in a shipped library";

}  // namespace

// --- The points ---

bool hooks::FaultHere(TFault step) {
  if (!injected.pending || injected.step != step) return false;
  if (injected.callsBefore > 0) {
    --injected.callsBefore;
    return false;
  }
  injected.pending = false;
  if (injected.throws) throw std::bad_alloc();
  return true;
}

void hooks::FileOpened() { ++openFiles; }

void hooks::FileClosed() { --openFiles; }

void hooks::NotesOpened() { ++readOpens; }

void hooks::NotesRead(std::uint64_t bytes) {
  bytesRead += bytes;
  ++readCalls;
}

bool hooks::ProvisionalFilesUsed() { return provisionalFiles; }

void hooks::RecordBox(void* owner, std::u16string_view text, std::u16string_view caption, unsigned style) {
  TMessageBox recorded{owner, std::u16string(text), std::u16string(caption), style};
  std::lock_guard lock(recordedBoxesLock);
  recordedBoxes.push_back(std::move(recorded));
}

std::size_t hooks::TextBlockSize(std::size_t standard) {
  std::size_t chosen = chosenBlockSize;
  return chosen > 0 ? chosen : standard;
}

// --- What tests call ---

TReadCounts ReadCounts() { return {readOpens, bytesRead, readCalls}; }

std::size_t OpenFileCount() { return openFiles; }

// Windows shows every box itself.
bool MessageBoxesAreRecorded() {
#ifdef _WIN32
  return false;
#else
  return true;
#endif
}

std::vector<TMessageBox> TakeRecordedMessageBoxes() {
  std::lock_guard lock(recordedBoxesLock);
  return std::exchange(recordedBoxes, {});
}

void InjectFault(TFault step, std::size_t callsBefore, bool throws) { injected = {true, step, callsBefore, throws}; }

bool FaultPending() { return injected.pending; }

void ClearFault() { injected.pending = false; }

void UseProvisionalFiles(bool use) { provisionalFiles = use; }

void SetTextBlockSize(std::size_t size) { chosenBlockSize = size; }

}  // namespace platform
