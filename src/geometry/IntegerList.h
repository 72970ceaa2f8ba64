#pragma once
// A growable list of 32-bit integers with out-of-range reads answering -1.

#include <cstdint>
#include <vector>

#include "geometry/Types.h"

namespace brixa {

class TIntegerList {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  // -1 when i is out of range.
  std::int32_t Items(int i) const { return i >= 0 && i < Count() ? FItems[static_cast<std::size_t>(i)] : -1; }
  int Add(std::int32_t n) {
    FItems.push_back(n);
    return Count() - 1;
  }
  int IndexOf(std::int32_t n) const;
  // Removes the first occurrence.
  void Remove(std::int32_t n);
  // Ignored when i is out of range.
  void Delete(int i);
  void SetItem(int i, std::int32_t n);
  void SetCount(int n) { FItems.resize(static_cast<std::size_t>(n < 0 ? 0 : n)); }
  std::int32_t Last() const { return Items(Count() - 1); }
  // Removes and returns the last item; -1 when empty.
  std::int32_t Pop();
  void Clear() { FItems.clear(); }
  // Sorts the items lo..hi ascending in place (clamped to the list).
  void Sort(int lo, int hi);
  void Sort() { Sort(0, Count() - 1); }
  const TIntegerDynArray& Raw() const { return FItems; }

 private:
  TIntegerDynArray FItems;
};

}  // namespace brixa
