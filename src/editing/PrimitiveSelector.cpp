/*
 * Selects whole scene objects: picks and region commands add objects from Objects to Selected, and
 * the box, point and ray picks then call ExpandGroups to pull in group members. The same file
 * clears element selections across the scene and converts the vertex, edge and polygon selections
 * of each selected object when the edit mode changes. Paths are recognised with a dynamic cast and
 * tested by their curve instead of by polygons. PickPolygonAtPoint is also used by the polygon
 * selector; it moves a per-object cursor so that repeated picks cycle.
 */
#include "editing/PrimitiveSelector.h"

#include <unordered_set>

#include "geometry/Paths.h"
#include "geometry/PrimitiveList.h"
#include "geometry/Primitives.h"

namespace brixa {

namespace {

// Each chosen kind is cleared together with its step stack, so selection and counts never
// disagree.
void ClearElementSelections(TBasePrimitive& p, bool vertices, bool edges, bool polygons) {
  if (vertices) {
    p.SelectedVertices.Clear();
    p.VertexSelectionSteps.Clear();
  }
  if (edges) {
    p.SelectedEdges.Clear();
    p.EdgeSelectionSteps.Clear();
  }
  if (polygons) {
    p.SelectedPolygons.Clear();
    p.PolygonSelectionSteps.Clear();
  }
}

// selFace and selPolygon both count as face mode, so a switch between them keeps the polygon
// selection.
bool IsFaceMode(int mode) { return mode == selFace || mode == selPolygon; }

// Fills list with items (a fresh selection) and makes the step stack one step of its count.
template <class T>
void SetSelection(TBrixaObjectList<T>& list, TIntegerList& steps, const TBrixaObjectList<T>& items) {
  // Any earlier selection of this kind is discarded, and the stack becomes a single step of the
  // new count.
  list.Clear();
  for (T* item : items) list.Add(item);
  TSelector::ResetSteps(steps, list.Count());
}

// Conversion of one selected object's element selection (the "keep" case).
void ConvertObject(TBasePrimitive& p, int fromMode, int toMode) {
  p.HighlightedVertices.Clear();
  p.HighlightedEdges.Clear();
  p.HighlightedPolygons.Clear();
  // Object mode has no element selection worth converting, so all three kinds are dropped.
  if (fromMode == selObject) {
    ClearElementSelections(p, true, true, true);
    return;
  }
  if (IsFaceMode(fromMode)) {
    ClearElementSelections(p, true, true, false);
    if (toMode == selEdge) {
      TEdgeList edges(false, true);
      TBasePrimitive::GetEdgesOfPolygons(p.SelectedPolygons, edges);
      SetSelection(p.SelectedEdges, p.EdgeSelectionSteps, edges);
    } else if (toMode == selVertex) {
      TVerticeList vertices(false, true);
      TBasePrimitive::GetVerticesOfPolygons(p.SelectedPolygons, vertices);
      SetSelection(p.SelectedVertices, p.VertexSelectionSteps, vertices);
    }
    // Face to face keeps SelectedPolygons but collapses its history to a single step; any other
    // target drops the polygons once edges or vertices have been derived from them.
    if (IsFaceMode(toMode))
      TSelector::ResetSteps(p.PolygonSelectionSteps, p.SelectedPolygons.Count());
    else
      ClearElementSelections(p, false, false, true);
    return;
  }
  if (fromMode == selEdge) {
    ClearElementSelections(p, true, false, true);
    if (IsFaceMode(toMode)) {
      TPolygonList polygons(false, true);
      GetPolygonsOfEdges(p.SelectedEdges, polygons);
      SetSelection(p.SelectedPolygons, p.PolygonSelectionSteps, polygons);
    } else if (toMode == selVertex) {
      TVerticeList vertices(false, true);
      GetVerticesOfEdges(p.SelectedEdges, vertices);
      SetSelection(p.SelectedVertices, p.VertexSelectionSteps, vertices);
    }
    // The edge source is cleared only after GetPolygonsOfEdges or GetVerticesOfEdges has read it.
    ClearElementSelections(p, false, true, false);
    return;
  }
  if (fromMode == selVertex) {
    ClearElementSelections(p, false, true, true);
    if (IsFaceMode(toMode)) {
      TPolygonList polygons(false, true);
      p.SelectedVertices.GetPolygons(polygons);
      SetSelection(p.SelectedPolygons, p.PolygonSelectionSteps, polygons);
    } else if (toMode == selEdge) {
      TEdgeList edges(false, true);
      p.SelectedVertices.GetEdges(edges);
      SetSelection(p.SelectedEdges, p.EdgeSelectionSteps, edges);
    }
    // The vertex source goes last for the same reason.
    ClearElementSelections(p, true, false, false);
  }
}

}  // namespace

// Path objects are found by their curve: the hit test for point picks, the
// sampled curve points for the screen rectangle.
namespace {

// Returns null for any object that is not a path, which selects the polygon or vertex test
// instead.
TPath* AsPath(TBasePrimitive* p) { return dynamic_cast<TPath*>(p); }

// The coordinates are narrowed to float for the path hit test.
TVector3f ToVector(const TVertice& v) {
  return {static_cast<float>(v.X), static_cast<float>(v.Y), static_cast<float>(v.Z)};
}

bool ProjectsInside(const TVector3f& point, const TScreenRect& rect, const TViewTransform& view) {
  const TVertice v(point.x, point.y, point.z);
  return rect.Contains(v.ProjectToScreen(view.ModelView, view.Projection, view.Viewport));
}

// Every sampled curve point of the path lies inside the rectangle.
bool PathInsideScreenRect(const TPath& path, const TScreenRect& rect, const TViewTransform& view) {
  int cursor = 0;
  TVector3f from, to;
  while (path.NextSegment(cursor, from, to))
    if (!ProjectsInside(from, rect, view) || !ProjectsInside(to, rect, view)) return false;
  return true;
}

}  // namespace

// The search starts after the cursor and wraps around. With 4 polygons and cursor 1, the order is
// 2, 3, 0, 1. On a hit the cursor moves to the polygon found; on a miss, or for a hidden, frozen
// or empty object, it stays where it was.
TPolygon* PickPolygonAtPoint(TBasePrimitive& object, const TVertice& point) {
  const int n = object.Polygons.Count();
  if (n == 0 || !object.Visible || object.Frozen) return nullptr;
  const int start = TSelector::CyclicStart(object.PickPolygonCursor, n);
  for (int k = 0; k < n; ++k) {
    const int i = (start + k) % n;
    TPolygon* polygon = object.Polygons[i];
    if (polygon->ContainsPoint(point, true, 0)) {
      object.PickPolygonCursor = i;
      return polygon;
    }
  }
  return nullptr;
}

TPrimitiveSelector::TPrimitiveSelector(TPrimitiveList& objects, TPrimitiveList& selected)
    : Objects(objects), Selected(selected) {}

// Each selected object's centre counts once, regardless of its size.
TVertice* TPrimitiveSelector::SelectionCenter() {
  if (Selected.Count() == 0) return UndefinedCenter();
  double x = 0, y = 0, z = 0;
  for (TBasePrimitive* p : Selected) {
    const TVertice* c = p->GetCenter();
    x += c->X;
    y += c->Y;
    z += c->Z;
  }
  const double n = Selected.Count();
  FCenter.SetXYZ(x / n, y / n, z / n);
  return &FCenter;
}

void TPrimitiveSelector::ClearIf(bool clearFirst) {
  if (clearFirst) DeselectAll();
}

// Frozen objects are skipped, but hidden ones are not tested here.
void TPrimitiveSelector::SelectInBox(const TVertice& c1, const TVertice& c2, bool clearFirst) {
  ClearIf(clearFirst);
  for (TBasePrimitive* p : Objects)
    if (!p->Frozen && p->IsEnclosedBy(c1, c2)) Selected.Add(p);
  ExpandGroups();
}

// At most one object is added per call. ExpandGroups runs even when nothing was hit, so group
// members of the existing selection get pulled in either way.
TBasePrimitive* TPrimitiveSelector::PickAtPoint(const TVertice& point, bool clearFirst) {
  ClearIf(clearFirst);
  const int n = Objects.Count();
  if (n == 0) return nullptr;
  const int start = CyclicStart(PickCursor, n);
  TBasePrimitive* found = nullptr;
  for (int k = 0; k < n && !found; ++k) {
    const int i = (start + k) % n;
    TBasePrimitive* p = Objects[i];
    const TPath* path = AsPath(p);
    // For non-path objects this also moves that object's own polygon cursor as a side effect.
    const bool hit = path ? path->HitTest(ToVector(point)) : PickPolygonAtPoint(*p, point) != nullptr;
    if (hit) {
      found = p;
      PickCursor = i;
    }
  }
  if (found) Selected.Add(found);
  ExpandGroups();
  return found;
}

TBasePrimitive* TPrimitiveSelector::PickByRay(const TRay& ray, bool clearFirst) {
  ClearIf(clearFirst);
  TBasePrimitive* nearest = nullptr;
  float nearestT = 0;
  for (TBasePrimitive* p : Objects) {
    if (!p->Visible || p->Frozen || p->Polygons.Count() == 0) continue;
    const TVertice &lo = p->BoundingBox.Min, &hi = p->BoundingBox.Max;
    // The coarse test uses the segment from origin to target against the object's box, grown by
    // 0.001 on each side. The precise test below uses the ray.
    if (!SegmentCrossesBox(ray.Origin, ray.Target, {lo.X - 0.001, lo.Y - 0.001, lo.Z - 0.001},
                           {hi.X + 0.001, hi.Y + 0.001, hi.Z + 0.001}))
      continue;
    float t;
    TPolygon* polygon;
    // The comparison is strict, so a tie keeps the object found first.
    if (PickNearestPolygon(*p, ray, t, polygon) && (!nearest || t < nearestT)) {
      nearest = p;
      nearestT = t;
    }
  }
  if (nearest) Selected.Add(nearest, true);
  ExpandGroups();
  return nearest;
}

// Unlike the other region picks, this does not expand groups. A non-path object with no vertices
// passes the loop untested and is added.
void TPrimitiveSelector::SelectInScreenRect(const TScreenRect& rect, const TViewTransform& view, bool clearFirst) {
  ClearIf(clearFirst);
  for (TBasePrimitive* p : Objects) {
    if (!p->Visible || p->Frozen) continue;
    bool inside;
    if (const TPath* path = AsPath(p)) {
      inside = PathInsideScreenRect(*path, rect, view);
    } else {
      inside = true;
      for (const TVertice* v : p->Vertices)
        if (!rect.Contains(v->ProjectToScreen(view.ModelView, view.Projection, view.Viewport))) {
          inside = false;
          break;
        }
    }
    if (inside) Selected.Add(p);
  }
}

void TPrimitiveSelector::SelectAll() {
  for (TBasePrimitive* p : Objects)
    if (p->Visible && !p->Frozen) Selected.Add(p);
}

// Control points of paths are cleared separately, since Deselect is called on each object before
// the list is emptied.
void TPrimitiveSelector::DeselectAll() {
  for (TBasePrimitive* p : Selected) {
    p->Deselect();
    if (TPath* path = AsPath(p)) path->SelectedControlPoints.Clear();
  }
  Selected.Clear();
}

// The new set is collected before Selected is cleared, because the Contains test reads the old
// selection. The result follows the order of Objects.
void TPrimitiveSelector::InvertSelection() {
  std::vector<TBasePrimitive*> inverted;
  for (TBasePrimitive* p : Objects)
    if (!Selected.Contains(p)) inverted.push_back(p);
  Selected.Clear();
  for (TBasePrimitive* p : inverted) Selected.Add(p);
}

// Group ids are gathered once and then matched in a single pass over Objects. A GroupID of -1
// means the object belongs to no group. If one selected object has group 5, every object in group
// 5 is added.
void TPrimitiveSelector::ExpandGroups() {
  std::unordered_set<int> groups;
  for (const TBasePrimitive* p : Selected)
    if (p->GroupID != -1) groups.insert(p->GroupID);
  if (groups.empty()) return;
  for (TBasePrimitive* p : Objects)
    if (p->GroupID != -1 && groups.count(p->GroupID)) Selected.Add(p);
}

// Without keep, the vertex and edge selections of every scene object are dropped, and polygons
// survive only for a switch between the two face modes. With keep, only the selected objects are
// converted.
void TPrimitiveSelector::ConvertSelection(int fromMode, int toMode, bool keep) {
  if (fromMode == toMode) return;
  if (!keep) {
    const bool keepPolygons = IsFaceMode(fromMode) && IsFaceMode(toMode);
    for (TBasePrimitive* p : Objects) ClearElementSelections(*p, true, true, !keepPolygons);
    return;
  }
  for (TBasePrimitive* p : Selected) ConvertObject(*p, fromMode, toMode);
}

// Every scene object is cleared, not only the selected ones; the same holds for the two methods
// below.
void TPrimitiveSelector::ClearVertexSelections() {
  for (TBasePrimitive* p : Objects) ClearElementSelections(*p, true, false, false);
}

void TPrimitiveSelector::ClearEdgeSelections() {
  for (TBasePrimitive* p : Objects) ClearElementSelections(*p, false, true, false);
}

void TPrimitiveSelector::ClearPolygonSelections() {
  for (TBasePrimitive* p : Objects) ClearElementSelections(*p, false, false, true);
}

}  // namespace brixa
