#pragma once
// TBrixaObjectList: the ordered object list that every element list of the
// editor derives from. It optionally owns its items (freeing them when they are
// removed, replaced or cleared), optionally keeps each item at most once
// (Unique), and notifies OnAdd / OnChange.
//
// Costs: membership of a large list is answered by a hash index that is built
// lazily once the list grows past a few dozen items (mesh-wide lists), while
// the many small per-element lists (a vertex's edges, an edge's polygons) stay
// plain arrays. Bulk removals compact the array once.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "geometry/PointerIndex.h"

namespace brixa {

template <class T>
class TBrixaObjectList {
 public:
  using value_type = T*;
  using const_iterator = typename std::vector<T*>::const_iterator;

  explicit TBrixaObjectList(bool ownsObjects = true, bool unique = false) : FOwnsObjects(ownsObjects), FUnique(unique) {}
  TBrixaObjectList(const TBrixaObjectList&) = delete;
  TBrixaObjectList& operator=(const TBrixaObjectList&) = delete;
  virtual ~TBrixaObjectList() { FreeAll(); }

  bool OwnsObjects() const { return FOwnsObjects; }
  void SetOwnsObjects(bool value) { FOwnsObjects = value; }
  bool Unique() const { return FUnique; }
  void SetUnique(bool value) { FUnique = value; }

  int Count() const { return static_cast<int>(FItems.size()); }
  bool Empty() const { return FItems.empty(); }
  // Typed access: nullptr for an index outside 0..Count-1.
  T* Items(int index) const {
    return index >= 0 && index < Count() ? FItems[static_cast<std::size_t>(index)] : nullptr;
  }
  // Unchecked access for loops over 0..Count-1.
  T* operator[](int index) const { return FItems[static_cast<std::size_t>(index)]; }
  T* First() const { return Items(0); }
  T* Last() const { return Items(Count() - 1); }

  const_iterator begin() const { return FItems.begin(); }
  const_iterator end() const { return FItems.end(); }
  const std::vector<T*>& Raw() const { return FItems; }
  // Changes on every edit other than appending at the end (removal, insertion,
  // replacement, reordering, clearing); caches of item positions compare it.
  std::uint64_t StructureEpoch() const { return FEpoch; }

  bool Contains(const T* obj) const {
    if (UseIndex()) return FIndex->Count(obj) > 0;
    return std::find(FItems.begin(), FItems.end(), obj) != FItems.end();
  }
  int CountOf(const T* obj) const {
    if (UseIndex()) return FIndex->Count(obj);
    return static_cast<int>(std::count(FItems.begin(), FItems.end(), obj));
  }
  int IndexOf(const T* obj) const {
    // An index that exists answers absence at once; none is built just for this.
    if (FIndex && FItems.size() >= IndexThreshold && !FIndex->Count(obj)) return -1;
    if (FUnique) {
      // An item of a unique list occurs once, so search from the end: the
      // items removed soon after they were added (a polygon's temporary closing
      // edge while it is built) are found at once.
      auto it = std::find(FItems.rbegin(), FItems.rend(), obj);
      return it == FItems.rend() ? -1 : static_cast<int>(FItems.rend() - it) - 1;
    }
    auto it = std::find(FItems.begin(), FItems.end(), obj);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
  }

  // Unique list: appends obj when absent and returns its index; when present,
  // toggle removes it (returning -1), otherwise the existing index is returned.
  // Non-unique list: toggle removes obj and returns -1; otherwise obj is appended.
  int Add(T* obj, bool toggle = false) {
    int result;
    if (FUnique) {
      int index = Contains(obj) ? IndexOf(obj) : -1;
      if (index < 0) {
        result = Append(obj);
        NotifyAdd(obj);
      } else if (toggle) {
        RemoveAt(index, false);
        result = -1;
      } else {
        result = index;
      }
    } else if (toggle) {
      int index = IndexOf(obj);
      if (index >= 0) RemoveAt(index, false);
      result = -1;
    } else {
      result = Append(obj);
      NotifyAdd(obj);
    }
    Changed();
    return result;
  }

  // Appends an object the caller knows is not in the list yet (a new element),
  // skipping the membership test; returns its index. OnAdd and OnChange fire.
  int AddNew(T* obj) {
    int index = Append(obj);
    NotifyAdd(obj);
    Changed();
    return index;
  }

  // Add(item, false) for every item; returns how many were not in the list before.
  int AddList(const TBrixaObjectList& list) {
    int added = 0;
    for (T* item : list.FItems) {
      if (!Contains(item)) ++added;
      Add(item, false);
    }
    return added;
  }

  // Removes the first occurrence (freeing it when owning); its former index or -1.
  int Remove(T* obj) {
    int index = IndexOf(obj);
    if (index >= 0) RemoveAt(index, false);
    Changed();
    return index;
  }

  // Like Remove, but with keep set the object is not freed even in an owning list.
  int Extract(T* obj, bool keep = true) {
    int index = IndexOf(obj);
    if (index >= 0) RemoveAt(index, keep);
    Changed();
    return index;
  }

  // Removes the item at index (freeing it when owning).
  void Delete(int index) {
    if (index < 0 || index >= Count()) return;
    RemoveAt(index, false);
    Changed();
  }

  // Removes every item of list (the first occurrence of each) in one pass.
  void RemoveList(const TBrixaObjectList& list) { RemoveAll(list.FItems); }

  // Removes the first occurrence of every given object in one compaction.
  void RemoveAll(const std::vector<T*>& objects, bool keep = false) {
    if (objects.empty()) return;
    std::unordered_map<T*, int> pending;
    for (T* obj : objects) ++pending[obj];
    std::vector<T*> removed;
    std::size_t out = 0;
    for (std::size_t i = 0; i < FItems.size(); ++i) {
      T* item = FItems[i];
      auto it = pending.find(item);
      if (it != pending.end() && it->second > 0) {
        --it->second;
        removed.push_back(item);
        continue;
      }
      FItems[out++] = item;
    }
    FItems.resize(out);
    ++FEpoch;
    for (T* item : removed) {
      Unindex(item);
      if (FOwnsObjects && !keep) Free(item);
    }
    Changed();
  }

  // Removes every item for which pred holds, in one compaction.
  template <class Pred>
  void RemoveIf(Pred pred, bool keep = false) {
    std::vector<T*> doomed;
    for (T* item : FItems)
      if (pred(item)) doomed.push_back(item);
    RemoveAll(doomed, keep);
  }

  void Insert(int index, T* obj) {
    index = std::clamp(index, 0, Count());
    FItems.insert(FItems.begin() + index, obj);
    ++FEpoch;
    IndexAdd(obj);
    NotifyAdd(obj);
    Changed();
  }

  // Replaces the item at index (the old one is freed when owning); ignored out of range.
  void SetItem(int index, T* obj) {
    if (index < 0 || index >= Count()) return;
    T* old = FItems[static_cast<std::size_t>(index)];
    if (old == obj) return;
    Unindex(old);
    FItems[static_cast<std::size_t>(index)] = obj;
    ++FEpoch;
    IndexAdd(obj);
    if (FOwnsObjects && CountOf(old) == 0) Free(old);
    Changed();
  }

  void Exchange(int i, int j) {
    if (i < 0 || j < 0 || i >= Count() || j >= Count()) return;
    std::swap(FItems[static_cast<std::size_t>(i)], FItems[static_cast<std::size_t>(j)]);
    ++FEpoch;
  }

  void Reverse() {
    std::reverse(FItems.begin(), FItems.end());
    ++FEpoch;
  }

  template <class Compare>
  void Sort(Compare less) {
    std::stable_sort(FItems.begin(), FItems.end(), less);
    ++FEpoch;
  }

  void Clear() {
    FreeAll();
    Changed();
  }

  void Reserve(int n) { FItems.reserve(static_cast<std::size_t>(std::max(n, 0))); }

  // Items of a not in b, appended to out (cleared first); returns their number.
  static int Difference(const TBrixaObjectList& a, const TBrixaObjectList& b, TBrixaObjectList& out) {
    out.Clear();
    int n = 0;
    for (T* item : a.FItems)
      if (!b.Contains(item)) {
        out.Add(item);
        ++n;
      }
    return n;
  }
  // Items of a that are in b, appended to out (cleared first); returns their number.
  static int Intersection(const TBrixaObjectList& a, const TBrixaObjectList& b, TBrixaObjectList& out) {
    out.Clear();
    int n = 0;
    for (T* item : a.FItems)
      if (b.Contains(item)) {
        out.Add(item);
        ++n;
      }
    return n;
  }

  // Notifications: OnAdd after an object was appended, OnChange after every
  // add, remove or clear. Kept out of line: most lists never have one.
  void SetOnAdd(std::function<void(T*)> handler) { Events().OnAdd = std::move(handler); }
  void SetOnChange(std::function<void()> handler) { Events().OnChange = std::move(handler); }

 protected:
  // Frees an owned item. Lists of incomplete types instantiate this only where
  // the type is complete (in the .cpp files of the owners).
  void Free(T* item) {
    Freeing(item);
    delete item;
  }
  // Called just before an owned item is freed (lists that others refer into
  // use it to take the item out of those other lists first).
  virtual void Freeing(T* /*item*/) {}

 private:
  static constexpr std::size_t IndexThreshold = 32;

  bool UseIndex() const {
    if (FItems.size() < IndexThreshold) return false;
    if (!FIndex) {
      FIndex = std::make_unique<TPointerIndex>(FItems.size());
      for (T* item : FItems) FIndex->Add(item);
    }
    return true;
  }
  void IndexAdd(T* obj) {
    if (FIndex) FIndex->Add(obj);
  }
  void Unindex(T* obj) {
    if (FIndex) FIndex->Remove(obj);
  }

  int Append(T* obj) {
    FItems.push_back(obj);
    IndexAdd(obj);
    return Count() - 1;
  }

  void RemoveAt(int index, bool keep) {
    T* obj = FItems[static_cast<std::size_t>(index)];
    FItems.erase(FItems.begin() + index);
    ++FEpoch;
    Unindex(obj);
    if (FOwnsObjects && !keep) Free(obj);
  }

  void FreeAll() {
    std::vector<T*> items;
    items.swap(FItems);
    ++FEpoch;
    FIndex.reset();
    if (!FOwnsObjects) return;
    if (FUnique) {
      for (T* item : items) Free(item);
      return;
    }
    // A non-unique owning list may hold an item twice: free it once.
    std::unordered_set<T*> freed;
    for (T* item : items)
      if (freed.insert(item).second) Free(item);
  }

  struct TListEvents {
    std::function<void(T*)> OnAdd;
    std::function<void()> OnChange;
  };
  TListEvents& Events() {
    if (!FEvents) FEvents = std::make_unique<TListEvents>();
    return *FEvents;
  }
  void NotifyAdd(T* obj) {
    if (FEvents && FEvents->OnAdd) FEvents->OnAdd(obj);
  }
  void Changed() {
    if (FEvents && FEvents->OnChange) FEvents->OnChange();
  }

  std::vector<T*> FItems;
  mutable std::unique_ptr<TPointerIndex> FIndex;
  std::unique_ptr<TListEvents> FEvents;
  std::uint64_t FEpoch = 0;
  bool FOwnsObjects;
  bool FUnique;
};

}  // namespace brixa
