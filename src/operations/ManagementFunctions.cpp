/*
 * Implements the object-level helpers: merging objects into one new mesh, removing corners on
 * straight edges, the repeated optimize passes, the convexity test, removal from the scene,
 * flipping and the hide/freeze switch. The merge uses each source vertex's WorkIndex as scratch
 * state linking it to its merged vertex. Those indices are written in the vertex loop and read in
 * the polygon loop of the same object. Optimize chains the invalid-polygon removal, polygon merge,
 * on-edge corner removal and convex splitting in that order on each pass. Both removal helpers
 * drop the objects from the selection or given list before the scene list.
 */
#include "operations/ManagementFunctions.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "editing/ParamList.h"
#include "geometry/PolygonTriangulation.h"
#include "operations/PolygonFunctions.h"
#include "operations/VertexFunctions.h"

namespace brixa {

// --- Merge by list -----------------------------------------------------------------------

std::unique_ptr<TUserDefined> TPrimitiveMergerByList::Execute(const TPrimitiveList& objects) {
  // Forwards the raw vector, so both overloads share one body.
  return Execute(objects.Raw());
}

std::unique_ptr<TUserDefined> TPrimitiveMergerByList::Execute(const std::vector<TBasePrimitive*>& objects) {
  auto result = std::make_unique<TUserDefined>();
  result->AutoUV = false;
  result->FreeForm = false;
  TVerticeList& taken = result->Vertices;

  // Scratch list reused per polygon: each entry holds the merged vertex and the source corner
  // index whose texture coordinates it keeps.
  std::vector<std::pair<TVertice*, int>> corners;
  for (const TBasePrimitive* object : objects) {
    if (!object || !object->HasGeometry) continue;
    if (!object->Tag.empty()) result->Tag += "|" + object->Tag;

    // Each vertex is numbered with the index of the vertex it becomes; the
    // list is only appended to, so the position look-ups stay indexed.
    for (const TVertice* v : object->Vertices) {
      // Matches vertices taken over from earlier objects as well as from earlier vertices of this
      // one.
      int index = taken.IndexOfPosition(*v);
      if (index < 0) {
        auto* copy = new TVertice();
        copy->Assign(*v);
        copy->Tag = v->Tag;
        copy->BaseX = v->BaseX, copy->BaseY = v->BaseY, copy->BaseZ = v->BaseZ;
        index = taken.AddNew(copy);
      }
      // WorkIndex is overwritten by every merge, so it is meaningful only within this call.
      v->WorkIndex = index;
    }

    for (const TPolygon* p : object->Polygons) {
      corners.clear();
      const int n = p->VertexCount();
      for (int i = 0; i < n; ++i) {
        TVertice* v = taken[p->Vertices[i]->WorkIndex];
        bool repeated = false;
        // Example: a quad whose corners 1 and 2 became one vertex keeps source corners 0, 1 and 3
        // and turns into a triangle.
        for (const auto& c : corners) repeated = repeated || c.first == v;
        if (!repeated) corners.emplace_back(v, i);
      }
      // A collapsed polygon is dropped; vertices only it used have no edges and are removed below.
      if (corners.size() < 3) continue;
      auto* polygon = new TPolygon();
      polygon->Material = p->Material;
      polygon->Tag = p->Tag;
      polygon->UseLightmap = p->UseLightmap;
      for (const auto& [v, i] : corners) {
        result->AddPolygonVertex(polygon, v);
        // Copies from source index i, so the texture coordinates follow the kept corner rather
        // than its new position.
        polygon->CopyUVFrom(*p, i);
      }
      result->AddPolygon(polygon);
    }
  }

  // Vertices no polygon uses (loose ones of the sources, or corners of
  // polygons that collapsed) do not stay in the mesh.
  std::vector<TVertice*> loose;
  // A vertex counts as used only when it has at least one edge.
  for (TVertice* v : taken)
    if (v->Edges.Count() == 0) loose.push_back(v);
  taken.RemoveAll(loose);
  // Updated after the loose vertices are gone, so the derived data match the final vertex list.
  result->Update(true);
  return result;
}

// --- On-edge vertex removal ------------------------------------------------------------

void TVertexOnEdgeRemoveFunction::Execute(TBasePrimitive& object) {
  // Cleared first because the selection is then filled with exactly the corners that
  // TVertexRemoveFunction removes at the end.
  object.SelectedVertices.Clear();
  std::vector<TVertice*> work;
  for (TPolygon* p : object.Polygons) {
    // Works on a copy, so erasing leaves the polygon intact; after an erase the neighbours are the
    // remaining corners, so several collinear corners in a row can all go.
    work.assign(p->Vertices.begin(), p->Vertices.end());
    std::size_t j = 0;
    // j advances only when the corner stays; after an erase, the same j names the following
    // corner.
    while (j + 1 < work.size()) {
      const std::size_t len = work.size();
      TVertice* previous = work[(j + len - 1) % len];
      TVertice* next = work[(j + 1) % len];
      TVertice* corner = work[j];
      if (corner->Edges.Count() < 3 && corner->IsOnSegment(*previous, *next)) {
        // A corner shared by two polygons can qualify in both; the position check adds it once.
        if (object.SelectedVertices.IndexOfPosition(*corner) < 0) object.SelectedVertices.Add(corner);
        work.erase(work.begin() + static_cast<std::ptrdiff_t>(j));
      } else {
        ++j;
      }
    }
  }
  TVertexRemoveFunction::Execute(object);
}

// --- Optimize --------------------------------------------------------------------------

bool IsConvexPolygon(const TPolygon& polygon) {
  const int n = polygon.VertexCount();
  if (n <= 3) return true;
  const TPoint3D normal = polygon.NormalValue();
  for (int i = 0; i < n; ++i) {
    const TVertice* a = polygon.Vertices[(i + n - 1) % n];
    const TVertice* b = polygon.Vertices[i];
    const TVertice* c = polygon.Vertices[(i + 1) % n];
    // (b - a) x (b - c), as the convex splitting measures a corner.
    const double ux = b->X - a->X, uy = b->Y - a->Y, uz = b->Z - a->Z;
    const double wx = b->X - c->X, wy = b->Y - c->Y, wz = b->Z - c->Z;
    const double cx = uy * wz - uz * wy, cy = uz * wx - ux * wz, cz = ux * wy - uy * wx;
    const double len = std::sqrt(cx * cx + cy * cy + cz * cz);
    // A near-zero cross product (coincident or collinear corners) is skipped, not judged.
    if (len < 0.001) continue;
    // The cross product, normalized, must point along the normal by more than 0.001; a corner
    // turning the other way or almost perpendicular makes the polygon concave.
    if ((cx * normal.x + cy * normal.y + cz * normal.z) / len <= 0.001) return false;
  }
  return true;
}

void TPrimitiveOptimizeFunction::Execute(TBasePrimitive& object) {
  if (!object.HasGeometry) return;
  // Bounded at ten passes even if the counts keep changing.
  for (int pass = 0; pass < 10; ++pass) {
    // Counts before the pass, so the change the pass makes can be measured.
    const int vertices = object.Vertices.Count();
    const int edges = object.Edges.Count();
    const int polygons = object.Polygons.Count();

    TRemoveInvalidPolygonFunction::Execute(object);
    TPolygonMergeFunction::Execute(object, nullptr, false);
    TVertexOnEdgeRemoveFunction::Execute(object);
    std::vector<TPolygon*> concave;
    for (TPolygon* p : object.Polygons)
      if (!IsConvexPolygon(*p)) concave.push_back(p);
    for (TPolygon* p : concave) TPolygonConvexionateFunction().Execute(object, p, nullptr);
    object.Update(true);

    const int dv = std::abs(object.Vertices.Count() - vertices);
    const int de = std::abs(object.Edges.Count() - edges);
    const int dp = std::abs(object.Polygons.Count() - polygons);
    // Example: a pass removing 3 vertices repeats, while one changing vertices by 2, edges by 1
    // and polygons by 2 stops.
    if (dv <= 2 && de <= 2 && dp < 3) break;
  }
}

// --- Removal from the scene ------------------------------------------------------------

void TSelectedPrimitivesRemoverFunction::Execute(TPrimitiveList& sceneObjects, TPrimitiveList& objects) {
  // Copied before the list is cleared, since the list itself may be the selection.
  std::vector<TBasePrimitive*> doomed(objects.begin(), objects.end());
  // The given list lets go first: it may be the selection, which must never
  // hold a freed object.
  objects.Clear();
  sceneObjects.RemoveAll(doomed);
}

void RemoveObjectsFromScene(TPrimitiveList& sceneObjects, TPrimitiveList* selection,
                            const std::vector<TBasePrimitive*>& objects) {
  // An empty list touches neither list.
  if (objects.empty()) return;
  // The selection goes first, because removal from the scene list can free the objects.
  if (selection) selection->RemoveAll(objects, true);
  sceneObjects.RemoveAll(objects);
}

void KeepEditableSnapshots(TPrimitiveList& snapshots, TIntegerList& affectedIDs) {
  // Collected first so the snapshot list is not changed while it is walked.
  std::vector<TBasePrimitive*> dropped;
  for (TBasePrimitive* s : snapshots)
    if (!s->HasGeometry) dropped.push_back(s);
  // The IDs are read before RemoveAll, which can free the snapshots that hold them.
  for (TBasePrimitive* s : dropped) affectedIDs.Remove(s->ID);
  snapshots.RemoveAll(dropped);
}

void FlipAllPolygonsOf(TBasePrimitive& object) {
  for (TPolygon* p : object.Polygons) p->Flip();
  // One Update after all flips rather than one per polygon.
  object.Update(true);
}

void TObjectStateSwitch::Execute(TPrimitiveList& sceneObjects, TPrimitiveList* selection,
                                 const TParamList& params) const {
  // False with no selection, so method 2 then switches every object.
  auto selected = [&](const TBasePrimitive* p) { return selection && selection->Contains(p); };
  if (params.Has(MethodKey)) {
    switch (params.GetInteger(MethodKey)) {
      case 0:
        for (TBasePrimitive* p : sceneObjects) Set(*p, false);
        break;
      case 1:
        if (selection) {
          for (TBasePrimitive* p : *selection) Set(*p, true);
          // With no selection, method 1 does nothing.
          selection->Clear();
        }
        break;
      case 2:
        for (TBasePrimitive* p : sceneObjects)
          if (!selected(p)) Set(*p, true);
        break;
      case 3:
        for (TBasePrimitive* p : sceneObjects) Set(*p, true);
        if (selection) selection->Clear();
        break;
      default:
        break;
    }
    // With MethodKey present, objectType is never read; an unknown method changes nothing.
    return;
  }
  // Every object of the kind leaves the selection, taken out in one pass.
  std::vector<TBasePrimitive*> leaving;
  const int kind = params.GetInteger("objectType");
  // Example: with ValueMeansOff set, a stored true switches the state off.
  const bool on = params.GetBoolean(ValueKey) != ValueMeansOff;
  for (TBasePrimitive* p : sceneObjects) {
    // The kind is compared as the integer value of PrimitiveType.
    if (static_cast<int>(p->PrimitiveType) != kind) continue;
    Set(*p, on);
    if (selected(p)) leaving.push_back(p);
  }
  // Objects leave the selection in one pass after the loop, not while the scene list is walked.
  if (selection) selection->RemoveAll(leaving, true);
}

}  // namespace brixa
