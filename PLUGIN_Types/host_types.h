// The host's binary interface: the system types its calls are made of, the
// calling convention of the entry points, and what differs between the hosts
// of each system. The Windows builds take the types from <windows.h>; the
// native build declares the same layout, so that the plugin's code and its
// tests are the same on both.
#pragma once

#include <cstdint>

#ifdef _WIN32

#include <windows.h>

#define VELNOR_CALL __stdcall
#define VELNOR_EXPORT  // the module-definition file names the exports

// A UTF-16 unit as the host's Unicode entry points pass it.
using TWideChar = WCHAR;

// The date the host takes for "no date known" (a FILETIME's 64 bits).
inline constexpr std::uint64_t kNoDateTicks = 0xFFFFFFFFFFFFFFFEull;

#else

#define VELNOR_CALL
// The library hides everything else (hidden visibility by default).
#define VELNOR_EXPORT __attribute__((visibility("default")))

using TWideChar = char16_t;

// Hosts here show a FILETIME of 0 as no date; the marker of the Windows hosts
// stops Double Commander 1.0 with a range-check error.
inline constexpr std::uint64_t kNoDateTicks = 0;

using DWORD = std::uint32_t;
using BOOL = std::int32_t;
using HANDLE = void*;
using HWND = void*;

struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};

struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  char cFileName[260];
  char cAlternateFileName[14];
};

struct WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  TWideChar cFileName[260];
  TWideChar cAlternateFileName[14];
};

#endif

static_assert(sizeof(FILETIME) == 8);
static_assert(sizeof(WIN32_FIND_DATAA) == 320);
static_assert(sizeof(WIN32_FIND_DATAW) == 592);
static_assert(sizeof(TWideChar) == 2);
