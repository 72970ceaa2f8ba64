#include "operations/EdgeBeveller.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "formats/Materials.h"
#include "geometry/Primitives.h"

namespace brixa {

namespace {

constexpr TParamDeclaration kParameters[] = {
    {"epsilon", TParamKind::Double, false, "0.001", "Tolerance of the facing test of the new polygons"},
    {"selectedMaterial", TParamKind::Material, true, "", "Material of the new and the rebuilt polygons"},
    {"numberOfUnits", TParamKind::Integer, false, "0",
     "Slide of the bevel per step: positive narrows it, negative widens it"},
};

// Adds a polygon over the distinct corners (in order) when there are at least
// three; reverses it when it faces against the normal by more than epsilon.
TPolygon* AddCornersPolygon(TBasePrimitive& object, TMaterial* material, const std::vector<TVertice*>& corners,
                            const TVertice* facing, double epsilon) {
  std::vector<TVertice*> distinct;
  distinct.reserve(corners.size());
  for (TVertice* v : corners)
    if (v && std::find(distinct.begin(), distinct.end(), v) == distinct.end()) distinct.push_back(v);
  if (distinct.size() < 3) return nullptr;
  auto* polygon = new TPolygon();
  polygon->Material = material;
  for (TVertice* v : distinct) object.AddPolygonVertex(polygon, v);
  object.AddPolygon(polygon);
  if (facing && VerticeDot(*facing, *polygon->Normal()) < -epsilon) polygon->Flip();
  return polygon;
}

}  // namespace

TEdgeBeveller::TEdgeBeveller(std::uint8_t undoMode) : TPrimitiveTool(undoMode) {}

bool TEdgeBeveller::CanExecute(const TParamList&) {
  ErrorMessage.clear();
  if (!TargetObjects) return true;
  bool unsupported = false;
  for (TBasePrimitive* object : *TargetObjects) {
    std::unordered_set<const TVertice*> ends;
    ends.reserve(static_cast<std::size_t>(object->SelectedEdges.Count()) * 2);
    for (const TEdge* e : object->SelectedEdges) {
      if (!ends.insert(e->V1).second || !ends.insert(e->V2).second) return false;
      if (object->HasGeometry && e->Polygons.Count() != 2) unsupported = true;
    }
  }
  if (unsupported) {
    ErrorMessage = kNotBetweenTwoPolygons;
    return false;
  }
  return true;
}

void TEdgeBeveller::Setup(const TParamList& params) {
  Hint = "Bevel edges";
  Description = "Bevels edges";
  const TDoubleObject* epsilon = params.ValueAt<TDoubleObject>(0);
  TMaterial* material = params.ValueAt<TMaterial>(1);
  FRecords.clear();
  FObjects.clear();
  if (!TargetObjects) return;
  for (TBasePrimitive* object : *TargetObjects)
    if (object->HasGeometry && object->SelectedEdges.Count())
      BevelObject(*object, epsilon ? epsilon->Value : 0.001, material);
}

void TEdgeBeveller::BevelObject(TBasePrimitive& object, double epsilon, TMaterial* material) {
  FObjects.push_back(&object);
  std::vector<TEdge*> selected;
  selected.reserve(static_cast<std::size_t>(object.SelectedEdges.Count()));
  for (TEdge* e : object.SelectedEdges)
    if (e->Polygons.Count() == 2) selected.push_back(e);
  const std::unordered_set<TEdge*> isSelected(object.SelectedEdges.begin(), object.SelectedEdges.end());
  // Both selections are replaced; emptying them now also spares the mesh edits
  // below from searching them.
  object.SelectedEdges.Clear();
  object.SelectedPolygons.Clear();

  // The ends of the selected edges and every polygon around them (taken before
  // any change).
  std::vector<TVertice*> ends;
  ends.reserve(selected.size() * 2);
  std::unordered_set<TVertice*> isEnd;
  for (TEdge* e : selected)
    for (TVertice* v : {e->V1, e->V2})
      if (isEnd.insert(v).second) ends.push_back(v);
  std::vector<TPolygon*> around;
  std::unordered_set<TPolygon*> isAround;
  for (TVertice* v : ends)
    for (TEdge* g : v->Edges)
      for (TPolygon* p : g->Polygons)
        if (isAround.insert(p).second) around.push_back(p);

  // One cut per unselected edge at each end: the record index for each end of
  // the edge (slot 0 for V1, 1 for V2), -1 where there is none.
  const std::size_t firstRecord = FRecords.size();
  std::unordered_map<const TEdge*, std::array<long, 2>> recordOf;
  for (TVertice* v : ends)
    for (TEdge* g : v->Edges) {
      // An edge without polygons is not part of any face the bevel rebuilds.
      if (isSelected.count(g) || g->Polygons.Count() == 0) continue;
      TVertice* q = g->OtherVertex(v);
      double dx = q->X - v->X, dy = q->Y - v->Y, dz = q->Z - v->Z;
      const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
      if (length > 0) dx /= length, dy /= length, dz /= length;
      auto* w = new TVertice(v->X + dx, v->Y + dy, v->Z + dz);
      object.AddVertex(w);
      auto [it, added] = recordOf.try_emplace(g, std::array<long, 2>{-1, -1});
      it->second[g->V1 == v ? 0 : 1] = static_cast<long>(FRecords.size());
      FRecords.push_back({g, v, w, dx, dy, dz});
    }
  auto cutAt = [&](const TEdge* g, const TVertice* v) -> TVertice* {
    if (!g) return nullptr;
    auto it = recordOf.find(g);
    if (it == recordOf.end()) return nullptr;
    const long index = it->second[g->V1 == v ? 0 : 1];
    return index < 0 ? nullptr : FRecords[static_cast<std::size_t>(index)].NewVertex;
  };

  // Corner polygons: a vertex of four or more edges gets a polygon over the
  // cuts of its edges other than the selected one, in ring order.
  for (TEdge* e : selected)
    for (TVertice* v : {e->V1, e->V2}) {
      if (v->Edges.Count() < 4) continue;
      TEdgeList ring(false, true);
      GetOrderedEdges(*v, ring, false);
      std::vector<TVertice*> corners;
      for (TEdge* g : ring)
        if (g != e) corners.push_back(cutAt(g, v));
      const auto normal = VertexNormal(*v);
      AddCornersPolygon(object, material ? material : e->Polygons[0]->Material, corners, normal.get(), epsilon);
    }

  // Strips: across each selected edge, from its first polygon's cuts to its
  // second polygon's cuts.
  std::vector<TEdge*> newSelection;
  newSelection.reserve(selected.size() * 2);
  for (TEdge* e : selected) {
    TPolygon* a = e->Polygons[0];
    TPolygon* b = e->Polygons[1];
    auto sideAt = [e](const TPolygon* polygon, const TVertice* y) -> TEdge* {
      for (TEdge* g : polygon->Edges)
        if (g != e && g->HasVertex(y)) return g;
      return nullptr;
    };
    TVertice* p = e->V1;
    TVertice* r = e->V2;
    TVertice* ap = cutAt(sideAt(a, p), p);
    TVertice* bp = cutAt(sideAt(b, p), p);
    TVertice* br = cutAt(sideAt(b, r), r);
    TVertice* ar = cutAt(sideAt(a, r), r);
    const auto normal = VertexNormal(*p);
    if (!AddCornersPolygon(object, material ? material : a->Material, {ap, bp, br, ar}, normal.get(), epsilon))
      continue;
    for (TEdge* side : {object.FindEdge(bp, br), object.FindEdge(ar, ap)})
      if (side) newSelection.push_back(side);
  }

  // The polygons around the ends are rebuilt over the cuts: each corner y
  // becomes the cut on its side towards the previous corner and the cut on its
  // side towards the next corner, or stays itself when neither side is cut.
  for (TPolygon* polygon : around) {
    const int n = polygon->VertexCount();
    std::vector<TVertice*> corners;
    corners.reserve(static_cast<std::size_t>(n) + 4);
    for (int i = 0; i < n; ++i) {
      TVertice* y = polygon->Vertices[i];
      TVertice* before = cutAt(object.FindEdge(y, polygon->Vertices[(i + n - 1) % n]), y);
      TVertice* after = cutAt(object.FindEdge(y, polygon->Vertices[(i + 1) % n]), y);
      if (before) corners.push_back(before);
      if (after) corners.push_back(after);
      if (!before && !after) corners.push_back(y);
    }
    AddCornersPolygon(object, material ? material : polygon->Material, corners, nullptr, epsilon);
  }
  object.DeletePolygons(around);
  for (TEdge* side : newSelection) object.SelectedEdges.Add(side);

  // The cut edges and the bevelled ends went with the old polygons. A cut that
  // no polygon took (its polygon collapsed to fewer than three corners) leaves
  // the mesh and the records.
  std::size_t kept = firstRecord;
  for (std::size_t i = firstRecord; i < FRecords.size(); ++i) {
    TVertexInfo record = FRecords[i];
    record.Edge = nullptr;
    record.Vertex = nullptr;
    if (record.NewVertex->Edges.Count() == 0) {
      object.DeleteVertex(record.NewVertex);
      continue;
    }
    FRecords[kept++] = record;
  }
  FRecords.resize(kept);
  object.Update(true);
}

void TEdgeBeveller::Execute(const TParamList& params) {
  const int amount = params.GetInteger("numberOfUnits");
  // A step without vertical movement passes 0: nothing moves.
  if (amount != 0)
    for (const TVertexInfo& record : FRecords) {
      TVertice* w = record.NewVertex;
      w->SetXYZ(w->X - record.DirectionX * amount, w->Y - record.DirectionY * amount, w->Z - record.DirectionZ * amount);
    }
  for (TBasePrimitive* object : FObjects) object->Update(true);
}

std::span<const TParamDeclaration> TEdgeBeveller::Parameters() const { return kParameters; }

}  // namespace brixa
