/*
 * Implements the list operations that search, bounds-check or sort. Out-of-range indices are
 * ignored rather than rejected, which lets Remove pass IndexOf's -1 straight to Delete.
 */
#include "geometry/IntegerList.h"

#include <algorithm>

namespace brixa {

int TIntegerList::IndexOf(std::int32_t n) const {
  auto it = std::find(FItems.begin(), FItems.end(), n);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TIntegerList::Remove(std::int32_t n) { Delete(IndexOf(n)); }

void TIntegerList::Delete(int i) {
  if (i >= 0 && i < Count()) FItems.erase(FItems.begin() + i);
}

void TIntegerList::SetItem(int i, std::int32_t n) {
  if (i >= 0 && i < Count()) FItems[static_cast<std::size_t>(i)] = n;
}

std::int32_t TIntegerList::Pop() {
  if (FItems.empty()) return -1;
  std::int32_t n = FItems.back();
  FItems.pop_back();
  return n;
}

void TIntegerList::Sort(int lo, int hi) {
  lo = std::max(lo, 0);
  // Both ends are clamped, so Sort(-5, 100) on 3 items sorts indices 0..2; the hi + 1 below makes
  // the range inclusive.
  hi = std::min(hi, Count() - 1);
  if (lo >= hi) return;
  std::sort(FItems.begin() + lo, FItems.begin() + hi + 1);
}

}  // namespace brixa
