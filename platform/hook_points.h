// The points where the test build watches and steers the platform layer and
// the notes file's reader: files counted as they open and close, the notes
// file's reads counted, faults made to happen at a step, local files written
// as without provisional files, boxes that no host shows recorded, and the
// reader's block size chosen. The shipped libraries are built without
// VELNOR_TEST_HOOKS: every point is then an inline function that does
// nothing, and no trace of it is left. The test programs' copy of the
// plugin's code is built with it, and platform/test_hooks.cpp implements the
// points (platform/test_hooks.h holds what tests call).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

// The steps of a download that can fail: opening and reading the notes file,
// converting text to or from the ANSI code page (which has no failure
// result: its fault always throws), creating, writing (space reserved, bytes
// written, the date set, the file closed) and putting in place a local file.
enum class TFault { OpenNotes, ReadNotes, Convert, CreateLocal, WriteLocal, ReplaceLocal };

namespace hooks {

#ifdef VELNOR_TEST_HOOKS

// True when this call of `step` is to fail (it throws instead when the
// fault injected says so).
bool FaultHere(TFault step);

// A file of this layer was opened, or closed.
void FileOpened();
void FileClosed();

// The notes file was opened, or `bytes` were read from it.
void NotesOpened();
void NotesRead(std::uint64_t bytes);

// False when local files are to be written as on a file system that offers
// neither unnamed files nor files deleted on close.
bool ProvisionalFilesUsed();

// A box that no host shows (the POSIX build without a host's box), which
// tests read.
void RecordBox(void* owner, std::u16string_view text, std::u16string_view caption, unsigned style);

// The size of the blocks the notes file is read in: `standard`, unless a
// test chose another.
std::size_t TextBlockSize(std::size_t standard);

#else

inline bool FaultHere(TFault) { return false; }
inline void FileOpened() {}
inline void FileClosed() {}
inline void NotesOpened() {}
inline void NotesRead(std::uint64_t) {}
inline bool ProvisionalFilesUsed() { return true; }
inline void RecordBox(void*, std::u16string_view, std::u16string_view, unsigned) {}
inline std::size_t TextBlockSize(std::size_t standard) { return standard; }

#endif

}  // namespace hooks

}  // namespace platform
