#pragma once
// An open-addressing hash table from pointers to occurrence counts, the
// membership index of large object lists. Linear probing with backward-shift
// deletion keeps it free of tombstones; the table doubles at 50% load.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace brixa {

class TPointerIndex {
 public:
  explicit TPointerIndex(std::size_t expected = 16) { Rehash(Capacity(expected)); }

  int Count(const void* key) const {
    for (std::size_t i = Slot(key);; i = (i + 1) & FMask) {
      if (FKeys[i] == key) return FCounts[i];
      if (!FKeys[i]) return 0;
    }
  }

  void Add(const void* key) {
    if ((FSize + 1) * 2 > FKeys.size()) Rehash(FKeys.size() * 2);
    std::size_t i = Slot(key);
    while (FKeys[i] && FKeys[i] != key) i = (i + 1) & FMask;
    if (!FKeys[i]) {
      FKeys[i] = key;
      FCounts[i] = 0;
      ++FSize;
    }
    ++FCounts[i];
  }

  // Takes one occurrence away; the key goes when none is left.
  void Remove(const void* key) {
    std::size_t i = Slot(key);
    while (FKeys[i] != key) {
      if (!FKeys[i]) return;
      i = (i + 1) & FMask;
    }
    if (--FCounts[i] > 0) return;
    // Backward-shift deletion: pull later entries of the probe run into the gap.
    std::size_t gap = i;
    for (std::size_t j = (i + 1) & FMask; FKeys[j]; j = (j + 1) & FMask) {
      const std::size_t home = Slot(FKeys[j]);
      const bool movable = gap <= j ? (home <= gap || home > j) : (home <= gap && home > j);
      if (movable) {
        FKeys[gap] = FKeys[j];
        FCounts[gap] = FCounts[j];
        gap = j;
      }
    }
    FKeys[gap] = nullptr;
    --FSize;
  }

 private:
  static std::size_t Capacity(std::size_t expected) {
    std::size_t capacity = 16;
    while (capacity < expected * 2) capacity *= 2;
    return capacity;
  }

  std::size_t Slot(const void* key) const {
    auto h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return static_cast<std::size_t>(h) & FMask;
  }

  void Rehash(std::size_t capacity) {
    std::vector<const void*> keys(capacity, nullptr);
    std::vector<int> counts(capacity, 0);
    keys.swap(FKeys);
    counts.swap(FCounts);
    FMask = capacity - 1;
    FSize = 0;
    for (std::size_t i = 0; i < keys.size(); ++i)
      if (keys[i]) {
        std::size_t j = Slot(keys[i]);
        while (FKeys[j]) j = (j + 1) & FMask;
        FKeys[j] = keys[i];
        FCounts[j] = counts[i];
        ++FSize;
      }
  }

  std::vector<const void*> FKeys;
  std::vector<int> FCounts;
  std::size_t FMask = 0;
  std::size_t FSize = 0;
};

}  // namespace brixa
