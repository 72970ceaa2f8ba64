/*
 * Pointer positions, view boxes and screen rectangles become per-object vertex selections, while
 * path objects use their own control-point selection. The box, near, screen and rectangle
 * operations end in Changed, which rebuilds Result through Gather and then fires OnChange.
 * SelectAll, ClearSelection, InvertSelection, Grow and Shrink do not call it, so Result keeps its
 * old contents until Gather or a later pick runs. Toggles go through ToggleCounted and
 * ToggleCountedAll with each object's VertexSelectionSteps, and Grow and Shrink also work on these
 * steps.
 */
#include "editing/VertexSelector.h"

#include <cmath>
#include <unordered_set>

#include "geometry/EditState.h"
#include "geometry/Math.h"
#include "geometry/Paths.h"
#include "geometry/PrimitiveList.h"
#include "geometry/Primitives.h"
#include "geometry/Vectors.h"

namespace brixa {

namespace {

// The step list is emptied together with the selection so that the two start over at the same
// time.
void ClearVertices(TBasePrimitive& p) {
  p.SelectedVertices.Clear();
  p.VertexSelectionSteps.Clear();
}

TVector3f ToVector(const TVertice& v) {
  return {static_cast<float>(v.X), static_cast<float>(v.Y), static_cast<float>(v.Z)};
}

// Paths take part in vertex mode with their control points (they have no
// vertices); hidden and frozen paths are left alone.
TPath* PickablePath(TBasePrimitive* p) {
  if (!p->Visible || p->Frozen) return nullptr;
  return dynamic_cast<TPath*>(p);
}

}  // namespace

TVertexSelector::TVertexSelector(TPrimitiveList& objects, TVerticeList& result) : Objects(objects), Result(result) {}

// Every object's selected vertices are averaged without the Pickable test, so selections on hidden
// or frozen objects still count; the next call overwrites the returned FCenter.
TVertice* TVertexSelector::SelectionCenter() {
  double x = 0, y = 0, z = 0;
  int n = 0;
  for (TBasePrimitive* p : Objects)
    for (const TVertice* v : p->SelectedVertices) {
      x += v->X;
      y += v->Y;
      z += v->Z;
      ++n;
    }
  if (n == 0) return UndefinedCenter();
  FCenter.SetXYZ(x / n, y / n, z / n);
  return &FCenter;
}

void TVertexSelector::Gather() {
  Result.Clear();
  for (TBasePrimitive* p : Objects)
    for (TVertice* v : p->SelectedVertices) Result.AddNew(v);
}

void TVertexSelector::Changed() {
  // Gather runs first so that an OnChange handler already sees the new Result.
  Gather();
  if (OnChange) OnChange(this);
}

void TVertexSelector::SelectInBox(const TVertice& c1, const TVertice& c2, bool clearFirst) {
  // ClearSelection also empties the control-point selections of paths, and each path is passed
  // clearFirst as well.
  if (clearFirst) ClearSelection();
  std::vector<TVertice*> inside;
  for (TBasePrimitive* p : Objects) {
    if (TPath* path = PickablePath(p)) {
      path->SelectControlPointsInBox(c1, c2, clearFirst);
      continue;
    }
    if (!Pickable(p)) continue;
    inside.clear();
    for (TVertice* v : p->Vertices)
      if (InViewBox(v->X, v->Y, v->Z, c1, c2, true)) inside.push_back(v);
    // The vertices inside are gathered first and handed to ToggleCountedAll in one call per
    // object.
    ToggleCountedAll(p->SelectedVertices, p->VertexSelectionSteps, inside);
  }
  Changed();
}

void TVertexSelector::PickNear(const TVertice& point, bool select, bool clearFirst, double tolerance) {
  // A tolerance below 1 is raised to 1, so a tolerance of 0.25 searches with 1.
  if (tolerance < 1) tolerance = 1;
  // With select, clearFirst clears the selection; without it, clearFirst clears only the
  // highlights, so a hover pick leaves the selection alone.
  if (clearFirst)
    for (TBasePrimitive* p : Objects) {
      if (select)
        ClearVertices(*p);
      else
        p->HighlightedVertices.Clear();
    }
  for (TBasePrimitive* p : Objects) {
    if (TPath* path = PickablePath(p)) {
      // Paths respond only to selecting picks, and a hover leaves them unchanged.
      if (select) path->PickControlPoint(ToVector(point), clearFirst, static_cast<float>(tolerance));
      continue;
    }
    const int n = p->Vertices.Count();
    if (!Pickable(p) || n == 0) continue;
    // The scan starts at CyclicStart of the object's PickVertexCursor and wraps around, so with n
    // = 5 and start = 3 it visits 3, 4, 0, 1, 2. The hit is stored as the cursor, and the scan
    // stops at the first hit, so each object gives at most one vertex.
    const int start = CyclicStart(p->PickVertexCursor, n);
    for (int k = 0; k < n; ++k) {
      const int i = (start + k) % n;
      TVertice* v = p->Vertices[i];
      if (!NearInView(v->X, v->Y, v->Z, point, tolerance)) continue;
      p->PickVertexCursor = i;
      if (select)
        ToggleCounted(p->SelectedVertices, p->VertexSelectionSteps, v);
      else
        p->HighlightedVertices.Add(v);
      break;
    }
  }
  Changed();
}

TVertice* TVertexSelector::PickOnScreen(double x, double y, bool clearFirst, bool select, const TViewTransform& view,
                                        const TVertice& eye) {
  // The hit area is a square of half-width r in pixels; a point size of 8 gives r = 4.
  const double r = EditState().DefaultPointSize / 2.0;
  if (clearFirst)
    for (TBasePrimitive* p : Objects) {
      if (select)
        ClearVertices(*p);
      else
        p->HighlightedVertices.Clear();
    }

  // Squared distances are enough to compare candidates; the square root is taken once, for the
  // occlusion limit.
  auto distanceToEye = [&eye](double vx, double vy, double vz) {
    const double dx = vx - eye.X, dy = vy - eye.Y, dz = vz - eye.Z;
    return dx * dx + dy * dy + dz * dz;
  };
  auto underPointer = [&](double vx, double vy, double vz) {
    const TVertice v(vx, vy, vz);
    const TPoint2D s = v.ProjectToScreen(view.ModelView, view.Projection, view.Viewport);
    return std::fabs(s.x - x) <= r && std::fabs(s.y - y) <= r;
  };

  // The candidate closest to the eye: a vertex of an object or a control point of a path.
  const TFastProjection fast(view);
  TBasePrimitive* owner = nullptr;
  TVertice* best = nullptr;
  TPathControlPoint* bestPoint = nullptr;
  double bestDistance = 0;
  TPoint3D bestPosition;
  for (TBasePrimitive* p : Objects) {
    if (TPath* path = PickablePath(p)) {
      for (TPathControlPoint* c : path->ControlPoints) {
        const TVector3f& q = c->PointPosition;
        if (!underPointer(q.x, q.y, q.z)) continue;
        const double d = distanceToEye(q.x, q.y, q.z);
        // The first candidate is always taken, and a later one replaces it only when it is
        // strictly closer, so with equal distances the earlier one stays.
        if (best || bestPoint ? d < bestDistance : true) {
          owner = p, best = nullptr, bestPoint = c, bestDistance = d, bestPosition = {q.x, q.y, q.z};
        }
      }
      continue;
    }
    if (!Pickable(p)) continue;
    for (TVertice* v : p->Vertices) {
      // Only vertices near the pointer by the fast projection get the exact one.
      double fx, fy;
      // The fast projection can only reject a vertex, and it allows one pixel of slack; when the
      // fast projection fails, the exact projection decides.
      if (fast.Project(*v, fx, fy) && (std::fabs(fx - x) > r + 1 || std::fabs(fy - y) > r + 1)) continue;
      const TPoint2D s = v->ProjectToScreen(view.ModelView, view.Projection, view.Viewport);
      if (std::fabs(s.x - x) > r || std::fabs(s.y - y) > r) continue;
      const double d = distanceToEye(v->X, v->Y, v->Z);
      if (best || bestPoint ? d < bestDistance : true) {
        owner = p, best = v, bestPoint = nullptr, bestDistance = d, bestPosition = v->Position();
      }
    }
  }
  // Changed still runs when nothing is hit, so the clearing done for clearFirst reaches Result and
  // the listener.
  if (!owner) {
    Changed();
    return nullptr;
  }

  // Rejected when geometry lies in front of it along the ray from the eye.
  TRay ray;
  ray.Origin = ToVector(eye);
  ray.Target = {static_cast<float>(bestPosition.x), static_cast<float>(bestPosition.y),
                static_cast<float>(bestPosition.z)};
  ray.Direction = VectorNormalize(VectorSub(ray.Target, ray.Origin));
  // Geometry must lie more than r + 1 in front of the candidate to hide it. A squared distance of
  // 100 with r = 4 gives 10 - 4 - 1 = 5, so a nearest polygon hit at t of 5 or less rejects the
  // pick.
  const double limit = std::sqrt(bestDistance) - r - 1;
  for (TBasePrimitive* p : Objects) {
    if (!Pickable(p) || p->Polygons.Count() == 0) continue;
    if (!RayMeetsBox(ray, p->BoundingBox.Min.Position(), p->BoundingBox.Max.Position())) continue;
    float t;
    TPolygon* polygon;
    if (PickNearestPolygon(*p, ray, t, polygon) && limit >= t) {
      Changed();
      return nullptr;
    }
  }

  if (bestPoint) {
    // A control point is added to the path's selection rather than toggled, and nullptr is
    // returned for it because best is null; hovering over a control point highlights nothing.
    if (select) static_cast<TPath*>(owner)->SelectedControlPoints.Add(bestPoint);
  } else if (select) {
    ToggleCounted(owner->SelectedVertices, owner->VertexSelectionSteps, best);
  } else {
    // All highlights are cleared first, so only one vertex is highlighted even without clearFirst.
    for (TBasePrimitive* p : Objects) p->HighlightedVertices.Clear();
    owner->HighlightedVertices.Add(best);
  }
  Changed();
  return best;
}

void TVertexSelector::SelectInScreenRect(const TScreenRect& rect, const TViewTransform& view, bool clearFirst) {
  if (clearFirst) ClearSelection();
  const TScreenRect r = rect.Normalized();
  TProjectedVertices screen;
  TPoint2DArray outline;
  std::vector<char> collectedFlag;
  std::vector<TVertice*> collected;
  for (TBasePrimitive* p : Objects) {
    if (TPath* path = PickablePath(p)) {
      path->SelectControlPointsInScreenRect({r.Left, r.Top, r.Right, r.Bottom}, view.ModelView, view.Projection,
                                            view.Viewport, clearFirst);
      continue;
    }
    if (!Pickable(p)) continue;
    screen.Project(*p, view, &r);
    // The flags are indexed by each vertex's WorkIndex and sized to the object's vertex count, so
    // WorkIndex must lie in 0..count-1 here.
    collectedFlag.assign(static_cast<std::size_t>(p->Vertices.Count()), 0);
    collected.clear();
    for (TPolygon* polygon : p->Polygons) {
      bool any = false;
      // A quick scan skips polygons that have no uncollected corner inside before any outline is
      // built.
      for (const TVertice* v : polygon->Vertices)
        if (!collectedFlag[static_cast<std::size_t>(v->WorkIndex)] && screen.Near(v) && r.Contains(screen.At(v))) {
          any = true;
          break;
        }
      if (!any) continue;
      outline.clear();
      for (const TVertice* v : polygon->Vertices) outline.push_back(screen.At(v));
      // A clockwise projected outline marks a back-facing polygon, and no corners are collected
      // through it; a corner it shares with a front-facing polygon can still be collected through
      // that polygon.
      if (!IsCounterClockwise(outline)) continue;
      // A corner shared by several polygons is collected once.
      for (TVertice* v : polygon->Vertices) {
        char& flag = collectedFlag[static_cast<std::size_t>(v->WorkIndex)];
        if (!flag && screen.Near(v) && r.Contains(screen.At(v))) {
          flag = 1;
          collected.push_back(v);
        }
      }
    }
    // The corners collected for an object are toggled together after all of its polygons have been
    // seen.
    ToggleCountedAll(p->SelectedVertices, p->VertexSelectionSteps, collected);
  }
  Changed();
}

void TVertexSelector::SelectAll() {
  for (TBasePrimitive* p : Objects) {
    // Only the Visible and HasGeometry flags are tested here, so frozen objects are included;
    // vertices are added without touching the step list.
    if (!p->Visible || !p->HasGeometry) continue;
    for (TVertice* v : p->Vertices) p->SelectedVertices.Add(v);
  }
}

void TVertexSelector::ClearSelection() {
  // Every object is cleared whether or not it is pickable, and paths also lose their selected
  // control points.
  for (TBasePrimitive* p : Objects) {
    ClearVertices(*p);
    if (auto* path = dynamic_cast<TPath*>(p)) path->SelectedControlPoints.Clear();
  }
}

void TVertexSelector::InvertSelection() {
  for (TBasePrimitive* p : Objects) {
    if (!Pickable(p)) continue;
    InvertSelected(p->Vertices, p->SelectedVertices, p->VertexSelectionSteps);
  }
}

void TVertexSelector::Grow() {
  for (TBasePrimitive* p : Objects) {
    if (!Pickable(p)) continue;
    GrowSelected(p->SelectedVertices, p->VertexSelectionSteps, [](TVertice* v, auto visit) {
      for (TEdge* e : v->Edges) visit(e->OtherVertex(v));
    });
  }
}

void TVertexSelector::Shrink() {
  // Shrink has no Pickable test, so it also works on hidden and frozen objects.
  for (TBasePrimitive* p : Objects) ShrinkStep(p->SelectedVertices, p->VertexSelectionSteps);
}

}  // namespace brixa
