#include "operations/PolygonFunctions.h"

#include <cmath>
#include <cstddef>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "formats/Materials.h"
#include "geometry/Math.h"

namespace brixa {

namespace {

bool IsZero(const TPoint3D& p) { return p.x == 0 && p.y == 0 && p.z == 0; }

double Dot(const TPoint3D& a, const TPoint3D& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

TPoint3D Normalized(const TPoint3D& p) {
  double length = std::sqrt(Dot(p, p));
  if (length == 0) return p;
  return {p.x / length, p.y / length, p.z / length};
}

void Subtract(TVertice& v, const TPoint3D& offset) {
  v.X -= offset.x;
  v.Y -= offset.y;
  v.Z -= offset.z;
}

// The distinct corners of the selected polygons, in order of first appearance.
std::vector<TVertice*> SelectedCorners(const TBasePrimitive& object) {
  std::vector<TVertice*> corners;
  std::unordered_set<TVertice*> seen;
  for (TPolygon* p : object.SelectedPolygons)
    for (TVertice* v : p->Vertices)
      if (seen.insert(v).second) corners.push_back(v);
  return corners;
}

// Deletes a polygon while a deferred removal is open: it is unlinked from the
// mesh at once (edges and vertices nobody else uses go too) and freed when the
// removal ends. Its side list is emptied in one step first (a merged polygon
// has many sides; unlinking them one by one would search the list per side),
// and its corner and coordinate lists are dropped, so that the many polygons a
// merge replaces keep no memory until then.
void Detach(TBasePrimitive& object, TPolygon* polygon) {
  std::vector<TEdge*> edges(polygon->Edges.begin(), polygon->Edges.end());
  polygon->Edges.Clear();
  for (TEdge* e : edges) {
    e->Polygons.Remove(polygon);
    if (e->Polygons.Count() == 0) object.DeleteEdge(e);
  }
  object.DeletePolygon(polygon);
  polygon->Vertices.Clear();
  polygon->UVLayers.Clear();
}

// Deletes polygons of the object in one pass. They leave the selection first
// (all at once), so that large selections are not searched per polygon.
void DeleteMany(TBasePrimitive& object, const std::vector<TPolygon*>& doomed) {
  if (doomed.empty()) return;
  if (object.SelectedPolygons.Count()) {
    std::unordered_set<TPolygon*> set(doomed.begin(), doomed.end());
    object.SelectedPolygons.RemoveIf([&](TPolygon* p) { return set.count(p) > 0; }, true);
  }
  object.DeletePolygons(doomed);
}

// --- Merge ------------------------------------------------------------------------

// The merge of two neighbouring polygons, with every look-up prepared once.
// Used inside a deferred removal of the object: merged-away polygons and the
// edges and vertices they leave unused are unlinked at once and freed together
// at its end.
class TMerger {
 public:
  TMerger(TBasePrimitive& object, bool restricted) : FObject(object), FRestricted(restricted) {
    if (restricted) FEligible.insert(object.SelectedPolygons.begin(), object.SelectedPolygons.end());
  }

  // The first neighbour of p that can be merged with it, or nullptr.
  TPolygon* FindPartner(TPolygon* p) {
    PrepareP(p);
    std::unordered_set<TPolygon*> seen;
    for (TEdge* e : p->Edges)
      for (TPolygon* q : e->Polygons) {
        if (q == p || !seen.insert(q).second) continue;
        if (FRestricted && !FEligible.count(q)) continue;
        if (q->Material != p->Material || !SamePlane(q)) continue;
        if (Qualifies(p, q)) return q;
      }
    return nullptr;
  }

  // Replaces p and q by their merged polygon and returns it (nullptr when the
  // outline would have fewer than three corners). p and q are detached.
  TPolygon* Merge(TPolygon* p, TPolygon* q) {
    std::unordered_map<TVertice*, int> qIndex;
    for (int i = 0; i < q->VertexCount(); ++i) qIndex.emplace(q->Vertices[i], i);
    std::vector<TVertice*> outline;
    FOutlineSet.clear();
    AppendOutsidePart(p, FPIndex, outline);
    AppendOutsidePart(q, qIndex, outline);
    if (outline.size() < 3) return nullptr;
    DropRedundantCorners(p, q, outline);

    // The outline's corners are distinct vertices of the mesh, so the polygon
    // is linked directly, side i joining corner i and i + 1 (adding corner by
    // corner would make and drop a temporary closing side per corner).
    auto* merged = new TPolygon();
    merged->Material = p->Material;
    merged->UseLightmap = p->UseLightmap;
    merged->Vertices.Reserve(static_cast<int>(outline.size()));
    for (TVertice* v : outline) {
      merged->Vertices.AddNew(v);
      auto inP = FPIndex.find(v);
      if (inP != FPIndex.end())
        merged->CopyUVFrom(*p, inP->second);
      else
        merged->CopyUVFrom(*q, qIndex.at(v));
    }
    for (std::size_t i = 0; i < outline.size(); ++i)
      FObject.LinkEdge(merged, FObject.GetOrCreateEdge(outline[i], outline[(i + 1) % outline.size()]));
    FObject.AddPolygon(merged);
    if (FRestricted) FEligible.insert(merged);
    Detach(FObject, p);
    Detach(FObject, q);
    return merged;
  }

 private:
  void PrepareP(TPolygon* p) {
    FPIndex.clear();
    for (int i = 0; i < p->VertexCount(); ++i) FPIndex.emplace(p->Vertices[i], i);
    FPNormal = p->NormalValue();
    FPNormalF[0] = static_cast<float>(FPNormal.x);
    FPNormalF[1] = static_cast<float>(FPNormal.y);
    FPNormalF[2] = static_cast<float>(FPNormal.z);
    FPReference = p->VertexCount() ? NegDot(p->Vertices[0]) : 0;
  }

  float NegDot(const TVertice* v) const {
    return -(static_cast<float>(v->X) * FPNormalF[0] + static_cast<float>(v->Y) * FPNormalF[1] +
             static_cast<float>(v->Z) * FPNormalF[2]);
  }

  // Coplanar with p (p's plane as reference) and facing the same way; the
  // same tests as TPolygon::IsCoplanarWith and HasSameNormal with p's normal
  // computed once.
  bool SamePlane(TPolygon* q) const {
    for (const TVertice* v : q->Vertices)
      if (std::abs(NegDot(v) - FPReference) > 0.001f) return false;
    TPoint3D n = q->NormalValue();
    return std::abs(FPNormal.x - n.x) + std::abs(FPNormal.y - n.y) + std::abs(FPNormal.z - n.z) < 0.001;
  }

  // The shared edges form one open chain and every shared corner is on it.
  bool Qualifies(TPolygon* p, TPolygon* q) {
    FChain.Clear();
    for (TEdge* e : q->Edges)
      if (e->Polygons.Contains(p)) FChain.Add(e);
    if (!IsOpenChain(FChain)) return false;
    std::unordered_set<const TVertice*> onChain;
    for (TEdge* e : FChain) {
      onChain.insert(e->V1);
      onChain.insert(e->V2);
    }
    for (const TVertice* v : q->Vertices)
      if (FPIndex.count(const_cast<TVertice*>(v)) && !onChain.count(v)) return false;
    FChainVertices = std::move(onChain);
    TVerticeList ends(false, false);
    GetChainEnds(FChain, ends);
    if (ends.Count() != 2) return false;
    FEnd1 = ends[0];
    FEnd2 = ends[1];
    return true;
  }

  // The polygon's corners outside the chain (one chain end included).
  void AppendOutsidePart(TPolygon* polygon, const std::unordered_map<TVertice*, int>& index,
                         std::vector<TVertice*>& outline) {
    const int n = polygon->VertexCount();
    const int i1 = index.at(FEnd1), i2 = index.at(FEnd2);
    auto add = [&](TVertice* v) {
      if (FOutlineSet.insert(v).second) outline.push_back(v);
    };
    if (n == static_cast<int>(FChainVertices.size())) {
      add((i1 + 1) % n == i2 ? FEnd1 : FEnd2);
      return;
    }
    const bool nextOnChain = FChainVertices.count(polygon->Vertices[(i1 + 1) % n]) > 0;
    const int from = nextOnChain ? i2 : i1, to = nextOnChain ? i1 : i2;
    for (int i = from; i != to; i = (i + 1) % n) add(polygon->Vertices[i]);
  }

  // Removes corners of the outline that lie on a straight run and that only
  // p and q use; other polygons with such a corner between two neighbours
  // lose it as well (unless they would drop below three corners: then the
  // corner stays).
  void DropRedundantCorners(TPolygon* p, TPolygon* q, std::vector<TVertice*>& outline) {
    std::size_t i = 0;
    while (outline.size() > 3 && i < outline.size()) {
      TVertice* v = outline[i];
      TVertice* prev = outline[(i + outline.size() - 1) % outline.size()];
      TVertice* next = outline[(i + 1) % outline.size()];
      if (!Redundant(p, q, v, prev, next)) {
        ++i;
        continue;
      }
      TPolygonList around;
      GetPolygons(*v, around);
      bool keep = false;
      for (TPolygon* other : around)
        if (other != p && other != q && other->VertexCount() <= 3) keep = true;
      if (keep) {
        ++i;
        continue;
      }
      for (TPolygon* other : around)
        if (other != p && other != q) FObject.RemoveCornerFromPolygon(other, v);
      outline.erase(outline.begin() + static_cast<std::ptrdiff_t>(i));
      // The corner before may have become redundant: look at it again.
      if (i > 0) --i;
    }
  }

  static bool Redundant(TPolygon* p, TPolygon* q, TVertice* v, TVertice* prev, TVertice* next) {
    for (TEdge* e : v->Edges)
      if (!e->Polygons.Contains(p) && !e->Polygons.Contains(q)) return false;
    TVertice a(next->X - v->X, next->Y - v->Y, next->Z - v->Z);
    TVertice b(prev->X - v->X, prev->Y - v->Y, prev->Z - v->Z);
    if (a.Length() == 0 || b.Length() == 0) return false;
    return std::abs(VerticeAngle(a, b) - 180.0) <= 0.01;
  }

  TBasePrimitive& FObject;
  bool FRestricted;
  std::unordered_set<TPolygon*> FEligible;
  std::unordered_map<TVertice*, int> FPIndex;
  TPoint3D FPNormal;
  float FPNormalF[3] = {0, 0, 0};
  float FPReference = 0;
  TEdgeList FChain{false, true};
  std::unordered_set<const TVertice*> FChainVertices;
  std::unordered_set<TVertice*> FOutlineSet;
  TVertice* FEnd1 = nullptr;
  TVertice* FEnd2 = nullptr;
};

}  // namespace

void TPolygonMergeFunction::Execute(TBasePrimitive& object, TPolygonList* output, bool restrictToSelected) {
  const TPolygonList& source = restrictToSelected ? object.SelectedPolygons : object.Polygons;
  if (source.Count() < 2) return;
  // The candidate list: a queue whose front is replaced by each merged polygon
  // (so that it is tried next) and whose merged-away members are blanked.
  std::vector<TPolygon*> slots(source.begin(), source.end());
  std::unordered_map<TPolygon*, std::size_t> slotOf;
  slotOf.reserve(slots.size());
  for (std::size_t i = 0; i < slots.size(); ++i) slotOf.emplace(slots[i], i);
  std::size_t live = slots.size();
  std::size_t head = 0;
  // The output list is brought up to date once at the end: the polygons given
  // to the merge that were merged away leave it (first occurrence each, in one
  // pass) and the merged polygons still alive join it in the order they were
  // made, which is what removing and adding at every merge would leave.
  std::vector<TPolygon*> outputGone;
  std::vector<TPolygon*> outputMade;
  std::unordered_map<TPolygon*, std::size_t> madeAt;
  auto track = [&](TPolygon* away) {
    if (auto it = madeAt.find(away); it != madeAt.end()) {
      outputMade[it->second] = nullptr;
      madeAt.erase(it);
    } else {
      outputGone.push_back(away);
    }
  };
  auto updateOutput = [&] {
    if (!output) return;
    output->RemoveAll(outputGone, true);
    for (TPolygon* merged : outputMade)
      if (merged) output->Add(merged);
    outputGone.clear();
    outputMade.clear();
    madeAt.clear();
  };
  {
    TDeferredRemoval removal(object);
    TMerger merger(object, restrictToSelected);
    // The selection is replaced at the end; emptied now, merged-away polygons
    // need no search to leave it.
    object.SelectedPolygons.Clear();
    try {
      while (live > 1) {
        while (!slots[head]) ++head;
        TPolygon* p = slots[head];
        TPolygon* q = merger.FindPartner(p);
        TPolygon* merged = q ? merger.Merge(p, q) : nullptr;
        if (!merged) {
          slots[head] = nullptr;
          slotOf.erase(p);
          --live;
          continue;
        }
        slots[head] = merged;
        slotOf.erase(p);
        slotOf[merged] = head;
        if (auto it = slotOf.find(q); it != slotOf.end()) {
          slots[it->second] = nullptr;
          slotOf.erase(it);
          --live;
        }
        if (output) {
          track(p);
          track(q);
          madeAt.emplace(merged, outputMade.size());
          outputMade.push_back(merged);
        }
      }
    } catch (...) {
      // Still inside the removal, so the merged-away polygons are not freed yet.
      updateOutput();
      throw;
    }
    updateOutput();
  }
  object.SelectedPolygons.Clear();
  for (std::size_t i = head; i < slots.size(); ++i)
    if (slots[i]) {
      object.SelectedPolygons.Add(slots[i]);
      break;
    }
}

// --- Moves ---------------------------------------------------------------------------

void TPolygonMoveByDeltaVectorForPrimitive::Execute(TBasePrimitive& object, const TVertice& vector) {
  if (!object.HasGeometry) return;
  const TPoint3D offset{vector.X, vector.Y, vector.Z};
  for (TVertice* v : SelectedCorners(object)) Subtract(*v, offset);
  object.Update(true);
}

void TPolygonMoveByNormalForCube::Execute(TBasePrimitive& object, const TVertice& vector) {
  if (!object.HasGeometry) return;
  const double amount = vector.X;
  if (amount != 0) {
    // Every normal is taken before anything moves.
    std::vector<std::pair<TPolygon*, TPoint3D>> moves;
    for (TPolygon* p : object.SelectedPolygons) {
      TPoint3D n = p->NormalValue();
      moves.emplace_back(p, TPoint3D{n.x * amount, n.y * amount, n.z * amount});
    }
    for (auto& [p, offset] : moves)
      for (TVertice* v : p->Vertices) Subtract(*v, offset);
  }
  object.Update(true);
}

namespace {

// The vertex-normal move. vectorForm: a corner of exactly two perpendicular
// selected faces keeps the raw sum of their normals.
void MoveByVertexNormals(TBasePrimitive& object, double amount, bool vectorForm) {
  if (!object.HasGeometry) return;
  if (amount != 0) {
    struct TSum {
      TPoint3D Sum;
      TPoint3D First, Second;
      int Count = 0;
    };
    std::vector<TVertice*> order;
    std::unordered_map<TVertice*, TSum> sums;
    for (TPolygon* p : object.SelectedPolygons) {
      const TPoint3D n = p->NormalValue();
      for (TVertice* v : p->Vertices) {
        auto [it, added] = sums.try_emplace(v);
        if (added) order.push_back(v);
        TSum& s = it->second;
        s.Sum = {s.Sum.x + n.x, s.Sum.y + n.y, s.Sum.z + n.z};
        if (s.Count == 0)
          s.First = n;
        else if (s.Count == 1)
          s.Second = n;
        ++s.Count;
      }
    }
    std::vector<TPoint3D> offsets;
    offsets.reserve(order.size());
    for (TVertice* v : order) {
      const TSum& s = sums[v];
      TPoint3D d = s.Sum;
      const bool perpendicular = vectorForm && s.Count == 2 && std::abs(Dot(s.First, s.Second)) < 1e-12;
      if (!perpendicular) d = Normalized(d);
      offsets.push_back({d.x * amount, d.y * amount, d.z * amount});
    }
    for (std::size_t i = 0; i < order.size(); ++i) Subtract(*order[i], offsets[i]);
  }
  object.Update(true);
}

}  // namespace

void TPolygonMoveByNormalForPrimitive::Execute(TBasePrimitive& object, const TVertice& vector) {
  MoveByVertexNormals(object, vector.X, true);
}

void TPolygonMoveByNormalForPrimitive::Execute(TBasePrimitive& object, int amount) {
  MoveByVertexNormals(object, amount, false);
}

void TPolygonMoveByNormalForSinglePolygon::Execute(TPolygon& polygon, int amount) {
  if (amount == 0) return;
  const TPoint3D n = polygon.NormalValue();
  const TPoint3D offset{n.x * amount, n.y * amount, n.z * amount};
  for (TVertice* v : polygon.Vertices) Subtract(*v, offset);
}

// --- Extrude ---------------------------------------------------------------------------

void TPolygonExtrudeFunction::Execute(TBasePrimitive& object, int units, bool flipOriginal, bool keepOriginal,
                                      bool newSelection, bool byRegion) {
  const std::vector<TPolygon*> originals(object.SelectedPolygons.begin(), object.SelectedPolygons.end());
  if (originals.empty()) return;
  std::unordered_set<TPolygon*> selected(originals.begin(), originals.end());
  // By region, each source corner gets one copy shared by every cap.
  std::unordered_map<TVertice*, TVertice*> regionCopies;
  std::vector<TPolygon*> caps;
  caps.reserve(originals.size());
  for (TPolygon* p : originals) {
    const int n = p->VertexCount();
    auto* cap = new TPolygon();
    cap->Material = p->Material;
    for (int j = 0; j < n; ++j) {
      TVertice* source = p->Vertices[j];
      TVertice* copy = nullptr;
      if (byRegion) {
        auto [it, added] = regionCopies.try_emplace(source, nullptr);
        if (added) it->second = source->Clone().release();
        copy = it->second;
      } else {
        copy = source->Clone().release();
      }
      object.AddPolygonVertex(cap, copy);
      cap->CopyUVFrom(*p, j);
    }
    object.AddPolygon(cap);
    caps.push_back(cap);
    // Walls; by region only on the sides that belong to one selected polygon.
    for (int j = 0; j < n; ++j) {
      TVertice* a = p->Vertices[j];
      TVertice* b = p->Vertices[(j + 1) % n];
      if (byRegion) {
        TEdge* side = object.FindEdge(a, b);
        int count = 0;
        if (side)
          for (TPolygon* other : side->Polygons) count += selected.count(other) ? 1 : 0;
        if (count != 1) continue;
      }
      auto* wall = new TPolygon();
      wall->Material = p->Material;
      for (TVertice* v : {a, b, cap->Vertices[(j + 1) % n], cap->Vertices[j]}) object.AddPolygonVertex(wall, v);
      object.AddPolygon(wall);
    }
  }
  // The originals move once all caps are made, so no cap copies a moved corner.
  if (units != 0) {
    if (byRegion) {
      // A corner shared by several polygons of the region moves once.
      MoveByVertexNormals(object, units, false);
    } else {
      std::vector<TPoint3D> normals;
      normals.reserve(originals.size());
      for (TPolygon* p : originals) normals.push_back(p->NormalValue());
      for (std::size_t i = 0; i < originals.size(); ++i) {
        const TPoint3D& n = normals[i];
        const TPoint3D offset{n.x * units, n.y * units, n.z * units};
        for (TVertice* v : originals[i]->Vertices) Subtract(*v, offset);
      }
    }
  }
  if (!keepOriginal) {
    DeleteMany(object, originals);
  } else if (flipOriginal) {
    for (TPolygon* p : originals) p->Flip();
  }
  if (newSelection) {
    object.SelectedPolygons.Clear();
    for (TPolygon* cap : caps) object.SelectedPolygons.Add(cap);
  }
  object.Update(true);
}

// --- Flip ------------------------------------------------------------------------------

void TPolygonFlipperFunction::Execute(TBasePrimitive& object, TPolygon& polygon) {
  polygon.Flip();
  object.Update(true);
}

// --- Inset -----------------------------------------------------------------------------

namespace {

// Layers whose coordinates an inset scales: those the material has, except the lightmap layer.
bool ScalesLayer(const TPolygon& polygon, int layer) {
  return layer != 3 && polygon.Material && layer < polygon.Material->SlotCount() && polygon.Material->HasLayer(layer);
}

void ScaleUVLayer(TUVList& layer, double factor) {
  const TPoint2f c = layer.Average();
  for (TUVCoord* uv : layer) {
    uv->U = c.x + (uv->U - c.x) * factor;
    uv->V = c.y + (uv->V - c.y) * factor;
  }
}

}  // namespace

void TPolygonInsetFunction::Execute(TBasePrimitive& object, int recursionCount, int scalePercentage) {
  const double factor = scalePercentage / 100.0;
  do {
    const std::vector<TPolygon*> round(object.SelectedPolygons.begin(), object.SelectedPolygons.end());
    if (round.empty()) break;
    std::vector<TPolygon*> insets;
    insets.reserve(round.size());
    for (TPolygon* p : round) {
      const int n = p->VertexCount();
      auto* inner = new TPolygon();
      inner->Material = p->Material;
      double cx = 0, cy = 0, cz = 0;
      for (int j = 0; j < n; ++j) {
        TVertice* source = p->Vertices[j];
        object.AddPolygonVertex(inner, source->Clone().release());
        inner->CopyUVFrom(*p, j);
        cx += source->X, cy += source->Y, cz += source->Z;
      }
      object.AddPolygon(inner);
      if (n > 0) cx /= n, cy /= n, cz /= n;
      for (TVertice* v : inner->Vertices)
        v->SetXYZ(cx + (v->X - cx) * factor, cy + (v->Y - cy) * factor, cz + (v->Z - cz) * factor);
      for (int k = 0; k < inner->UVLayers.Count(); ++k)
        if (ScalesLayer(*inner, k)) ScaleUVLayer(*inner->UVLayers[k], factor);
      insets.push_back(inner);
      for (int i = 0; i < n; ++i) {
        const int i1 = (i + 1) % n;
        auto* wall = new TPolygon();
        wall->Material = p->Material;
        object.AddPolygonVertex(wall, p->Vertices[i]);
        wall->CopyUVFrom(*p, i);
        object.AddPolygonVertex(wall, p->Vertices[i1]);
        wall->CopyUVFrom(*p, i1);
        object.AddPolygonVertex(wall, inner->Vertices[i1]);
        wall->CopyUVFrom(*inner, i1);
        object.AddPolygonVertex(wall, inner->Vertices[i]);
        wall->CopyUVFrom(*inner, i);
        object.AddPolygon(wall);
      }
    }
    object.SelectedPolygons.Clear();
    object.DeletePolygons(round);
    for (TPolygon* inner : insets) object.SelectedPolygons.Add(inner);
    --recursionCount;
  } while (recursionCount > 0);
  object.Update(true);
}

// --- Invalid polygons -------------------------------------------------------------------

void TRemoveInvalidPolygonFunction::Execute(TBasePrimitive& object) {
  std::vector<TPolygon*> invalid;
  for (TPolygon* p : object.Polygons)
    if (p->VertexCount() < 3 || IsZero(p->NormalValue())) invalid.push_back(p);
  DeleteMany(object, invalid);
}

}  // namespace brixa
