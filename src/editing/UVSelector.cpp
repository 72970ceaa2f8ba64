/*
 * Every operation walks the objects' polygons through ForEachLayer0, which visits only UV layer 0
 * of objects with geometry and can filter by material. Selection lives in each coordinate's
 * Selected flag and picking lives in each polygon's PickedUVs, so a PickNear followed by
 * TogglePicked turns a pick into a selection change.
 */
#include "editing/UVSelector.h"

#include <cmath>

#include "geometry/PrimitiveList.h"
#include "geometry/Primitives.h"

namespace brixa {

namespace {

// With anyMaterial false the material pointers are compared exactly, so a null material matches
// only polygons that have none; polygons without a layer 0 are skipped.
template <class F>
void ForEachLayer0(TPrimitiveList& objects, const TMaterial* material, bool anyMaterial, F f) {
  for (TBasePrimitive* p : objects) {
    if (!p->HasGeometry) continue;
    for (TPolygon* polygon : p->Polygons) {
      if (!anyMaterial && polygon->Material != material) continue;
      if (TUVList* layer = polygon->UVLayers.Items(0)) f(*polygon, *layer);
    }
  }
}

}  // namespace

TUVSelector::TUVSelector(TPrimitiveList& objects) : Objects(objects) {}

TVertice* TUVSelector::SelectionCenter() {
  double u = 0, v = 0;
  int n = 0;
  ForEachLayer0(Objects, nullptr, true, [&](TPolygon&, TUVList& layer) {
    for (const TUVCoord* uv : layer)
      if (uv->Selected) {
        u += uv->U;
        v += uv->V;
        ++n;
      }
  });
  // With nothing selected the base class's undefined center is returned; otherwise FCenter is
  // returned, and the next call overwrites it.
  if (n == 0) return UndefinedCenter();
  FCenter.SetXYZ(u / n, v / n, 0);
  return &FCenter;
}

void TUVSelector::SelectInRect(const TPoint2f& min, const TPoint2f& max, bool clearFirst, const TMaterial* material) {
  ForEachLayer0(Objects, material, false, [&](TPolygon&, TUVList& layer) {
    for (TUVCoord* uv : layer) {
      // Clearing happens per coordinate just before its test, so with clearFirst a coordinate
      // inside ends selected; without it, an already selected coordinate inside is deselected.
      if (clearFirst) uv->Selected = false;
      if (min.x <= uv->U && uv->U <= max.x && min.y <= uv->V && uv->V <= max.y) uv->Selected = !uv->Selected;
    }
  });
}

void TUVSelector::PickNear(const TPoint2f& point, const TMaterial* material, bool clearFirst, double tolerance) {
  // Clearing covers every polygon of every object, including objects without geometry and polygons
  // of other materials that the collecting pass skips.
  if (clearFirst)
    for (TBasePrimitive* p : Objects)
      for (TPolygon* polygon : p->Polygons) polygon->PickedUVs.Clear();
  ForEachLayer0(Objects, material, false, [&](TPolygon& polygon, TUVList& layer) {
    for (TUVCoord* uv : layer)
      if (std::fabs(uv->U - point.x) <= tolerance && std::fabs(uv->V - point.y) <= tolerance)
        polygon.PickedUVs.Add(uv);
  });
}

void TUVSelector::TogglePicked() {
  for (TBasePrimitive* p : Objects)
    for (TPolygon* polygon : p->Polygons)
      for (TUVCoord* uv : polygon->PickedUVs) uv->Selected = !uv->Selected;
}

void TUVSelector::ClearSelection() {
  ForEachLayer0(Objects, nullptr, true, [](TPolygon&, TUVList& layer) {
    for (TUVCoord* uv : layer) uv->Selected = false;
  });
}

void TUVSelector::SelectByMaterial(const TMaterial* material) {
  ForEachLayer0(Objects, material, false, [](TPolygon&, TUVList& layer) {
    for (TUVCoord* uv : layer) uv->Selected = true;
  });
}

}  // namespace brixa
