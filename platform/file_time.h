// Windows file times, which the host's find records and the Win32 calls
// both take: 100-ns ticks since 1601-01-01 UTC, in two 32-bit halves.
#pragma once

#include <cstdint>

namespace platform {

inline constexpr std::uint64_t kFileTimeTicksPerSecond = 10'000'000;
inline constexpr std::uint64_t kUnixEpochInFileTimeTicks = 116'444'736'000'000'000;  // 1970-01-01

// A Unix time (seconds) as file time ticks.
constexpr std::uint64_t FileTimeTicksOf(std::int64_t unixSeconds) {
  return static_cast<std::uint64_t>(unixSeconds) * kFileTimeTicksPerSecond + kUnixEpochInFileTimeTicks;
}

// Ticks as a FILETIME of either kind (the host's or the system's record,
// low half first).
template <typename TFileTime>
constexpr TFileTime FileTimeOf(std::uint64_t ticks) {
  return {static_cast<std::uint32_t>(ticks), static_cast<std::uint32_t>(ticks >> 32)};
}

}  // namespace platform
