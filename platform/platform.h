// The one layer that talks to the operating system. Everything above it is
// platform-neutral; platform_win32.cpp and platform_posix.cpp implement it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

using TFileHandle = std::intptr_t;
inline constexpr TFileHandle kNoFile = -1;

// Opens an existing file for reading. Other programs may read it while it is
// open, but not write it. Returns kNoFile on failure.
TFileHandle OpenFileForReading(const std::string& path);

// Reads up to `size` bytes; returns the count, 0 at end of file, -1 on error.
std::ptrdiff_t ReadFileBlock(TFileHandle file, char* buffer, std::size_t size);

// Closes a file; kNoFile is ignored.
void CloseFile(TFileHandle file);

}  // namespace platform
