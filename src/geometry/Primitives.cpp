/*
 * Keeps a mesh object as vertices, edges and polygons linked both ways: a vertex lists its edges,
 * an edge lists its polygons and a polygon lists its corners and edges. Copies come from Assign,
 * Clone and Snapshot, and Compact can swap the links for flat arrays that Assign rebuilds.
 * Removing a polygon cascades: an edge left without polygons is deleted, and a vertex left without
 * edges is released, unless FKeepAlive shields it. Between BeginDeferredRemoval and the matching
 * EndDeferredRemoval, removed elements are queued and are only taken out of the lists at the
 * outermost end. Selection and highlight lists drop elements as they go.
 */
#include "geometry/Primitives.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "formats/Materials.h"
#include "geometry/GenericPolygon.h"
#include "geometry/Math.h"
#include "geometry/Vectors.h"

namespace brixa {

// --- TAxisAlignedBoundingBox -----------------------------------------------------

TAxisAlignedBoundingBox::TAxisAlignedBoundingBox(const TVerticeList* vertices) : FVertices(vertices) {
  // Without a given vertex list the box builds an empty list of its own, so Update never reads
  // through a null FVertices.
  if (!FVertices) {
    FOwnList = std::make_unique<TVerticeList>(true, false);
    FVertices = FOwnList.get();
  }
}

TAxisAlignedBoundingBox::~TAxisAlignedBoundingBox() = default;

// Min and Max start at zero, so a box over no vertices sits at the origin; otherwise the first
// vertex seeds both and the rest widen them.
void TAxisAlignedBoundingBox::Update() {
  Min.Zero();
  Max.Zero();
  for (int i = 0; i < FVertices->Count(); ++i) {
    const TVertice* v = (*FVertices)[i];
    if (i == 0) {
      Min.SetXYZ(v->X, v->Y, v->Z);
      Max.SetXYZ(v->X, v->Y, v->Z);
      continue;
    }
    Min.SetXYZ(std::min(Min.X, v->X), std::min(Min.Y, v->Y), std::min(Min.Z, v->Z));
    Max.SetXYZ(std::max(Max.X, v->X), std::max(Max.Y, v->Y), std::max(Max.Z, v->Z));
  }
  // The drawn box is 2 units larger than the vertices on every side. With Min (0,0,0) and Max
  // (10,10,10), x0 = -2, x1 = 12 and dx = 14/6 ≈ 2.33.
  const double x0 = Min.X - 2, y0 = Min.Y - 2, z0 = Min.Z - 2;
  const double x1 = Max.X + 2, y1 = Max.Y + 2, z1 = Max.Z + 2;
  const double dx = (x1 - x0) / 6, dy = (y1 - y0) / 6, dz = (z1 - z0) / 6;
  const TPoint3D corners[8] = {{x0, y0, z1}, {x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1},
                               {x0, y1, z1}, {x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}};
  for (int i = 0; i < 8; ++i) {
    const TPoint3D& c = corners[i];
    // Each bracket point steps one sixth along the box edge towards the box's inside.
    double sx = c.x == x0 ? dx : -dx, sy = c.y == y0 ? dy : -dy, sz = c.z == z0 ? dz : -dz;
    // Corners holds 4 points per box corner, 32 in all: the corner, then its bracket points along
    // X, Y and Z. Corner (-2,-2,12) gives (0.33,-2,12), (-2,0.33,12) and (-2,-2,9.67).
    Corners[static_cast<std::size_t>(i * 4)] = c;
    Corners[static_cast<std::size_t>(i * 4 + 1)] = {c.x + sx, c.y, c.z};
    Corners[static_cast<std::size_t>(i * 4 + 2)] = {c.x, c.y + sy, c.z};
    Corners[static_cast<std::size_t>(i * 4 + 3)] = {c.x, c.y, c.z + sz};
  }
}

// --- TBasePrimitive: life cycle -----------------------------------------------------

TBasePrimitive::TBasePrimitive() {
  // Selecting an element takes it off the highlight list.
  SelectedVertices.SetOnAdd([this](TVertice* v) { HighlightedVertices.Remove(v); });
  SelectedEdges.SetOnAdd([this](TEdge* e) { HighlightedEdges.Remove(e); });
  SelectedPolygons.SetOnAdd([this](TPolygon* p) { HighlightedPolygons.Remove(p); });
}

// Clearing the mesh here empties the selection and highlight lists before the element lists they
// point into.
TBasePrimitive::~TBasePrimitive() { ClearMesh(); }

// The centre is built on first use and is recomputed only when CenterDirty is set, which
// Update(true) and Assign do. It is the middle of BoundingBox, so it is only as current as the
// box.
TVertice* TBasePrimitive::GetCenter() {
  if (!FCenterPoint) FCenterPoint = std::make_unique<TVertice>();
  if (CenterDirty) {
    FCenterPoint->SetXYZ((BoundingBox.Min.X + BoundingBox.Max.X) / 2, (BoundingBox.Min.Y + BoundingBox.Max.Y) / 2,
                         (BoundingBox.Min.Z + BoundingBox.Max.Z) / 2);
    CenterDirty = false;
  }
  return FCenterPoint.get();
}

// Clone and Snapshot call this factory, so each copy has the type that overrides it; TPrimitive
// does.
std::unique_ptr<TBasePrimitive> TBasePrimitive::CreateNew() const { return std::make_unique<TBasePrimitive>(); }

// Assign sets ID to -1, so a clone has no identifier of its own.
std::unique_ptr<TBasePrimitive> TBasePrimitive::Clone() const {
  auto copy = CreateNew();
  copy->Assign(*this);
  return copy;
}

// Unlike Clone, the copy also takes the source's ID, comments, group, skeleton, frozen state and
// HasGeometry.
std::unique_ptr<TBasePrimitive> TBasePrimitive::Snapshot() const {
  auto copy = CreateNew();
  copy->Assign(*this);
  copy->CopyStoredFields(*this);
  return copy;
}

void TBasePrimitive::CopyStoredFields(const TBasePrimitive& source) {
  ID = source.ID;
  Comments = source.Comments;
  GroupID = source.GroupID;
  SkeletonID = source.SkeletonID;
  Frozen = source.Frozen;
  HasGeometry = source.HasGeometry;
}

// The mesh of a compacted object. Every array runs in element order: vertices
// by their position in the vertex list, polygons by theirs.
struct TBasePrimitive::TCompactMesh {
  std::vector<double> Positions;  // x, y, z per vertex
  std::vector<double> BasePositions;
  std::vector<std::int32_t> Colors;
  std::vector<std::int32_t> JointIDs;
  std::vector<std::pair<int, std::string>> VertexTags;  // only the non-empty ones
  // Polygon pi's corners are Corners[CornerStart[pi]] up to but not including
  // Corners[CornerStart[pi + 1]]; the extra final entry closes the last polygon.
  std::vector<int> CornerStart;                         // per polygon, plus the end
  std::vector<int> Corners;
  std::vector<TMaterial*> Materials;
  std::vector<std::uint8_t> UseLightmap;
  std::vector<std::pair<int, std::string>> PolygonTags;
  // A quad with two UV layers stores 8; AssignCompactMesh divides by the corner count to get the
  // layers back.
  std::vector<int> UVCounts;    // per polygon: coordinates stored (layers x corners)
  std::vector<double> UVs;      // per layer: U, V per corner
  std::vector<std::uint8_t> UVSelected;
  std::vector<int> SelectedVertices;
  std::vector<int> SelectedPolygons;
  std::vector<std::pair<int, int>> SelectedEdges;  // by their end vertices
};

// Stores the mesh as arrays indexed by element position and then clears the linked mesh; an
// existing compact form makes the call do nothing. Assign rebuilds a full mesh from these arrays.
void TBasePrimitive::Compact() {
  if (FCompact) return;
  auto mesh = std::make_shared<TCompactMesh>();
  const int vertexCount = Vertices.Count();
  mesh->Positions.reserve(static_cast<std::size_t>(vertexCount) * 3);
  for (int i = 0; i < vertexCount; ++i) {
    const TVertice* v = Vertices[i];
    // Polygon corners and selected vertices and edges are stored through this position, so it must
    // be set for every vertex before the polygon pass.
    v->WorkIndex = i;
    mesh->Positions.insert(mesh->Positions.end(), {v->X, v->Y, v->Z});
    mesh->BasePositions.insert(mesh->BasePositions.end(), {v->BaseX, v->BaseY, v->BaseZ});
    mesh->Colors.push_back(v->Color);
    mesh->JointIDs.push_back(v->JointID);
    if (!v->Tag.empty()) mesh->VertexTags.emplace_back(i, v->Tag);
  }
  // Slot of each selected polygon in the selection, so the stored indices keep its order.
  const auto selectedSlot = SelectionSlots(SelectedPolygons);
  // Filled by selection slot with polygon indices; a selected polygon missing from Polygons keeps
  // -1 and is dropped.
  std::vector<int> selectedPolygons(selectedSlot.size(), -1);
  mesh->CornerStart.reserve(static_cast<std::size_t>(Polygons.Count()) + 1);
  for (int pi = 0; pi < Polygons.Count(); ++pi) {
    const TPolygon* p = Polygons[pi];
    mesh->CornerStart.push_back(static_cast<int>(mesh->Corners.size()));
    // The UV entries this polygon adds are counted from here and give its UVCounts entry.
    const auto uvsBefore = mesh->UVSelected.size();
    for (const TVertice* v : p->Vertices) mesh->Corners.push_back(v->WorkIndex);
    mesh->Materials.push_back(p->Material);
    mesh->UseLightmap.push_back(p->UseLightmap);
    if (!p->Tag.empty()) mesh->PolygonTags.emplace_back(pi, p->Tag);
    for (const TUVList* layer : p->UVLayers)
      for (int c = 0; c < p->Vertices.Count(); ++c) {
        const TUVCoord* uv = layer->Items(c);
        // A missing coordinate is stored as an unselected (0, 0), so every layer keeps one entry
        // per corner and the division on rebuild stays exact.
        mesh->UVs.insert(mesh->UVs.end(), {uv ? uv->U : 0, uv ? uv->V : 0});
        mesh->UVSelected.push_back(uv && uv->Selected);
      }
    mesh->UVCounts.push_back(static_cast<int>(mesh->UVSelected.size() - uvsBefore));
    if (!selectedSlot.empty())
      if (auto it = selectedSlot.find(p); it != selectedSlot.end()) selectedPolygons[it->second] = pi;
  }
  mesh->CornerStart.push_back(static_cast<int>(mesh->Corners.size()));
  for (int index : selectedPolygons)
    if (index >= 0) mesh->SelectedPolygons.push_back(index);
  // Selected vertices that are not in the vertex list are left out, because their WorkIndex is not
  // set for this mesh.
  for (const TVertice* v : SelectedVertices)
    if (Vertices.Contains(v)) mesh->SelectedVertices.push_back(v->WorkIndex);
  // Edges by their ends, V1 first: the rebuild finds them and turns them the same way.
  for (const TEdge* e : SelectedEdges)
    if (Vertices.Contains(e->V1) && Vertices.Contains(e->V2))
      mesh->SelectedEdges.emplace_back(e->V1->WorkIndex, e->V2->WorkIndex);
  // The arrays are complete before the mesh is cleared, and FCompact being set is what marks the
  // object as compacted.
  ClearMesh();
  FCompact = std::move(mesh);
}

void TBasePrimitive::AssignCompactMesh(const TCompactMesh& mesh) {
  // There is one colour per vertex, so Colors gives the vertex count.
  const int vertexCount = static_cast<int>(mesh.Colors.size());
  Vertices.Reserve(vertexCount);
  for (int i = 0; i < vertexCount; ++i) {
    const auto k = static_cast<std::size_t>(i) * 3;
    auto* v = new TVertice(mesh.Positions[k], mesh.Positions[k + 1], mesh.Positions[k + 2]);
    v->BaseX = mesh.BasePositions[k], v->BaseY = mesh.BasePositions[k + 1], v->BaseZ = mesh.BasePositions[k + 2];
    v->SetColor(mesh.Colors[static_cast<std::size_t>(i)]);
    v->JointID = mesh.JointIDs[static_cast<std::size_t>(i)];
    Vertices.AddNew(v);
  }
  // Tags are applied after all vertices exist, because the index pairs can name any vertex.
  for (const auto& [index, tag] : mesh.VertexTags) Vertices[index]->Tag = tag;
  const int polygonCount = static_cast<int>(mesh.Materials.size());
  Polygons.Reserve(polygonCount);
  // The UV cursor runs across all polygons, because Compact wrote their coordinates one after
  // another.
  std::size_t uv = 0;
  for (int pi = 0; pi < polygonCount; ++pi) {
    auto* polygon = new TPolygon();
    const auto pk = static_cast<std::size_t>(pi);
    polygon->Material = mesh.Materials[pk];
    polygon->UseLightmap = mesh.UseLightmap[pk] != 0;
    const int first = mesh.CornerStart[pk], last = mesh.CornerStart[pk + 1];
    // LinkCorner rebuilds the edges from the corner order, so the compact form needs no edge
    // arrays.
    for (int c = first; c < last; ++c) LinkCorner(polygon, Vertices[mesh.Corners[static_cast<std::size_t>(c)]]);
    const int corners = last - first;
    // Eight stored coordinates on a four-corner polygon give 2 layers. A polygon without corners
    // gets none, which avoids dividing by zero.
    const int layers = corners > 0 ? mesh.UVCounts[pk] / corners : 0;
    for (int k = 0; k < layers; ++k) {
      auto* layer = new TUVList(true, false);
      for (int c = 0; c < corners; ++c, ++uv)
        layer->AddUV(mesh.UVs[uv * 2], mesh.UVs[uv * 2 + 1])->Selected = mesh.UVSelected[uv] != 0;
      polygon->UVLayers.Add(layer);
    }
    AppendNewPolygon(polygon);
  }
  for (const auto& [index, tag] : mesh.PolygonTags) Polygons[index]->Tag = tag;
  // Selections are restored in their stored order, and only after every element exists.
  for (int index : mesh.SelectedVertices) SelectedVertices.Add(Vertices[index]);
  for (int index : mesh.SelectedPolygons) SelectedPolygons.Add(Polygons[index]);
  for (const auto& [a, b] : mesh.SelectedEdges) AddSelectedEdge(Vertices[a], Vertices[b]);
}

// Maps each selected polygon to its place in the selection. A polygon listed twice keeps its first
// slot, because emplace ignores the repeat and the size does not grow.
std::unordered_map<const TPolygon*, std::size_t> TBasePrimitive::SelectionSlots(const TPolygonList& selection) {
  std::unordered_map<const TPolygon*, std::size_t> slots;
  slots.reserve(static_cast<std::size_t>(selection.Count()));
  for (const TPolygon* p : selection) slots.emplace(p, slots.size());
  return slots;
}

// When the two vertices share no edge, nothing is selected.
void TBasePrimitive::AddSelectedEdge(TVertice* v1, TVertice* v2) {
  TEdge* e = FindEdge(v1, v2);
  if (!e) return;
  // The copy's edge runs the way its first polygon does; tools read the ends
  // of a selected edge, so it is turned to run from v1 as the original did.
  if (e->V1 != v1) std::swap(e->V1, e->V2);
  SelectedEdges.Add(e);
}

// Copies object fields and the mesh, gives the copy no identifier (-1), and discards whatever mesh
// or compact form it held. A compacted source is rebuilt from its arrays; any other source is
// copied element by element.
void TBasePrimitive::Assign(const TBasePrimitive& source) {
  if (&source == this) return;
  ID = -1;
  Name = source.Name;
  PrimitiveType = source.PrimitiveType;
  Visible = source.Visible;
  AutoUV = source.AutoUV;
  FreeForm = source.FreeForm;
  Tag = source.Tag;
  SnapMethod = source.SnapMethod;
  ClearMesh();
  FCompact.reset();
  if (source.FCompact) {
    AssignCompactMesh(*source.FCompact);
    BoundingBox.Update();
    CenterDirty = true;
    return;
  }

  // Vertices in order; each source vertex is numbered with its position.
  Vertices.Reserve(source.Vertices.Count());
  for (int i = 0; i < source.Vertices.Count(); ++i) {
    const TVertice* v = source.Vertices[i];
    TVertice* copy = v->Clone().release();
    copy->Tag = v->Tag;
    copy->BaseX = v->BaseX, copy->BaseY = v->BaseY, copy->BaseZ = v->BaseZ;
    Vertices.AddNew(copy);
    // WorkIndex is written on the source's vertices so that cloneOf can map any source vertex to
    // the copy at the same position.
    v->WorkIndex = i;
  }
  // The vertex selection keeps its order: tools read it (a target weld goes to the last selected vertex).
  for (const TVertice* v : source.SelectedVertices)
    if (source.Vertices.Contains(v)) SelectedVertices.Add(Vertices[v->WorkIndex]);
  // Valid only for vertices in source.Vertices, which is why every selection is filtered through
  // Contains first.
  auto cloneOf = [&](const TVertice* v) { return Vertices[v->WorkIndex]; };

  const auto selectedSlot = SelectionSlots(source.SelectedPolygons);
  std::vector<TPolygon*> selectedPolygons(selectedSlot.size(), nullptr);
  Polygons.Reserve(source.Polygons.Count());
  for (const TPolygon* p : source.Polygons) {
    auto* polygon = new TPolygon();
    polygon->Material = p->Material;
    polygon->Tag = p->Tag;
    polygon->UseLightmap = p->UseLightmap;
    const int n = p->Vertices.Count();
    for (int i = 0; i < n; ++i) {
      LinkCorner(polygon, cloneOf(p->Vertices[i]));
      // UVs are copied corner by corner, in step with the corners being linked.
      polygon->CopyUVFrom(*p, i);
    }
    AppendNewPolygon(polygon);
    // The copied polygon goes into the slot its source held in the selection, so the selection
    // order survives.
    if (!selectedSlot.empty())
      if (auto it = selectedSlot.find(p); it != selectedSlot.end()) selectedPolygons[it->second] = polygon;
  }
  // The edge and polygon selections keep their order too (edge fill, split and turn follow it).
  for (const TEdge* e : source.SelectedEdges)
    if (source.Vertices.Contains(e->V1) && source.Vertices.Contains(e->V2))
      AddSelectedEdge(cloneOf(e->V1), cloneOf(e->V2));
  for (TPolygon* polygon : selectedPolygons)
    if (polygon) SelectedPolygons.Add(polygon);
  // The box is recomputed and the centre marked stale, so GetCenter reflects the new mesh.
  BoundingBox.Update();
  CenterDirty = true;
}

// A rectangle test in one of three flat views. When both corners have X = 0 it tests Y and Z; when
// both have Y = 0 it tests X and Z; otherwise X and Y. c1 carries the upper Y bound. With c1
// (0,5,-1) and c2 (0,-5,1), vertex (9,0,0) is inside because X is ignored. A hidden object is
// never enclosed; a visible one without vertices always is.
bool TBasePrimitive::IsEnclosedBy(const TVertice& c1, const TVertice& c2) const {
  if (!Visible) return false;
  for (const TVertice* v : Vertices) {
    bool inside;
    if (c1.X == 0 && c2.X == 0)
      inside = c2.Y <= v->Y && v->Y <= c1.Y && c1.Z <= v->Z && v->Z <= c2.Z;
    else if (c1.Y == 0 && c2.Y == 0)
      inside = c1.X <= v->X && v->X <= c2.X && c1.Z <= v->Z && v->Z <= c2.Z;
    else
      inside = c1.X <= v->X && v->X <= c2.X && c2.Y <= v->Y && v->Y <= c1.Y;
    if (!inside) return false;
  }
  return true;
}

// --- Mesh maintenance ---------------------------------------------------------------

void TBasePrimitive::AddVertex(TVertice* v) { Vertices.Add(v); }

// A corner already on the polygon is ignored, so no polygon repeats a vertex.
void TBasePrimitive::AddPolygonVertex(TPolygon* polygon, TVertice* v) {
  if (polygon->Vertices.Contains(v)) return;
  // A vertex with edges is part of this mesh already; only a bare one needs the look-up.
  if (v->Edges.Count() == 0 && !Vertices.Contains(v)) Vertices.Add(v);
  LinkCorner(polygon, v);
}

// Appends v as the polygon's last corner and keeps its edges in ring order. Triangle a,b,c has
// edges ab, bc, ca; adding d unlinks ca, which is deleted when no polygon uses it, then links cd
// and da. With one corner only the edge from it to v is made; at the third corner the closing edge
// first appears.
void TBasePrimitive::LinkCorner(TPolygon* polygon, TVertice* v) {
  if (polygon->Vertices.Contains(v)) return;
  const int n = polygon->Vertices.Count();
  if (n == 0) {
    polygon->Vertices.Add(v);
    return;
  }
  TVertice* first = polygon->Vertices[0];
  TVertice* last = polygon->Vertices[n - 1];
  if (n >= 3) {
    // Keep the closing edge last: it moves from (last, first) to (v, first).
    TEdge* closing = FindEdge(last, first);
    // The closing edge is only unlinked when this polygon actually holds it.
    if (closing && polygon->Edges.Contains(closing)) UnlinkEdge(closing, polygon);
  }
  LinkEdge(polygon, GetOrCreateEdge(last, v));
  polygon->Vertices.Add(v);
  if (n + 1 >= 3) LinkEdge(polygon, GetOrCreateEdge(v, first));
}

int TBasePrimitive::AddPolygon(TPolygon* polygon) {
  // UVs are generated only for a polygon that has none, so supplied coordinates are kept.
  // AppendNewPolygon follows the same rule.
  if (!polygon->HasUVs()) polygon->GenerateUV(false);
  return Polygons.Add(polygon);
}

int TBasePrimitive::AppendNewPolygon(TPolygon* polygon) {
  if (!polygon->HasUVs()) polygon->GenerateUV(false);
  return Polygons.AddNew(polygon);
}

int TBasePrimitive::AddTriangle(std::unique_ptr<TVertice> a, std::unique_ptr<TVertice> b, std::unique_ptr<TVertice> c,
                                TMaterial* material) {
  // Returns -1 when any two points coincide, before any vertex is added.
  if (a->SameAs(*b) || b->SameAs(*c) || a->SameAs(*c)) return -1;
  TVertice* corners[3] = {Vertices.AddUnique(a.release(), true), Vertices.AddUnique(b.release(), true),
                          Vertices.AddUnique(c.release(), true)};
  if (corners[0] == corners[1] || corners[1] == corners[2] || corners[0] == corners[2]) {
    // Two corners merged into one existing vertex: no triangle, and no vertex left without edges.
    for (TVertice* v : corners)
      if (Vertices.Contains(v) && v->Edges.Count() == 0) ReleaseVertex(v);
    return -1;
  }
  NewPolygon(material, {corners[0], corners[1], corners[2]});
  // The new triangle is the last polygon, so its index is the count minus one.
  return Polygons.Count() - 1;
}

// Direction does not matter. Only the edge list of the end with fewer edges is scanned, and a null
// end gives null.
TEdge* TBasePrimitive::FindEdge(const TVertice* v, const TVertice* w) const {
  if (!v || !w) return nullptr;
  const TVertice* smaller = v->Edges.Count() <= w->Edges.Count() ? v : w;
  for (TEdge* e : smaller->Edges)
    if ((e->V1 == v && e->V2 == w) || (e->V1 == w && e->V2 == v)) return e;
  return nullptr;
}

// An existing edge is returned whatever its direction; only a new one runs from v to w. It is
// registered on both ends and in Edges, which FindEdge and DeleteEdge rely on.
TEdge* TBasePrimitive::GetOrCreateEdge(TVertice* v, TVertice* w) {
  if (TEdge* e = FindEdge(v, w)) return e;
  auto* e = new TEdge(v, w);
  v->Edges.Add(e);
  w->Edges.Add(e);
  Edges.AddNew(e);
  return e;
}

// Both sides of the link are set together; the rest of the mesh code assumes polygon->Edges and
// edge->Polygons agree.
void TBasePrimitive::LinkEdge(TPolygon* polygon, TEdge* edge) {
  polygon->Edges.Add(edge);
  edge->Polygons.Add(polygon);
}

// An edge left without polygons is deleted, which can in turn release end vertices that are left
// without edges.
void TBasePrimitive::UnlinkEdge(TEdge* edge, TPolygon* polygon) {
  edge->Polygons.Remove(polygon);
  polygon->Edges.Remove(edge);
  if (edge->Polygons.Count() == 0) DeleteEdge(edge);
}

// The Count checks skip the search when a list is empty.
void TBasePrimitive::ForgetEdge(TEdge* edge) {
  if (SelectedEdges.Count()) SelectedEdges.Remove(edge);
  if (HighlightedEdges.Count()) HighlightedEdges.Remove(edge);
}

void TBasePrimitive::ForgetPolygon(TPolygon* polygon) {
  if (SelectedPolygons.Count()) SelectedPolygons.Remove(polygon);
  if (HighlightedPolygons.Count()) HighlightedPolygons.Remove(polygon);
}

// Vertices in FKeepAlive are skipped, so DeleteVertex and MergeVertex can remove edges around a
// vertex they are still working on. During deferral the vertex is queued instead of removed.
void TBasePrimitive::ReleaseVertex(TVertice* v) {
  if (FKeepAlive.count(v)) return;
  if (SelectedVertices.Count()) SelectedVertices.Remove(v);
  if (HighlightedVertices.Count()) HighlightedVertices.Remove(v);
  if (FDeferDepth) FPendingVertices.push_back(v);
  else Vertices.Remove(v);
}

// Unlinks the edge from both ends and from every polygon, drops it from the selection and
// highlight lists, and removes or queues it; then either end left without edges is released. The
// v2 != v1 test keeps an edge whose ends are the same vertex from releasing it twice.
void TBasePrimitive::DeleteEdge(TEdge* edge) {
  // An edge of this mesh is listed by its ends (much cheaper to ask than the mesh's edge list).
  if (!edge || !edge->V1->Edges.Contains(edge)) return;
  TVertice* v1 = edge->V1;
  TVertice* v2 = edge->V2;
  v1->Edges.Remove(edge);
  v2->Edges.Remove(edge);
  for (TPolygon* p : edge->Polygons) p->Edges.Remove(edge);
  ForgetEdge(edge);
  if (FDeferDepth) FPendingEdges.push_back(edge);
  else Edges.Remove(edge);
  if (v1->Edges.Count() == 0) ReleaseVertex(v1);
  if (v2 != v1 && v2->Edges.Count() == 0) ReleaseVertex(v2);
}

void TBasePrimitive::DeletePolygon(TPolygon* polygon) {
  if (!polygon) return;
  // The edge list is copied because UnlinkEdge removes entries from polygon->Edges during the
  // loop.
  std::vector<TEdge*> edges(polygon->Edges.begin(), polygon->Edges.end());
  for (TEdge* e : edges) UnlinkEdge(e, polygon);
  ForgetPolygon(polygon);
  if (FDeferDepth) FPendingPolygons.push_back(polygon);
  else Polygons.Remove(polygon);
}

// Batch form of DeletePolygon. The set drops duplicate polygons, unused edges and vertices are
// gathered first, and each element list then gets a single RemoveAll call, or the queues get
// everything during deferral. A vertex is gathered once, when its last edge goes, and vertices in
// FKeepAlive are never gathered.
void TBasePrimitive::DeletePolygons(const std::vector<TPolygon*>& polygons) {
  if (polygons.size() <= 1) {
    for (TPolygon* p : polygons) DeletePolygon(p);
    return;
  }
  std::unordered_set<TPolygon*> doomed(polygons.begin(), polygons.end());
  std::vector<TEdge*> orphanEdges;
  for (TPolygon* p : doomed) {
    for (TEdge* e : p->Edges) {
      e->Polygons.Remove(p);
      if (e->Polygons.Count() == 0) orphanEdges.push_back(e);
    }
    ForgetPolygon(p);
  }
  std::vector<TVertice*> orphanVertices;
  for (TEdge* e : orphanEdges) {
    for (TVertice* v : {e->V1, e->V2}) {
      v->Edges.Remove(e);
      if (v->Edges.Count() == 0 && !FKeepAlive.count(v)) orphanVertices.push_back(v);
    }
    ForgetEdge(e);
  }
  for (TVertice* v : orphanVertices) {
    if (SelectedVertices.Count()) SelectedVertices.Remove(v);
    if (HighlightedVertices.Count()) HighlightedVertices.Remove(v);
  }
  if (FDeferDepth) {
    FPendingPolygons.insert(FPendingPolygons.end(), doomed.begin(), doomed.end());
    FPendingEdges.insert(FPendingEdges.end(), orphanEdges.begin(), orphanEdges.end());
    FPendingVertices.insert(FPendingVertices.end(), orphanVertices.begin(), orphanVertices.end());
    return;
  }
  Polygons.RemoveAll(std::vector<TPolygon*>(doomed.begin(), doomed.end()));
  Edges.RemoveAll(orphanEdges);
  Vertices.RemoveAll(orphanVertices);
}

// Calls nest; only the outermost EndDeferredRemoval removes the queued elements.
void TBasePrimitive::BeginDeferredRemoval() { ++FDeferDepth; }

void TBasePrimitive::EndDeferredRemoval() {
  // An End without a matching Begin does nothing, and inner Ends only lower the depth.
  if (FDeferDepth == 0 || --FDeferDepth > 0) return;
  // Polygons first, then edges, then vertices: each is freed after whatever refers to it.
  std::vector<TPolygon*> polygons;
  std::vector<TEdge*> edges;
  std::vector<TVertice*> vertices;
  // The queues are taken over and left empty before anything is removed.
  polygons.swap(FPendingPolygons);
  edges.swap(FPendingEdges);
  vertices.swap(FPendingVertices);
  // An element released twice is removed once.
  auto once = [](auto& list) {
    std::unordered_set<typename std::decay_t<decltype(list)>::value_type> seen;
    std::erase_if(list, [&](auto* item) { return !seen.insert(item).second; });
  };
  once(polygons);
  once(edges);
  once(vertices);
  Polygons.RemoveAll(polygons);
  Edges.RemoveAll(edges);
  Vertices.RemoveAll(vertices);
}

// Rebuilds a polygon's edges from its corner order: a closed ring for three or more corners, a
// single edge for two, none for fewer. Corners a,b,c,d give ab, bc, cd and da. The wanted edges
// are linked before the unused old ones are unlinked, so shared corners never drop to zero edges
// and get released midway.
void TBasePrimitive::RelinkPolygonEdges(TPolygon* polygon) {
  const int n = polygon->Vertices.Count();
  std::vector<TEdge*> wanted;
  if (n >= 3)
    for (int i = 0; i < n; ++i) wanted.push_back(GetOrCreateEdge(polygon->Vertices[i], polygon->Vertices[(i + 1) % n]));
  else if (n == 2)
    wanted.push_back(GetOrCreateEdge(polygon->Vertices[0], polygon->Vertices[1]));
  std::vector<TEdge*> old(polygon->Edges.begin(), polygon->Edges.end());
  polygon->Edges.Clear();
  for (TEdge* e : wanted) LinkEdge(polygon, e);
  for (TEdge* e : old)
    if (std::find(wanted.begin(), wanted.end(), e) == wanted.end()) {
      e->Polygons.Remove(polygon);
      if (e->Polygons.Count() == 0) DeleteEdge(e);
    }
}

// Removes v from every polygon around it; a polygon left with fewer than three corners is deleted
// in one batch. A vertex shared by a triangle and a quad deletes the triangle and turns the quad
// into a triangle. FKeepAlive stops the edge deletions from releasing v before the end.
void TBasePrimitive::DeleteVertex(TVertice* v) {
  if (!v || !Vertices.Contains(v)) return;
  FKeepAlive.insert(v);
  TPolygonList around;
  GetPolygons(*v, around);
  std::vector<TPolygon*> doomed;
  for (TPolygon* p : around) {
    int index = p->Vertices.IndexOf(v);
    if (index < 0) continue;
    // The UV entry is removed at the same index as the corner, before the corner goes, so the
    // layers stay aligned with the corners.
    p->DeleteUVAt(index);
    p->Vertices.Remove(v);
    // The corners before and after v are joined by the relinked sides.
    if (p->Vertices.Count() < 3) doomed.push_back(p);
    else RelinkPolygonEdges(p);
  }
  DeletePolygons(doomed);
  // Edges of v that no polygon uses (wire edges) go with it.
  std::vector<TEdge*> rest(v->Edges.begin(), v->Edges.end());
  for (TEdge* e : rest) DeleteEdge(e);
  FKeepAlive.erase(v);
  ReleaseVertex(v);
}

// Moves every use of oldVertex to newVertex: each polygon has its corner replaced, and each wire
// edge is either re-pointed or deleted when it would collapse onto newVertex or duplicate an
// existing edge. Both vertices stay shielded until the end; oldVertex is then released if it has
// no edges left.
void TBasePrimitive::MergeVertex(TVertice* oldVertex, TVertice* newVertex) {
  if (!oldVertex || !newVertex || oldVertex == newVertex) return;
  if (!Vertices.Contains(newVertex)) Vertices.Add(newVertex);
  FKeepAlive.insert(oldVertex);
  FKeepAlive.insert(newVertex);
  TPolygonList around;
  GetPolygons(*oldVertex, around);
  std::vector<TPolygon*> polygons(around.begin(), around.end());
  for (TPolygon* p : polygons) ReplaceCorner(p, oldVertex, newVertex);
  // Re-point the edges no polygon uses.
  std::vector<TEdge*> rest(oldVertex->Edges.begin(), oldVertex->Edges.end());
  for (TEdge* e : rest) {
    TVertice* other = e->OtherVertex(oldVertex);
    // Re-pointing this edge would give a zero-length edge or a second edge between the same two
    // vertices.
    if (other == newVertex || FindEdge(newVertex, other)) {
      DeleteEdge(e);
      continue;
    }
    if (e->V1 == oldVertex) e->V1 = newVertex;
    else e->V2 = newVertex;
    oldVertex->Edges.Remove(e);
    newVertex->Edges.Add(e);
  }
  FKeepAlive.erase(oldVertex);
  FKeepAlive.erase(newVertex);
  if (oldVertex->Edges.Count() == 0) ReleaseVertex(oldVertex);
  if (Vertices.Contains(newVertex) && newVertex->Edges.Count() == 0 && newVertex != oldVertex) {
    // The new vertex keeps its place even without edges, as any vertex added to the mesh.
  }
}

// The edges a-v and v-b are made first, and each polygon on the edge gets v inserted between a and
// b. RelinkPolygonEdges then drops the old edge from that polygon and deletes it with the last
// one. An edge without polygons is deleted here instead. Splitting a shared edge leaves both
// polygons with v as a corner.
void TBasePrimitive::SplitEdge(TEdge* edge, TVertice* v, TEdge*& newEdge1, TEdge*& newEdge2) {
  TVertice* a = edge->V1;
  TVertice* b = edge->V2;
  if (!Vertices.Contains(v)) Vertices.Add(v);
  newEdge1 = GetOrCreateEdge(a, v);
  newEdge2 = GetOrCreateEdge(v, b);
  std::vector<TPolygon*> polygons(edge->Polygons.begin(), edge->Polygons.end());
  const bool wire = polygons.empty();
  for (TPolygon* p : polygons) InsertVertexBetween(p, a, v, b);
  if (wire) DeleteEdge(edge);
}

void TBasePrimitive::InsertVertexBetween(TPolygon* polygon, TVertice* a, TVertice* v, TVertice* b) {
  const int n = polygon->Vertices.Count();
  const int ia = polygon->Vertices.IndexOf(a);
  const int ib = polygon->Vertices.IndexOf(b);
  if (ia < 0 || ib < 0 || polygon->Vertices.Contains(v)) return;
  int index;
  // The insertion index follows the shared side. With ia 1 and ib 2 it is 2. For the closing side
  // of a quad (ia 3, ib 0) it is 4, after the last corner. Corners that are not adjacent leave the
  // polygon unchanged.
  if (ib == ia + 1) index = ib;
  else if (ia == ib + 1) index = ia;
  else if ((ia == 0 && ib == n - 1) || (ib == 0 && ia == n - 1)) index = n;
  else return;  // not adjacent corners
  if (!Vertices.Contains(v)) Vertices.Add(v);
  // The UV is inserted at the same index as the corner, before the corner itself, so each layer
  // keeps one entry per corner.
  polygon->InsertInterpolatedUV(index, *v);
  polygon->Vertices.Insert(index, v);
  RelinkPolygonEdges(polygon);
}

// The UV entry goes at the corner's index. A polygon left with fewer than three corners is
// deleted; otherwise its edges are relinked.
void TBasePrimitive::RemoveCornerFromPolygon(TPolygon* polygon, TVertice* v) {
  int index = polygon->Vertices.IndexOf(v);
  if (index < 0) return;
  polygon->DeleteUVAt(index);
  polygon->Vertices.Remove(v);
  if (polygon->Vertices.Count() < 3) DeletePolygon(polygon);
  else RelinkPolygonEdges(polygon);
}

void TBasePrimitive::ReplaceCorner(TPolygon* polygon, TVertice* oldVertex, TVertice* newVertex) {
  int index = polygon->Vertices.IndexOf(oldVertex);
  if (index < 0) return;
  // The polygon already has newVertex, and replacing would repeat a corner, so oldVertex is
  // dropped instead. This can delete a triangle.
  if (polygon->Vertices.Contains(newVertex)) {
    RemoveCornerFromPolygon(polygon, oldVertex);
    return;
  }
  if (!Vertices.Contains(newVertex)) Vertices.Add(newVertex);
  polygon->Vertices.SetItem(index, newVertex);
  RelinkPolygonEdges(polygon);
}

// The queues are emptied too, so a later EndDeferredRemoval finds nothing to remove. The selection
// and highlight lists are cleared before the element lists.
void TBasePrimitive::ClearMesh() {
  // Everything goes now, elements waiting for a deferred removal included.
  FPendingPolygons.clear();
  FPendingEdges.clear();
  FPendingVertices.clear();
  SelectedVertices.Clear();
  SelectedEdges.Clear();
  SelectedPolygons.Clear();
  HighlightedVertices.Clear();
  HighlightedEdges.Clear();
  HighlightedPolygons.Clear();
  Polygons.Clear();
  Edges.Clear();
  Vertices.Clear();
}

// Looks only at polygons around the first vertex and returns the first one that holds all of the
// listed vertices; it may have more corners. An empty list gives null.
TPolygon* TBasePrimitive::FindPolygonWithVertices(const TVerticeList& list) const {
  if (list.Count() == 0) return nullptr;
  TPolygonList around;
  GetPolygons(*list[0], around);
  for (TPolygon* p : around) {
    bool all = true;
    for (const TVertice* v : list)
      if (!p->Vertices.Contains(v)) {
        all = false;
        break;
      }
    if (all) return p;
  }
  return nullptr;
}

TEdge* TBasePrimitive::EdgeBefore(TPolygon* polygon, TVertice* v) const {
  // Null when the polygon has no corner before v, or when no edge joins them.
  TVertice* previous = polygon->Vertices.PreviousOf(v);
  return previous ? FindEdge(previous, v) : nullptr;
}

TEdge* TBasePrimitive::EdgeAfter(TPolygon* polygon, TVertice* v) const {
  TVertice* next = polygon->Vertices.NextOf(v);
  return next ? FindEdge(v, next) : nullptr;
}

void TBasePrimitive::GetAdjacentPolygons(TPolygon* polygon, TPolygonList& out, bool selectedOnly) const {
  // A unique output lists a neighbour that shares several edges only once. With selectedOnly the
  // selection serves as the filter.
  out.SetUnique(true);
  polygon->GetNeighbours(out, selectedOnly ? &SelectedPolygons : nullptr, false);
}

void TBasePrimitive::GetCoplanarAdjacent(TPolygon* polygon, TPolygonList& out, bool selectedOnly) const {
  TPolygonList adjacent;
  GetAdjacentPolygons(polygon, adjacent, selectedOnly);
  out.SetUnique(true);
  for (TPolygon* p : adjacent)
    if (p->IsCoplanarWith(*polygon)) out.Add(p);
}

// A corner counts as open when any of its edges has at most one polygon (a border or wire edge),
// or when its edges reach at most one polygon entry in all.
void TBasePrimitive::GetOpenCorners(TPolygon* polygon, TVerticeList& out) const {
  for (TVertice* v : polygon->Vertices) {
    TPolygonList touching;
    for (TEdge* e : v->Edges)
      for (TPolygon* p : e->Polygons) touching.Add(p);
    // A corner on an open border has an edge with a single polygon.
    bool open = false;
    for (TEdge* e : v->Edges)
      if (e->Polygons.Count() <= 1) open = true;
    if (open || touching.Count() <= 1) out.Add(v);
  }
}

// The output keeps first-seen order without duplicates; each Contains is a search, so the cost
// grows with the square of the output.
void TBasePrimitive::GetVerticesOfPolygons(const TPolygonList& polygons, TVerticeList& out) {
  for (const TPolygon* p : polygons)
    for (TVertice* v : p->Vertices)
      if (!out.Contains(v)) out.Add(v);
}

void TBasePrimitive::GetEdgesOfPolygons(const TPolygonList& polygons, TEdgeList& out) {
  for (const TPolygon* p : polygons)
    for (TEdge* e : p->Edges)
      if (!out.Contains(e)) out.Add(e);
}

void TBasePrimitive::GetEdgesAtCorners(const TVerticeList& vertices, TEdgeList& out) {
  for (const TVertice* v : vertices)
    for (TEdge* e : v->Edges)
      if (!out.Contains(e)) out.Add(e);
}

// Edges are appended without a duplicate check, so reusing out across calls can repeat them.
void TBasePrimitive::SharedEdges(const TPolygon* a, const TPolygon* b, TEdgeList& out) {
  for (TEdge* e : a->Edges)
    if (b->Edges.Contains(e)) out.Add(e);
}

void TBasePrimitive::SharedVertices(const TPolygon* a, const TPolygon* b, TVerticeList& out) {
  for (TVertice* v : a->Vertices)
    if (b->Vertices.Contains(v)) out.Add(v);
}

// A polygon without corners passes.
bool TBasePrimitive::VerticesInList(const TPolygon* polygon, const TVerticeList& list) {
  for (const TVertice* v : polygon->Vertices)
    if (!list.Contains(v)) return false;
  return true;
}

// Polygons without a material are skipped. With parentsOnly each material is followed through
// Original up to the one that has none.
std::unique_ptr<TMaterialList> TBasePrimitive::UsedMaterials(bool parentsOnly) const {
  auto list = std::make_unique<TMaterialList>(false);
  for (const TPolygon* p : Polygons) {
    TMaterial* m = p->Material;
    if (!m) continue;
    if (parentsOnly)
      while (m->Original) m = m->Original;
    list->Add(m);
  }
  return list;
}

// The current positions become the base positions that Compact and Assign carry along.
void TBasePrimitive::StoreBasePositions() {
  for (TVertice* v : Vertices) {
    v->BaseX = v->X;
    v->BaseY = v->Y;
    v->BaseZ = v->Z;
  }
}

// --- Object operations ---------------------------------------------------------------

void TBasePrimitive::Update(bool changed) {
  // Changed is recorded even when false, but only a real change regenerates UVs (with AutoUV),
  // refreshes the box, marks the centre stale and fires OnChange.
  Changed = changed;
  if (!changed) return;
  if (AutoUV)
    for (TPolygon* p : Polygons) p->GenerateUV(false);
  BoundingBox.Update();
  Vertices.PositionsChanged();
  CenterDirty = true;
  if (OnChange) OnChange(this);
}

void TBasePrimitive::SetVisible(bool value) {
  // A hidden object loses its selection.
  Visible = value;
  if (!value) Deselect();
}

void TBasePrimitive::SetFrozen(bool value) {
  // Freezing clears the selection, and unfreezing leaves it as it is.
  Frozen = value;
  if (value) Deselect();
}

void TBasePrimitive::Deselect() {
  // The selection step lists go too; highlights are kept.
  SelectedVertices.Clear();
  SelectedEdges.Clear();
  SelectedPolygons.Clear();
  VertexSelectionSteps.Clear();
  EdgeSelectionSteps.Clear();
  PolygonSelectionSteps.Clear();
}

void TBasePrimitive::RegenerateUVs(bool selectedOnly, bool normalize) {
  // Normalising turns AutoUV off, since a later Update(true) would otherwise regenerate every
  // polygon without normalising.
  if (normalize) AutoUV = false;
  for (TPolygon* p : selectedOnly ? SelectedPolygons : Polygons) p->GenerateUV(normalize);
}

// Scales about the centre by wanted / current size per axis. SizeX 4 with wanted 8 gives 2, so a
// vertex at cx + 1 moves to cx + 2. A wanted size of zero, or any factor not above zero, leaves
// that axis alone, and a current size of zero counts as 1. The centre comes from the box, which
// must be current.
void TBasePrimitive::ResizeTo(const TVertice& size) {
  const TVertice* centre = GetCenter();
  const double cx = centre->X, cy = centre->Y, cz = centre->Z;
  auto factor = [](double wanted, double current) { return wanted == 0 ? 0.0 : wanted / (current == 0 ? 1 : current); };
  const double fx = factor(size.X, SizeX()), fy = factor(size.Y, SizeY()), fz = factor(size.Z, SizeZ());
  for (TVertice* v : Vertices) {
    if (fx > 0) v->X = cx + fx * (v->X - cx);
    if (fy > 0) v->Y = cy + fy * (v->Y - cy);
    if (fz > 0) v->Z = cz + fz * (v->Z - cz);
  }
  Update(true);
}

// Keeps the nearest hit. t is written only on a hit, and polygon is null when nothing is hit.
bool TBasePrimitive::PickPolygon(const TRay& ray, float& t, TPolygon*& polygon) const {
  polygon = nullptr;
  bool found = false;
  for (TPolygon* p : Polygons) {
    float hit;
    if (p->RayHit(ray, hit) && (!found || hit < t)) {
      t = hit;
      polygon = p;
      found = true;
    }
  }
  return found;
}

void TBasePrimitive::ToGenericPolygons(TGenericPolygonList& list) const {
  // Polygons are appended after whatever list already holds.
  list.Name = Name;
  for (const TPolygon* p : Polygons) {
    auto* g = new TGenericPolygon();
    g->FromPolygon(*p);
    list.Add(g);
  }
}

// Corners at the same position merge through AddUnique, and a corner already on the polygon is
// skipped along with its UVs. A material limits the layers to its SlotCount; without one every
// layer of the generic vertex is kept.
void TBasePrimitive::FromGenericPolygons(const TGenericPolygonList& list) {
  for (const TGenericPolygon* g : list) {
    auto* polygon = new TPolygon();
    polygon->Material = g->Material;
    const int layers = g->Material ? g->Material->SlotCount() : -1;
    for (const TGenericVertex* gv : g->Vertices) {
      TVertice* v = Vertices.AddUnique(new TVertice(gv->X, gv->Y, gv->Z), true);
      if (polygon->Vertices.Contains(v)) continue;  // corners that merged into one
      AddPolygonVertex(polygon, v);
      const int count = layers < 0 ? gv->UVs.Count() : std::min(layers, gv->UVs.Count());
      for (int k = 0; k < count; ++k) {
        while (polygon->UVLayers.Count() <= k) polygon->UVLayers.Add(new TUVList(true, false));
        polygon->UVLayers[k]->AddUV(gv->UVs[k]->U, gv->UVs[k]->V);
      }
    }
    // The polygon was never added, so DeletePolygon only unlinks its edges before it is freed
    // here.
    if (polygon->Vertices.Count() < 3) {
      // Too few distinct corners: no polygon. Vertices left without edges go too.
      std::vector<TVertice*> corners(polygon->Vertices.begin(), polygon->Vertices.end());
      DeletePolygon(polygon);
      delete polygon;
      for (TVertice* v : corners)
        if (Vertices.Contains(v) && v->Edges.Count() == 0) ReleaseVertex(v);
      continue;
    }
    AddPolygon(polygon);
  }
}

// Each corner's normal is its polygon's own normal plus those of the polygons at that vertex whose
// dot product with it exceeds the cosine of angle, normalised. With 30 degrees the threshold is
// about 0.866: a neighbour at 20 degrees (0.94) is added and one at 45 degrees (0.71) is not.
void TBasePrimitive::ComputeSmoothNormals(double angle) {
  const double threshold = std::cos(angle * DegToRad);
  // Polygons around each vertex, and each polygon's normal, computed once.
  std::unordered_map<const TVertice*, std::vector<int>> around;
  around.reserve(static_cast<std::size_t>(Vertices.Count()));
  std::vector<TPoint3D> normals(static_cast<std::size_t>(Polygons.Count()));
  for (int i = 0; i < Polygons.Count(); ++i) {
    normals[static_cast<std::size_t>(i)] = Polygons[i]->NormalValue();
    // Every corner vertex gets an entry here, so the lookups below find the polygons at each
    // vertex.
    for (const TVertice* v : Polygons[i]->Vertices) around[v].push_back(i);
  }
  for (int i = 0; i < Polygons.Count(); ++i) {
    TPolygon* p = Polygons[i];
    p->CornerNormals.Clear();
    const TPoint3D n = normals[static_cast<std::size_t>(i)];
    for (const TVertice* v : p->Vertices) {
      TVector3f sum{static_cast<float>(n.x), static_cast<float>(n.y), static_cast<float>(n.z)};
      for (int j : around[v]) {
        if (j == i) continue;
        const TPoint3D m = normals[static_cast<std::size_t>(j)];
        if (m.x * n.x + m.y * n.y + m.z * n.z > threshold)
          sum = VectorAdd(sum, {static_cast<float>(m.x), static_cast<float>(m.y), static_cast<float>(m.z)});
      }
      sum = VectorNormalize(sum);
      p->CornerNormals.Add(new TVertice(sum.x, sum.y, sum.z));
    }
  }
}

// --- Helpers for the shape generators ----------------------------------------------------

TVertice* TBasePrimitive::NewVertex(double x, double y, double z) {
  // The vertex is added without a duplicate-position check, unlike AddTriangle and
  // FromGenericPolygons.
  auto* v = new TVertice(x, y, z);
  Vertices.AddNew(v);
  return v;
}

TPolygon* TBasePrimitive::NewPolygon(TMaterial* material, std::initializer_list<TVertice*> corners) {
  return NewPolygon(material, std::vector<TVertice*>(corners));
}

// LinkCorner builds the edges as the corners go in and skips a repeated vertex.
TPolygon* TBasePrimitive::NewPolygon(TMaterial* material, const std::vector<TVertice*>& corners) {
  auto* polygon = new TPolygon();
  polygon->Material = material;
  for (TVertice* v : corners) LinkCorner(polygon, v);
  AppendNewPolygon(polygon);
  return polygon;
}

void TBasePrimitive::FlipAllPolygons() {
  for (TPolygon* p : Polygons) p->Flip();
}

// --- TPrimitive ----------------------------------------------------------------------------

std::unique_ptr<TBasePrimitive> TPrimitive::CreateNew() const { return std::make_unique<TPrimitive>(); }

void TPrimitive::Assign(const TBasePrimitive& source) {
  // The TPrimitive fields are taken only from a TPrimitive source; the base then copies the shared
  // fields and the mesh.
  if (auto* p = dynamic_cast<const TPrimitive*>(&source)) {
    OverrideMaterial = p->OverrideMaterial;
    CastShadows = p->CastShadows;
    ReceiveShadows = p->ReceiveShadows;
    TrueSphere = p->TrueSphere;
  }
  TBasePrimitive::Assign(source);
}

// Ordered by centre; GetCenter may recompute it, so these take non-const objects.
int ComparePrimitivesX(TBasePrimitive* a, TBasePrimitive* b) { return CompareVerticesX(a->GetCenter(), b->GetCenter()); }
int ComparePrimitivesY(TBasePrimitive* a, TBasePrimitive* b) { return CompareVerticesY(a->GetCenter(), b->GetCenter()); }
int ComparePrimitivesZ(TBasePrimitive* a, TBasePrimitive* b) { return CompareVerticesZ(a->GetCenter(), b->GetCenter()); }

}  // namespace brixa
