// Names compared and hashed unit for unit, for the tables of open
// addressing that find a name among a folder's names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// A hash of a name's bytes, eight at a time, mixed so that its high bits
// (those FirstSlot takes) depend on every byte.
template <typename TChar>
std::uint32_t NameHash(std::basic_string_view<TChar> name) {
  const char* bytes = reinterpret_cast<const char*>(name.data());
  std::size_t left = name.size() * sizeof(TChar);
  std::uint64_t hash = 0x9E3779B97F4A7C15ull ^ left, word = 0;
  for (; left >= sizeof word; bytes += sizeof word, left -= sizeof word) {
    std::memcpy(&word, bytes, sizeof word);
    hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
    hash ^= hash >> 32;
  }
  word = 0;
  std::memcpy(&word, bytes, left);
  hash = (hash ^ word) * 0xC4CEB9FE1A85EC53ull;
  return static_cast<std::uint32_t>((hash ^ (hash >> 29)) >> 32);
}

// Two names alike, unit for unit.
template <typename TChar>
bool SameName(std::basic_string_view<TChar> one, std::basic_string_view<TChar> other) {
  return one.size() == other.size() && std::memcmp(one.data(), other.data(), one.size() * sizeof(TChar)) == 0;
}

// The slot a hash starts its search at, among `count` slots (more than none).
inline std::size_t FirstSlot(std::uint32_t hash, std::size_t count) {
  return static_cast<std::size_t>((static_cast<std::uint64_t>(hash) * count) >> 32);
}
