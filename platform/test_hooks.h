// What the test programs call to watch and steer the plugin's code: counts
// of files and reads, recorded message boxes, injected faults, the named
// fallback for local files, and the reader's block size. Only the test
// build's copy of the plugin's code has them (platform/test_hooks.cpp, built
// with VELNOR_TEST_HOOKS, behind the points of platform/hook_points.h); the
// shipped libraries hold none.
#pragma once

#ifndef VELNOR_TEST_HOOKS
#error "the test hooks belong to the test build only (VELNOR_TEST_HOOKS)"
#endif

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/hook_points.h"
#include "platform/platform.h"

namespace platform {

// --- Files and reads ---

// Opens and bytes read through OpenFileForReading, ReadFileBlock and
// ReadFileBlockAt since the program started: tests prove with them what an
// operation reads.
struct TReadCounts {
  std::uint64_t opens = 0;
  std::uint64_t bytes = 0;
  std::uint64_t reads = 0;  // calls that read
};
TReadCounts ReadCounts();

// Files the platform layer has opened and not yet closed. Checks use it to
// prove that no operation leaves a handle behind.
std::size_t OpenFileCount();

// --- Message boxes ---

// The boxes that no host shows are recorded instead: where the platform
// shows none itself (the POSIX build, while no host's box is in use).
struct TMessageBox {
  TWindow owner;
  std::u16string text;
  std::u16string caption;
  unsigned style;
};
bool MessageBoxesAreRecorded();
std::vector<TMessageBox> TakeRecordedMessageBoxes();

// --- Faults ---

// Makes the call of that step after `callsBefore` more succeed fail as the
// system would fail it, or throw std::bad_alloc when `throws`; once. Tests
// prove with it that a failure at any step is answered and cleaned up.
void InjectFault(TFault step, std::size_t callsBefore, bool throws);

// True when a fault is injected and not yet met.
bool FaultPending();

// Forgets an injected fault that was not met.
void ClearFault();

// --- Local files ---

// Makes local files be written as on a file system that offers neither
// unnamed files nor files deleted on close (false), or as the system offers
// them (true, the default): tests reach the named fallback with it.
void UseProvisionalFiles(bool use);

// --- The notes file's reader ---

// Makes every reader of the notes file take blocks of `size` bytes
// (TextBlockSize() in tag_types/text_file.h), so that a test puts every
// seam of a file somewhere; 0 restores the default.
void SetTextBlockSize(std::size_t size);

}  // namespace platform
