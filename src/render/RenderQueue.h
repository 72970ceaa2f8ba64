#pragma once
// The render queue of a perspective view: the scene's polygons split into the
// opaque ones (drawn first, in any order) and the blended ones (drawn after,
// farthest first), plus the visible paths. The queue is derived data: it is
// rebuilt only when the scene's Revision moves on or Invalidate was called.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/Types.h"

namespace brixa {

class TScene;
class TPolygon;
class TPath;
class TPrimitiveList;

struct TTransparentEntry {
  TPolygon* Polygon = nullptr;
  float Distance = 0;
};

class TRenderQueue {
 public:
  explicit TRenderQueue(TScene* scene = nullptr);

  TScene* Scene = nullptr;
  std::vector<TPolygon*> SolidList;
  std::vector<TTransparentEntry> TransparentList;
  std::vector<TPath*> PathList;
  bool Built = false;
  // The scene Revision the lists were built at.
  std::uint64_t BuiltRevision = 0;
  // How many times the lists were (re)built; lets callers and tests see
  // whether a Build call did any work.
  std::uint64_t BuildCount = 0;

  void SetScene(TScene* scene);
  // Visible objects of the list: paths to PathList; every polygon of any
  // other object to TransparentList (distance 0) when its material is
  // blended, else to SolidList.
  void AddPrimitives(const TPrimitiveList& list);
  // Forces the next Build to rebuild.
  void Invalidate() { Built = false; }
  // Rebuilds when invalidated or when the scene's Revision differs from the
  // one of the last build: meshes, then paths, then the objects attached to
  // skeletons; the solid list is grouped by material. Returns whether it rebuilt.
  bool Build();
  // Distance of every blended polygon's centre to the eye, then farthest
  // first. A distance that is not a number sorts after every number (drawn
  // last); ties keep the build order, so the result is deterministic.
  void SortTransparent(const TPoint3D& camera);

  std::size_t SolidCount() const { return SolidList.size(); }
  std::size_t TransparentCount() const { return TransparentList.size(); }
  std::size_t PathCount() const { return PathList.size(); }
  TPolygon* Solid(std::size_t i) const { return SolidList[i]; }
  TPolygon* Transparent(std::size_t i) const { return TransparentList[i].Polygon; }
  TPath* Path(std::size_t i) const { return PathList[i]; }

 private:
  void Clear();
};

}  // namespace brixa
