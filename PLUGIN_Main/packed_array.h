// An array of plain values in one block of the C heap, grown and trimmed
// with realloc: where the allocator can, a large block keeps its pages as it
// grows (glibc moves them instead of copying them) and gives back its end in
// place when trimmed. The model keeps what it holds for every entry in it,
// so that reading a big file faults each page of the model once.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

template <typename T>
struct TPackedArray {
  static_assert(std::is_trivially_copyable_v<T>, "moved by realloc");

  TPackedArray() = default;
  TPackedArray(const TPackedArray& other) {
    reserve(other.count);
    std::copy(other.begin(), other.end(), items);
    count = other.count;
  }
  TPackedArray(TPackedArray&& other) noexcept
      : items(std::exchange(other.items, nullptr)),
        count(std::exchange(other.count, 0)),
        room(std::exchange(other.room, 0)) {}
  TPackedArray& operator=(TPackedArray other) noexcept {
    std::swap(items, other.items);
    std::swap(count, other.count);
    std::swap(room, other.room);
    return *this;
  }
  ~TPackedArray() { std::free(items); }

  T& operator[](std::size_t index) { return items[index]; }
  const T& operator[](std::size_t index) const { return items[index]; }
  T* data() { return items; }
  const T* data() const { return items; }
  T* begin() { return items; }
  T* end() { return items + count; }
  const T* begin() const { return items; }
  const T* end() const { return items + count; }
  std::size_t size() const { return count; }
  std::size_t capacity() const { return room; }

  // Room for `wanted` values in all.
  void reserve(std::size_t wanted) {
    if (wanted > room) Resize(wanted);
  }
  // No room left that no value fills.
  void shrink_to_fit() {
    if (room > count) Resize(count);
  }
  void clear() { count = 0; }
  T& emplace_back() {
    if (count == room) reserve(room == 0 ? 1 : 2 * room);
    items[count] = T{};
    return items[count++];
  }
  void append(const T* values, std::size_t length) {
    if (count + length > room) reserve(std::max(count + length, 2 * room));
    std::copy(values, values + length, items + count);
    count += length;
  }

  bool operator==(const TPackedArray& other) const {
    return count == other.count && std::equal(begin(), end(), other.begin());
  }

 private:
  void Resize(std::size_t wanted) {
    if (wanted == 0) {
      std::free(items);
      items = nullptr;
      room = 0;
      return;
    }
    if (wanted > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    void* moved = std::realloc(items, wanted * sizeof(T));
    if (moved == nullptr) throw std::bad_alloc();
    items = static_cast<T*>(moved);
    room = wanted;
  }

  T* items = nullptr;
  std::size_t count = 0;
  std::size_t room = 0;
};
