/*
 * Welds selected vertices of each target object into single vertices. Each object's selection, in
 * order, feeds a TWeldSelection grid. Execute walks it, forming a group either from each remaining
 * vertex and its near neighbours or, in target mode, from all remaining vertices. WeldGroup
 * deletes the polygons the weld would collapse and merges what is left of the group into one new
 * vertex. Afterwards objects are updated, emptied ones leave the scene, and the counted total goes
 * to NumWelded and to the caller's list as numWelded.
 */
#include "operations/VertexWelder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <tuple>
#include <unordered_set>
#include <utility>
#include <vector>

#include "geometry/Primitives.h"

namespace brixa {

namespace {

constexpr TParamDeclaration kParameters[] = {
    {"weldDistance", TParamKind::Double, true, "40", "Vertices closer than this to a group's first vertex weld"},
    {"doTargetWeld", TParamKind::Boolean, true, "false", "Weld all selected vertices onto the last selected one"},
};

// Accepts the weld distance as any of three numeric kinds; no number gives 0, which leaves the
// grid unbuilt, so distance welding groups nothing.
double NumberAt(const TParamList& params, int index) {
  if (const auto* d = params.ValueAt<TDoubleObject>(index)) return d->Value;
  if (const auto* s = params.ValueAt<TSingleObject>(index)) return s->Value;
  if (const auto* i = params.ValueAt<TIntegerObject>(index)) return i->Value;
  return 0;
}

// Squared distance, compared against a squared limit so no square root is needed.
double Distance2(const TVertice& a, const TVertice& b) {
  const double dx = a.X - b.X, dy = a.Y - b.Y, dz = a.Z - b.Z;
  return dx * dx + dy * dy + dz * dz;
}

// The selected vertices of one object in selection order, with the grid that
// finds the ones near a point: cells as wide as the weld distance, each
// holding its vertices by selection index (ascending) in one flat array.
class TWeldSelection {
 public:
  // FIndex maps each vertex to its selection index for Drop; if a vertex appears twice, emplace
  // keeps its first index.
  TWeldSelection(std::vector<TVertice*> order, double distance) : FOrder(std::move(order)), FAlive(FOrder.size(), true) {
    FIndex.reserve(FOrder.size());
    for (std::size_t i = 0; i < FOrder.size(); ++i) FIndex.emplace(FOrder[i], i);
    // A zero, negative, infinite or NaN distance leaves the grid unbuilt, and Near then always
    // returns an empty list.
    FGridded = distance > 0 && std::isfinite(distance);
    if (!FGridded) return;
    FCell = distance;
    FEntries.reserve(FOrder.size());
    for (std::size_t i = 0; i < FOrder.size(); ++i) FEntries.push_back({KeyOf(*FOrder[i]), i});
    // Sorting by cell, then index, makes each cell one contiguous run in ascending selection
    // order.
    std::sort(FEntries.begin(), FEntries.end(), [](const TEntry& a, const TEntry& b) {
      return std::tie(a.Key.x, a.Key.y, a.Key.z, a.Index) < std::tie(b.Key.x, b.Key.y, b.Key.z, b.Index);
    });
    FCells.reserve(FEntries.size());
    // Each run [i, j) of equal keys becomes one cell entry; keys A, A, B give A -> (0, 2) and B ->
    // (2, 3).
    for (std::size_t i = 0; i < FEntries.size();) {
      std::size_t j = i;
      while (j < FEntries.size() && FEntries[j].Key == FEntries[i].Key) ++j;
      FCells.emplace(FEntries[i].Key, std::make_pair(i, j));
      i = j;
    }
  }

  std::size_t Count() const { return FOrder.size(); }
  bool Alive(std::size_t i) const { return FAlive[i]; }
  TVertice* At(std::size_t i) const { return FOrder[i]; }
  // Takes the vertex out of the remaining selection (nothing for an unselected one).
  void Drop(const TVertice* v) {
    auto it = FIndex.find(v);
    if (it != FIndex.end()) FAlive[it->second] = false;
  }

  // Indices of the remaining vertices closer than distance to vertex i (i
  // itself excluded), ascending.
  void Near(std::size_t i, double distance, std::vector<std::size_t>& out) const {
    out.clear();
    if (!FGridded) return;
    const TVertice& centre = *FOrder[i];
    const double limit = distance * distance;
    const TKey key = KeyOf(centre);
    // Cells are as wide as the distance, so any vertex closer than it differs by at most one cell
    // per axis; these 27 cells hold every candidate.
    for (std::int64_t dx = -1; dx <= 1; ++dx)
      for (std::int64_t dy = -1; dy <= 1; ++dy)
        for (std::int64_t dz = -1; dz <= 1; ++dz) {
          auto cell = FCells.find({key.x + dx, key.y + dy, key.z + dz});
          if (cell == FCells.end()) continue;
          for (std::size_t k = cell->second.first; k < cell->second.second; ++k) {
            const std::size_t j = FEntries[k].Index;
            if (j != i && FAlive[j] && Distance2(*FOrder[j], centre) < limit) out.push_back(j);
          }
        }
    // Indices from different cells arrive out of order, and sorting restores selection order.
    std::sort(out.begin(), out.end());
  }

 private:
  struct TKey {
    std::int64_t x, y, z;
    bool operator==(const TKey&) const = default;
  };
  struct TKeyHash {
    std::size_t operator()(const TKey& k) const {
      std::uint64_t h = static_cast<std::uint64_t>(k.x) * 0x9E3779B97F4A7C15ull;
      h ^= static_cast<std::uint64_t>(k.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
      h ^= static_cast<std::uint64_t>(k.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
      return static_cast<std::size_t>(h);
    }
  };
  struct TEntry {
    TKey Key;
    std::size_t Index;
  };
  // floor keeps negative coordinates apart: with a cell of 40, x = -1 falls in cell -1 and x = 1
  // in cell 0.
  TKey KeyOf(const TVertice& v) const {
    return {static_cast<std::int64_t>(std::floor(v.X / FCell)), static_cast<std::int64_t>(std::floor(v.Y / FCell)),
            static_cast<std::int64_t>(std::floor(v.Z / FCell))};
  }

  std::vector<TVertice*> FOrder;
  // Cleared once a vertex has been welded or freed; Near and the Execute loop skip such indices.
  std::vector<bool> FAlive;
  std::unordered_map<const TVertice*, std::size_t> FIndex;
  std::vector<TEntry> FEntries;
  std::unordered_map<TKey, std::pair<std::size_t, std::size_t>, TKeyHash> FCells;
  double FCell = 1;
  bool FGridded = false;
};

// Welds one group (selection indices in selection order); returns how many
// vertices it counted.
int WeldGroup(TBasePrimitive& object, TWeldSelection& selection, const std::vector<std::size_t>& indices,
              bool target) {
  std::vector<TVertice*> group;
  group.reserve(indices.size());
  for (std::size_t i : indices) group.push_back(selection.At(i));
  // The count is taken before any polygon removal, so a group of three that later shrinks still
  // counts three; a lone vertex counts 0.
  const int counted = group.size() >= 2 ? static_cast<int>(group.size()) : 0;
  // Every member leaves the selection whatever happens to it below.
  for (TVertice* v : group) selection.Drop(v);
  if (group.size() < 2) return counted;

  std::unordered_set<const TVertice*> members(group.begin(), group.end());
  std::vector<TPolygon*> touching;
  std::unordered_set<TPolygon*> seen;
  // Each touching polygon is collected once, through the edges of the members.
  for (TVertice* v : group)
    for (TEdge* e : v->Edges)
      for (TPolygon* p : e->Polygons)
        if (seen.insert(p).second) touching.push_back(p);

  // Polygons left with fewer than three corners go; corners they alone held
  // leave the group (the polygon's removal frees them).
  std::vector<TPolygon*> doomed;
  std::unordered_set<TPolygon*> doomedSet;
  for (TPolygon* p : touching) {
    int inGroup = 0;
    for (TVertice* v : p->Vertices)
      if (members.count(v)) ++inGroup;
    // A polygon stays when at least two corners lie outside the group, since the group's corners
    // become one. A triangle with two group corners would keep only two corners, so it goes; a
    // quad with two group corners becomes a triangle.
    if (p->VertexCount() - inGroup >= 2) continue;
    for (TVertice* v : p->Vertices) {
      bool other = false;
      // A corner is freed only when none of its edges touches a polygon other than this one that
      // is not already doomed.
      for (TEdge* e : v->Edges) {
        for (TPolygon* q : e->Polygons)
          if (q != p && !doomedSet.count(q)) {
            other = true;
            break;
          }
        if (other) break;
      }
      if (other) continue;
      members.erase(v);
      selection.Drop(v);
    }
    doomed.push_back(p);
    doomedSet.insert(p);
  }
  // Doomed polygons are deleted before the merge, so the merge only meets polygons that keep at
  // least three corners.
  object.DeletePolygons(doomed);
  std::erase_if(group, [&](TVertice* v) { return !members.count(v); });
  if (group.size() < 2) return counted;

  auto* merged = new TVertice();
  // Target mode places the merged vertex on the group's last member, the last remaining selected
  // one; otherwise it goes to the group's average.
  if (target) {
    merged->SetXYZ(group.back()->X, group.back()->Y, group.back()->Z);
  } else {
    double x = 0, y = 0, z = 0;
    for (const TVertice* v : group) {
      x += v->X;
      y += v->Y;
      z += v->Z;
    }
    const double n = static_cast<double>(group.size());
    merged->SetXYZ(x / n, y / n, z / n);
  }
  object.AddVertex(merged);
  // Each member is merged into the new vertex, which the object already holds.
  for (TVertice* v : group) object.MergeVertex(v, merged);
  return counted;
}

}  // namespace

TVertexWelder::TVertexWelder(std::uint8_t undoMode) : TPrimitiveTool(undoMode) {}

void TVertexWelder::Setup(const TParamList&) {
  Hint = "Weld vertices";
  Description = "Merges vertices";
}

void TVertexWelder::Execute(const TParamList& params) {
  const double distance = NumberAt(params, 0);
  const auto* targetFlag = params.ValueAt<TBooleanObject>(1);
  const bool target = targetFlag && targetFlag->Value;
  int total = 0;
  if (TargetObjects) {
    const std::vector<TBasePrimitive*> objects(TargetObjects->begin(), TargetObjects->end());
    std::vector<TBasePrimitive*> hadPolygons;
    for (TBasePrimitive* object : objects) {
      if (!object->HasGeometry) continue;
      // Only objects that had polygons before the weld can be removed as emptied afterwards.
      if (object->Polygons.Count() > 0) hadPolygons.push_back(object);
      std::vector<TVertice*> order;
      // Selected vertices missing from the object's vertex list are left out of the weld.
      for (TVertice* v : object->SelectedVertices)
        if (object->Vertices.Contains(v)) order.push_back(v);
      // The selection is emptied at once (each group would leave it anyway):
      // vertices freed on the way then need no search through it.
      object->SelectedVertices.Clear();
      TWeldSelection selection(std::move(order), distance);
      std::vector<std::size_t> group, near;
      TDeferredRemoval deferred(*object);
      for (std::size_t first = 0; first < selection.Count(); ++first) {
        // Vertices welded or freed by an earlier group are skipped.
        if (!selection.Alive(first)) continue;
        group.clear();
        if (target) {
          // In target mode the first remaining vertex gathers all remaining ones, so one group
          // covers the whole selection and the loop finds nothing left after it.
          for (std::size_t j = first; j < selection.Count(); ++j)
            if (selection.Alive(j)) group.push_back(j);
        } else {
          group.push_back(first);
          // A group is measured from its seed alone, so two of its members may lie up to twice the
          // distance apart.
          selection.Near(first, distance, near);
          group.insert(group.end(), near.begin(), near.end());
        }
        total += WeldGroup(*object, selection, group, target);
      }
    }
    // Every object with geometry is updated, whether or not it had a selection.
    for (TBasePrimitive* object : objects)
      if (object->HasGeometry) object->Update(true);
    // Objects this weld emptied leave the scene (paths and empty objects stay).
    for (TBasePrimitive* object : hadPolygons)
      if (object->Polygons.Count() == 0) RemoveFromScene(object);
  }
  NumWelded = total;
  // The count travels back to the caller in its list.
  auto& out = const_cast<TParamList&>(params);
  if (auto* existing = out.Get<TIntegerObject>("numWelded")) existing->Value = total;
  else out.AddInteger(total, "numWelded");
}

std::span<const TParamDeclaration> TVertexWelder::Parameters() const { return kParameters; }

}  // namespace brixa
