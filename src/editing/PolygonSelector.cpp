/*
 * Selects polygons inside the objects of Objects. Each command walks those objects and edits each
 * one's SelectedPolygons together with PolygonSelectionSteps, a stack of per-step counts that the
 * TSelector helpers (ToggleCounted, AddCounted, ResetSteps, GrowSelected, ShrinkStep) keep in line
 * with the list. Most commands skip objects that Pickable rejects. SelectionCenter,
 * ClearSelection, Shrink and the counting in SelectSameMaterial reach every object, hidden or
 * frozen ones included. A set clearFirst empties the selection before the pick, so the pick then
 * toggles against an empty selection.
 */
#include "editing/PolygonSelector.h"

#include <unordered_set>

#include "editing/PrimitiveSelector.h"
#include "geometry/Math.h"
#include "geometry/Messages.h"
#include "geometry/PrimitiveList.h"
#include "geometry/Primitives.h"

namespace brixa {

namespace {

// The polygons and their step counts are always cleared together, so no step ever counts polygons
// that are no longer selected.
void ClearPolygons(TBasePrimitive& p) {
  p.SelectedPolygons.Clear();
  p.PolygonSelectionSteps.Clear();
}

// Only texture layer 0 is tested, with inclusive bounds. A polygon without that layer, or with an
// empty one, never matches. With min (0,0) and max (1,1), a coordinate of (1, 0.5) still counts as
// inside.
bool UVsInside(TPolygon& polygon, const TPoint2f& min, const TPoint2f& max) {
  const TUVList* layer = polygon.UVLayers.Items(0);
  if (!layer || layer->Count() == 0) return false;
  for (const TUVCoord* uv : *layer)
    if (uv->U < min.x || uv->U > max.x || uv->V < min.y || uv->V > max.y) return false;
  return true;
}

}  // namespace

TPolygonSelector::TPolygonSelector(TPrimitiveList& objects) : Objects(objects) {}

// Every selected polygon's centre counts once, whatever its size. Two selected polygons with
// centres (0,0,0) and (2,4,0) give (1,2,0). The result points at FCenter, which the next call
// overwrites.
TVertice* TPolygonSelector::SelectionCenter() {
  double x = 0, y = 0, z = 0;
  int n = 0;
  for (TBasePrimitive* p : Objects)
    for (TPolygon* polygon : p->SelectedPolygons) {
      const TVertice* c = polygon->Center();
      x += c->X;
      y += c->Y;
      z += c->Z;
      ++n;
    }
  // With no polygon selected, the undefined centre is returned, which also avoids dividing by
  // zero.
  if (n == 0) return UndefinedCenter();
  FCenter.SetXYZ(x / n, y / n, z / n);
  return &FCenter;
}

// Within one object, the polygons whose corners all pass the inclusive view-box test are toggled
// as one group through ToggleCountedAll.
void TPolygonSelector::SelectInBox(const TVertice& c1, const TVertice& c2, bool clearFirst) {
  if (clearFirst) ClearSelection();
  std::vector<TPolygon*> inside;
  for (TBasePrimitive* p : Objects) {
    if (!Pickable(p)) continue;
    // The vector is reused across objects, so it must be emptied before each object is gathered.
    inside.clear();
    for (TPolygon* polygon : p->Polygons) {
      // A polygon without vertices would pass the corner loop without a single test, so it is
      // excluded here.
      bool all = polygon->Vertices.Count() > 0;
      for (const TVertice* v : polygon->Vertices)
        if (!InViewBox(v->X, v->Y, v->Z, c1, c2, false)) {
          all = false;
          break;
        }
      if (all) inside.push_back(polygon);
    }
    ToggleCountedAll(p->SelectedPolygons, p->PolygonSelectionSteps, inside);
  }
}

// Each pickable object can give one polygon. PickPolygonAtPoint moves that object's own cursor, so
// repeated clicks on the same spot cycle through overlapping polygons.
void TPolygonSelector::PickAtPoint(const TVertice& point, bool clearFirst) {
  if (clearFirst) ClearSelection();
  for (TBasePrimitive* p : Objects) {
    if (!Pickable(p)) continue;
    if (TPolygon* polygon = PickPolygonAtPoint(*p, point))
      ToggleCounted(p->SelectedPolygons, p->PolygonSelectionSteps, polygon);
  }
}

// With select false this only moves the highlight: clearFirst is ignored and the selection stays
// as it is.
TPolygon* TPolygonSelector::PickByRay(const TRay& ray, bool select, bool clearFirst) {
  if (select && clearFirst) ClearSelection();
  TBasePrimitive* owner = nullptr;
  TPolygon* nearest = nullptr;
  float nearestT = 0;
  for (TBasePrimitive* p : Objects) {
    // The cheap box test rules out whole objects before any polygon is ray-tested.
    if (!Pickable(p) || p->Polygons.Count() == 0) continue;
    if (!RayMeetsBox(ray, p->BoundingBox.Min.Position(), p->BoundingBox.Max.Position())) continue;
    float t;
    TPolygon* polygon;
    // The comparison is strict, so a hit at the same distance on a later object does not replace
    // an earlier one.
    if (PickNearestPolygon(*p, ray, t, polygon) && (!nearest || t < nearestT)) {
      owner = p;
      nearest = polygon;
      nearestT = t;
    }
  }
  if (select) {
    if (nearest) ToggleCounted(owner->SelectedPolygons, owner->PolygonSelectionSteps, nearest);
  } else {
    // The polygon under the pointer is the only highlighted one.
    for (TBasePrimitive* p : Objects) p->HighlightedPolygons.Clear();
    if (nearest) owner->HighlightedPolygons.Add(nearest);
  }
  return nearest;
}

// Polygons are only added here, never toggled. A polygon qualifies only if every corner is
// projected and lies inside the rectangle, and its screen outline is counter-clockwise.
void TPolygonSelector::SelectInScreenRect(const TScreenRect& rect, const TViewTransform& view, bool clearFirst) {
  if (clearFirst) ClearSelection();
  const TScreenRect r = rect.Normalized();
  TProjectedVertices screen;
  TPoint2DArray outline;
  for (TBasePrimitive* p : Objects) {
    if (!Pickable(p)) continue;
    // Passing the rectangle lets Project skip the full projection for vertices whose fast
    // projection already lands more than a pixel outside it.
    screen.Project(*p, view, &r);
    for (TPolygon* polygon : p->Polygons) {
      outline.clear();
      bool inside = true;
      for (const TVertice* v : polygon->Vertices) {
        if (!screen.Near(v)) {
          inside = false;
          break;
        }
        const TPoint2D& s = screen.At(v);
        if (!r.Contains(s)) {
          inside = false;
          break;
        }
        outline.push_back(s);
      }
      if (inside && IsCounterClockwise(outline)) AddCounted(p->SelectedPolygons, p->PolygonSelectionSteps, polygon);
    }
  }
}

// The selection of each pickable object is replaced, not extended, and its step stack is reset to
// a single step of the new count.
void TPolygonSelector::SelectFacing(const TVertice& viewpoint) {
  for (TBasePrimitive* p : Objects) {
    if (!Pickable(p)) continue;
    ClearPolygons(*p);
    for (TPolygon* polygon : p->Polygons)
      if (polygon->IsFrontFacingFrom(viewpoint)) p->SelectedPolygons.Add(polygon);
    ResetSteps(p->PolygonSelectionSteps, p->SelectedPolygons.Count());
  }
}

// Materials are compared by pointer. Polygons already selected are skipped, so running the same
// rectangle again adds nothing and pushes no empty step.
void TPolygonSelector::SelectInUVRect(const TPoint2f& min, const TPoint2f& max, bool clearFirst,
                                      const TMaterial* material) {
  if (clearFirst) ClearSelection();
  for (TBasePrimitive* p : Objects) {
    if (!Pickable(p)) continue;
    int added = 0;
    for (TPolygon* polygon : p->Polygons)
      if (polygon->Material == material && UVsInside(*polygon, min, max) && !p->SelectedPolygons.Contains(polygon)) {
        p->SelectedPolygons.Add(polygon);
        ++added;
      }
    if (added > 0) p->PolygonSelectionSteps.Add(added);
  }
}

// At most one polygon per object is affected, the first in list order. PolygonSelectionSteps is
// not touched here, so Shrink does not see this pick.
void TPolygonSelector::PickInUV(const TPoint2f& point, const TMaterial* material, bool clearFirst) {
  if (clearFirst) ClearSelection();
  for (TBasePrimitive* p : Objects) {
    if (!Pickable(p)) continue;
    for (TPolygon* polygon : p->Polygons)
      if (polygon->Material == material && polygon->ContainsUV(point)) {
        p->SelectedPolygons.Add(polygon, true);
        break;
      }
  }
}

// A null material matches every polygon. Afterwards the step stack holds one step equal to the
// whole selection.
void TPolygonSelector::SelectByMaterial(const TMaterial* material) {
  for (TBasePrimitive* p : Objects) {
    if (!Pickable(p)) continue;
    for (TPolygon* polygon : p->Polygons)
      if (!material || polygon->Material == material) p->SelectedPolygons.Add(polygon);
    ResetSteps(p->PolygonSelectionSteps, p->SelectedPolygons.Count());
  }
}

// The count covers all objects, pickable or not. Two objects with one selected polygon each make
// 2, which triggers the warning.
void TPolygonSelector::SelectSameMaterial() {
  TPolygon* only = nullptr;
  int count = 0;
  for (TBasePrimitive* p : Objects) {
    count += p->SelectedPolygons.Count();
    // Only the last object with a selection is remembered; this is valid because the count check
    // below demands exactly one polygon overall.
    if (p->SelectedPolygons.Count() > 0) only = p->SelectedPolygons[0];
  }
  if (count != 1) {
    ShowMessage(TMessageKind::Warning, "Please select one polygon.");
    return;
  }
  SelectByMaterial(only->Material);
}

// Every object is cleared, including hidden and frozen ones.
void TPolygonSelector::ClearSelection() {
  for (TBasePrimitive* p : Objects) ClearPolygons(*p);
}

void TPolygonSelector::InvertSelection() {
  for (TBasePrimitive* p : Objects) {
    if (!Pickable(p)) continue;
    InvertSelected(p->Polygons, p->SelectedPolygons, p->PolygonSelectionSteps);
  }
}

void TPolygonSelector::Grow() {
  for (TBasePrimitive* p : Objects) {
    if (!Pickable(p)) continue;
    // The callback visits every polygon on each edge of the given polygon, and that includes the
    // polygon itself.
    GrowSelected(p->SelectedPolygons, p->PolygonSelectionSteps, [](TPolygon* polygon, auto visit) {
      for (TEdge* e : polygon->Edges)
        for (TPolygon* neighbour : e->Polygons) visit(neighbour);
    });
  }
}

// There is no Pickable check here, so hidden or frozen objects lose their newest step as well.
void TPolygonSelector::Shrink() {
  for (TBasePrimitive* p : Objects) ShrinkStep(p->SelectedPolygons, p->PolygonSelectionSteps);
}

}  // namespace brixa
