// The one layer that talks to the operating system. Everything above it is
// platform-neutral; platform_win32.cpp and platform_posix.cpp implement it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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

// The calling thread's last-error value, which the host reads after a failure.
void SetLastErrorCode(std::uint32_t code);
std::uint32_t LastErrorCode();

// --- The ANSI code page (of the calling thread) ---

// UTF-16 to ANSI text with the platform's default conversion: best-fit
// mappings where the platform has them, otherwise the code page's default
// character ("?" on the Western code pages), one per UTF-16 unit.
std::string WideToAnsi(std::u16string_view wide);

// True when `byte` is the first byte of a two-byte character.
bool IsAnsiLeadByte(unsigned char byte);

unsigned AnsiCodePage();

// Makes `codePage` the ANSI code page where the platform lets a program
// choose it (the POSIX build, whose default is 1252); on Windows it follows
// the system. True when `codePage` is in use afterwards.
bool UseAnsiCodePage(unsigned codePage);

}  // namespace platform
