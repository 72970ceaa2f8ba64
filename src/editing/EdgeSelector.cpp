/*
 * Implements edge selection over the scene's selected primitives, using TSelector's helpers for
 * pickability, counted toggles and step bookkeeping. Each selecting command changes a primitive's
 * SelectedEdges together with its EdgeSelectionSteps, so the two stay consistent. Picks made
 * without select write HighlightedEdges instead. Loop and ring selection share WalkSelected, which
 * walks from a copy of the current selection and appends the union of what it reached as one step
 * per primitive.
 */
#include "editing/EdgeSelector.h"

#include <unordered_set>

#include "geometry/Math.h"
#include "geometry/PrimitiveList.h"
#include "geometry/Primitives.h"

namespace brixa {

namespace {

// The set and its steps are cleared together, so no step is left referring to an edge that is no
// longer selected.
void ClearEdges(TBasePrimitive& p) {
  p.SelectedEdges.Clear();
  p.EdgeSelectionSteps.Clear();
}

// Appends the edges collected by walk for every selected edge as one step.
template <class Walk>
void WalkSelected(TPrimitiveList& objects, Walk walk) {
  for (TBasePrimitive* p : objects) {
    if (!TSelector::Pickable(p)) continue;
    // collected keeps first-seen order while seen drops repeats: two selected edges on the same
    // loop add that loop's edges once.
    std::vector<TEdge*> collected;
    std::unordered_set<TEdge*> seen;
    const std::vector<TEdge*> start(p->SelectedEdges.begin(), p->SelectedEdges.end());
    for (TEdge* e : start) {
      TEdgeList walked(false, true);
      walk(e, walked);
      for (TEdge* w : walked)
        if (seen.insert(w).second) collected.push_back(w);
    }
    // One step per primitive, not one per starting edge.
    TSelector::AppendStep(p->SelectedEdges, p->EdgeSelectionSteps, collected);
  }
}

}  // namespace

TEdgeSelector::TEdgeSelector(TPrimitiveList& objects) : Objects(objects) {}

// Each edge adds both ends, so a shared vertex counts twice: edges (0,0,0)-(2,0,0) and
// (2,0,0)-(2,2,0) give (1.5,0.5,0). Unpickable objects are not skipped here.
TVertice* TEdgeSelector::SelectionCenter() {
  double x = 0, y = 0, z = 0;
  int n = 0;
  for (TBasePrimitive* p : Objects)
    for (const TEdge* e : p->SelectedEdges) {
      x += e->V1->X + e->V2->X;
      y += e->V1->Y + e->V2->Y;
      z += e->V1->Z + e->V2->Z;
      n += 2;
    }
  // With no selected edge the shared undefined center is returned instead of dividing by zero.
  if (n == 0) return UndefinedCenter();
  // The result lives in the member FCenter, so the returned pointer shows the next call's value
  // once called again.
  FCenter.SetXYZ(x / n, y / n, z / n);
  return &FCenter;
}

void TEdgeSelector::SelectInBox(const TVertice& c1, const TVertice& c2, bool clearFirst) {
  if (clearFirst) ClearSelection();
  std::vector<TEdge*> inside;
  for (TBasePrimitive* p : Objects) {
    if (!Pickable(p)) continue;
    // inside is reused across primitives, so it must be emptied for each one before its edges are
    // tested.
    inside.clear();
    for (TEdge* e : p->Edges)
      if (InViewBox((e->V1->X + e->V2->X) / 2, (e->V1->Y + e->V2->Y) / 2, (e->V1->Z + e->V2->Z) / 2, c1, c2, true))
        inside.push_back(e);
    ToggleCountedAll(p->SelectedEdges, p->EdgeSelectionSteps, inside);
  }
}

void TEdgeSelector::PickNear(const TVertice& point, bool select, bool clearFirst, double tolerance) {
  if (tolerance < 1) tolerance = 1;
  // When selecting, clearFirst drops the selection and its steps; when only hovering it drops the
  // highlights. Either way every object is cleared, pickable or not.
  if (clearFirst)
    for (TBasePrimitive* p : Objects) {
      if (select)
        ClearEdges(*p);
      else
        p->HighlightedEdges.Clear();
    }
  for (TBasePrimitive* p : Objects) {
    const int n = p->Edges.Count();
    if (!Pickable(p) || n == 0) continue;
    // The scan starts at CyclicStart's index for the stored cursor and wraps modulo n: n = 4 and
    // start 2 visit 2, 3, 0, 1. The index of the edge found is stored back in the cursor.
    const int start = CyclicStart(p->PickEdgeCursor, n);
    for (int k = 0; k < n; ++k) {
      const int i = (start + k) % n;
      TEdge* e = p->Edges[i];
      if (!NearInView((e->V1->X + e->V2->X) / 2, (e->V1->Y + e->V2->Y) / 2, (e->V1->Z + e->V2->Z) / 2, point,
                      tolerance))
        continue;
      p->PickEdgeCursor = i;
      if (select)
        ToggleCounted(p->SelectedEdges, p->EdgeSelectionSteps, e);
      else
        p->HighlightedEdges.Add(e);
      // Only the first edge near the point is taken from each primitive.
      break;
    }
  }
}

TEdge* TEdgeSelector::PickByRay(const TRay& ray, bool select, bool clearFirst) {
  if (select && clearFirst) ClearSelection();
  TBasePrimitive* owner = nullptr;
  TPolygon* hit = nullptr;
  float hitT = 0;
  for (TBasePrimitive* p : Objects) {
    if (!Pickable(p) || p->Polygons.Count() == 0) continue;
    // The bounding-box test spares the polygon tests for primitives the ray cannot meet.
    if (!RayMeetsBox(ray, p->BoundingBox.Min.Position(), p->BoundingBox.Max.Position())) continue;
    float t;
    TPolygon* polygon;
    // Across primitives the hit with the smallest ray parameter t wins.
    if (PickNearestPolygon(*p, ray, t, polygon) && (!hit || t < hitT)) {
      owner = p;
      hit = polygon;
      hitT = t;
    }
  }
  TEdge* candidate = nullptr;
  if (hit) {
    const TVertice h(ray.Origin.x + ray.Direction.x * hitT, ray.Origin.y + ray.Direction.y * hitT,
                     ray.Origin.z + ray.Direction.z * hitT);
    // nearest starts at 8 and shrinks for every edge, even those failing IsBetween. With edges at
    // distances 5 (between its ends), then 3 (not between), then 4 (between), the first is chosen
    // and kept, since 4 is not at most 3.
    double nearest = 8;
    for (TEdge* e : hit->Edges) {
      const double d = h.DistanceToLine(*e->V1, *e->V2);
      if (h.IsBetween(*e->V1, *e->V2) && d <= nearest) candidate = e;
      if (d < nearest) nearest = d;
    }
  }
  if (select) {
    if (candidate) ToggleCounted(owner->SelectedEdges, owner->EdgeSelectionSteps, candidate);
  } else {
    // Highlights are cleared in every object, so the candidate ends up the only highlighted edge.
    for (TBasePrimitive* p : Objects) p->HighlightedEdges.Clear();
    if (candidate) owner->HighlightedEdges.Add(candidate);
  }
  return candidate;
}

void TEdgeSelector::SelectInScreenRect(const TScreenRect& rect, const TViewTransform& view, bool clearFirst) {
  if (clearFirst) ClearSelection();
  const TScreenRect r = rect.Normalized();
  TProjectedVertices screen;
  TPoint2DArray outline;
  // A vertex counts only if its projection is available (Near) and falls inside the rectangle.
  auto inside = [&](const TVertice* v) { return screen.Near(v) && r.Contains(screen.At(v)); };
  for (TBasePrimitive* p : Objects) {
    if (!Pickable(p)) continue;
    screen.Project(*p, view, &r);
    for (TPolygon* polygon : p->Polygons) {
      bool any = false;
      for (const TEdge* e : polygon->Edges)
        if (inside(e->V1) && inside(e->V2)) {
          any = true;
          break;
        }
      // Polygons with no edge fully inside are skipped before their outline is built.
      if (!any) continue;
      outline.clear();
      for (const TVertice* v : polygon->Vertices) outline.push_back(screen.At(v));
      // Polygons whose projected outline is not counter-clockwise are skipped. An edge shared with
      // a front-facing polygon is still added through that polygon.
      if (!IsCounterClockwise(outline)) continue;
      for (TEdge* e : polygon->Edges)
        if (inside(e->V1) && inside(e->V2))
          AddCounted(p->SelectedEdges, p->EdgeSelectionSteps, e);
    }
  }
}

void TEdgeSelector::SelectAll() {
  for (TBasePrimitive* p : Objects) {
    if (!Pickable(p)) continue;
    for (TEdge* e : p->Edges) p->SelectedEdges.Add(e);
    // The steps are reset from the final count once all edges are in.
    ResetSteps(p->EdgeSelectionSteps, p->SelectedEdges.Count());
  }
}

void TEdgeSelector::ClearSelection() {
  for (TBasePrimitive* p : Objects) ClearEdges(*p);
}

void TEdgeSelector::InvertSelection() {
  for (TBasePrimitive* p : Objects) {
    if (!Pickable(p)) continue;
    InvertSelected(p->Edges, p->SelectedEdges, p->EdgeSelectionSteps);
  }
}

void TEdgeSelector::Grow() {
  for (TBasePrimitive* p : Objects) {
    if (!Pickable(p)) continue;
    // Both ends' edge lists are visited, and these include the selected edge itself.
    GrowSelected(p->SelectedEdges, p->EdgeSelectionSteps, [](TEdge* e, auto visit) {
      for (TVertice* v : {e->V1, e->V2})
        for (TEdge* neighbour : v->Edges) visit(neighbour);
    });
  }
}

void TEdgeSelector::Shrink() {
  // Unlike Grow, this is not limited to pickable objects.
  for (TBasePrimitive* p : Objects) ShrinkStep(p->SelectedEdges, p->EdgeSelectionSteps);
}

void TEdgeSelector::SelectLoops() {
  WalkSelected(Objects, [](TEdge* e, TEdgeList& out) {
    // The loop is walked in both directions (true and false) from the edge; SelectRings does
    // likewise with sides 0 and 1.
    e->WalkLoop(out, true);
    e->WalkLoop(out, false);
  });
}

void TEdgeSelector::SelectRings() {
  WalkSelected(Objects, [](TEdge* e, TEdgeList& out) {
    e->WalkRing(out, 0);
    e->WalkRing(out, 1);
  });
}

bool TEdgeSelector::HasSelection() const {
  for (const TBasePrimitive* p : Objects)
    if (p->SelectedEdges.Count() > 0) return true;
  return false;
}

}  // namespace brixa
