#include "render/RenderQueue.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "formats/Materials.h"
#include "geometry/Paths.h"
#include "geometry/PrimitiveList.h"
#include "geometry/Primitives.h"
#include "geometry/Scene.h"
#include "skeleton/Skeleton.h"

namespace brixa {

TRenderQueue::TRenderQueue(TScene* scene) : Scene(scene) {}

void TRenderQueue::SetScene(TScene* scene) {
  if (scene == Scene) return;
  Scene = scene;
  Clear();
  Built = false;
}

void TRenderQueue::Clear() {
  SolidList.clear();
  TransparentList.clear();
  PathList.clear();
}

void TRenderQueue::AddPrimitives(const TPrimitiveList& list) {
  for (TBasePrimitive* object : list) {
    if (!object || !object->Visible) continue;
    if (auto* path = dynamic_cast<TPath*>(object)) {
      PathList.push_back(path);
      continue;
    }
    for (TPolygon* polygon : object->Polygons) {
      if (polygon->Material && polygon->Material->IsBlended())
        TransparentList.push_back({polygon, 0.0f});
      else
        SolidList.push_back(polygon);
    }
  }
}

bool TRenderQueue::Build() {
  if (Built && (!Scene || Scene->Revision == BuiltRevision)) return false;
  Clear();
  if (Scene) {
    TPrimitiveList meshes(false, true), paths(false, true);
    for (TBasePrimitive* object : Scene->Primitives) {
      if (dynamic_cast<TPrimitive*>(object))
        meshes.Add(object);
      else if (dynamic_cast<TPath*>(object))
        paths.Add(object);
    }
    AddPrimitives(meshes);
    AddPrimitives(paths);
    if (Scene->Skeletons)
      for (TSkeleton* skeleton : *Scene->Skeletons) AddPrimitives(skeleton->Primitives);
    // Grouping by material keeps texture and blend changes down; the order
    // inside a group is the build order.
    std::stable_sort(SolidList.begin(), SolidList.end(), [](const TPolygon* a, const TPolygon* b) {
      return std::less<const TMaterial*>()(a->Material, b->Material);
    });
    BuiltRevision = Scene->Revision;
  }
  Built = true;
  ++BuildCount;
  return true;
}

void TRenderQueue::SortTransparent(const TPoint3D& camera) {
  for (TTransparentEntry& entry : TransparentList) {
    const TVertice* c = entry.Polygon->Center();
    const double dx = c->X - camera.x, dy = c->Y - camera.y, dz = c->Z - camera.z;
    entry.Distance = static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
  }
  // Farthest first. Every NaN is equivalent to every other NaN and after all
  // numbers: a strict weak order, so the sort is well defined, and the
  // stable sort keeps equal entries in build order.
  std::stable_sort(TransparentList.begin(), TransparentList.end(),
                   [](const TTransparentEntry& a, const TTransparentEntry& b) {
                     const bool aNaN = std::isnan(a.Distance), bNaN = std::isnan(b.Distance);
                     if (aNaN || bNaN) return !aNaN && bNaN;
                     return a.Distance > b.Distance;
                   });
}

}  // namespace brixa
