#pragma once
// The list of scene objects (meshes, lights and paths share it) with the
// identifier rules: an object's ID is unique in the scene's list, new objects
// get the highest identifier + 1, and identifiers of existing objects are never
// reused. The highest identifier is kept as a running maximum.

#include <functional>
#include <memory>
#include <string>

#include "geometry/IntegerList.h"
#include "geometry/Mesh.h"
#include "geometry/ObjectList.h"

namespace brixa {

class TBasePrimitive;
class TPolygon;

class TPrimitiveList : public TBrixaObjectList<TBasePrimitive> {
 public:
  explicit TPrimitiveList(bool ownsObjects = false, bool unique = true);
  ~TPrimitiveList() override;

  // Recomputes p's box; gives it HighestID + 1 when it has none; with rename
  // its name becomes the name without trailing digits followed by the
  // identifier ("Userdefined" + identifier for an empty name); appends it.
  void AddPrimitive(TBasePrimitive* p, bool rename, bool notify);
  // Keeps p's identifier: an object already listed under it is removed (freed
  // by an owning list) first. An object without identifier gets HighestID + 1
  // when assignIfNone is set.
  void AddPrimitiveKeepID(TBasePrimitive* p, bool assignIfNone, bool notify);
  // Recomputes p's box and appends it when not yet present.
  void AddIfAbsent(TBasePrimitive* p);

  TBasePrimitive* FindByID(int id) const;
  // Removes (and, in an owning list, frees) the object with the identifier.
  void RemoveByID(int id);
  // The largest identifier (0 for an empty list or when all are negative).
  int HighestID() const;

  int CountMeshes() const;
  int CountLights() const;
  int CountPaths() const;
  int TotalPolygons() const;
  int TotalEdges() const;
  int TotalVertices() const;
  // Extremes over every vertex of every object, from 999999 / -999999.
  TVertice* BoundsMin();
  TVertice* BoundsMax();
  TPolygon* FirstSelectedPolygon() const;
  TVertice* FirstSelectedVertex() const;

  // New non-owning list of the objects for which belongs holds (boxes refreshed).
  std::unique_ptr<TPrimitiveList> FilterByClass(const std::function<bool(const TBasePrimitive*)>& belongs) const;
  template <class T>
  std::unique_ptr<TPrimitiveList> FilterByClass() const {
    return FilterByClass([](const TBasePrimitive* p) { return dynamic_cast<const T*>(p) != nullptr; });
  }
  void RemoveByClass(const std::function<bool(const TBasePrimitive*)>& belongs);
  template <class T>
  void RemoveByClass() {
    RemoveByClass([](const TBasePrimitive* p) { return dynamic_cast<const T*>(p) != nullptr; });
  }
  // Removes item i without freeing it and returns it (nullptr out of range).
  TBasePrimitive* ExtractAt(int i);
  std::unique_ptr<TPrimitiveList> Copy() const;
  void RemoveAllOf(const TPrimitiveList& list);

  // Fired after AddPrimitive / AddPrimitiveKeepID with notify.
  std::function<void(TPrimitiveList*)> OnAdded;
  // Called before an owning list frees an object, however it is removed, so
  // that lists referring to it (the selection) drop it first.
  std::function<void(TBasePrimitive*)> OnFreeing;
  TIntegerList Scratch;

 private:
  void Freeing(TBasePrimitive* p) override;
  void Bounds();
  TVertice FBoundsMin, FBoundsMax;
  // Running maximum of the identifiers: extended over appended objects, rescanned
  // after any other change of the list. Listed objects keep their identifiers.
  mutable int FHighest = 0;
  mutable int FHighestCounted = 0;
  mutable std::uint64_t FHighestEpoch = ~0ull;
};

}  // namespace brixa
