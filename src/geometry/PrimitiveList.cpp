/*
 * Keeps a list of primitives with ID assignment, lookup by ID, counts by kind and vertex bounds.
 * HighestID caches its maximum and extends it only over newly appended items, starting over when
 * the list's structure epoch changes, so new IDs avoid a full scan after plain appends. The add
 * methods can update bounding boxes and raise OnAdded.
 */
#include "geometry/PrimitiveList.h"

#include <algorithm>

#include "geometry/Primitives.h"

namespace brixa {

TPrimitiveList::TPrimitiveList(bool ownsObjects, bool unique) : TBrixaObjectList<TBasePrimitive>(ownsObjects, unique) {}

TPrimitiveList::~TPrimitiveList() { Clear(); }

void TPrimitiveList::Freeing(TBasePrimitive* p) {
  if (OnFreeing) OnFreeing(p);
}

void TPrimitiveList::AddPrimitive(TBasePrimitive* p, bool rename, bool notify) {
  p->BoundingBox.Update();
  // -1 means no ID. The next ID is one above the highest present, so the first primitive in an
  // empty list gets 1.
  if (p->ID == -1) p->ID = HighestID() + 1;
  if (rename) {
    // Trailing digits are stripped and the ID is appended: "Box12" with ID 7 becomes "Box7", and
    // an unnamed primitive becomes "Userdefined7".
    std::string name = p->Name;
    while (!name.empty() && name.back() >= '0' && name.back() <= '9') name.pop_back();
    if (p->Name.empty()) name = "Userdefined";
    p->Name = name + std::to_string(p->ID);
  }
  Add(p);
  if (notify && OnAdded) OnAdded(this);
}

void TPrimitiveList::AddPrimitiveKeepID(TBasePrimitive* p, bool assignIfNone, bool notify) {
  if (p->ID != -1) {
    // A different primitive already holding this ID is removed first, so IDs stay unique in the
    // list.
    if (TBasePrimitive* existing = FindByID(p->ID); existing && existing != p) Remove(existing);
  } else if (assignIfNone) {
    p->ID = HighestID() + 1;
  }
  Add(p);
  if (notify && OnAdded) OnAdded(this);
}

void TPrimitiveList::AddIfAbsent(TBasePrimitive* p) {
  p->BoundingBox.Update();
  if (!Contains(p)) Add(p);
}

TBasePrimitive* TPrimitiveList::FindByID(int id) const {
  for (TBasePrimitive* p : *this)
    if (p->ID == id) return p;
  return nullptr;
}

void TPrimitiveList::RemoveByID(int id) {
  if (TBasePrimitive* p = FindByID(id)) Remove(p);
}

int TPrimitiveList::HighestID() const {
  // Rebuilt from scratch when the epoch differs or the list has shrunk below the scanned count.
  // The maximum starts at 0, so negative IDs never lower it.
  if (StructureEpoch() != FHighestEpoch || FHighestCounted > Count()) {
    FHighest = 0;
    FHighestCounted = 0;
    FHighestEpoch = StructureEpoch();
  }
  for (; FHighestCounted < Count(); ++FHighestCounted) FHighest = std::max(FHighest, (*this)[FHighestCounted]->ID);
  return FHighest;
}

namespace {
// Meshes are recognised by their type, lights and paths by their PrimitiveType value.
bool IsMesh(const TBasePrimitive* p) { return dynamic_cast<const TPrimitive*>(p) != nullptr; }
bool IsLight(const TBasePrimitive* p) {
  switch (p->PrimitiveType) {
    case TPrimitiveType::ptPointLight:
    case TPrimitiveType::ptDirectionalLight:
    case TPrimitiveType::ptSpotLight:
    case TPrimitiveType::ptLight: return true;
    default: return false;
  }
}
bool IsPath(const TBasePrimitive* p) { return p->PrimitiveType == TPrimitiveType::ptPath; }
}  // namespace

int TPrimitiveList::CountMeshes() const { return static_cast<int>(std::count_if(begin(), end(), IsMesh)); }
int TPrimitiveList::CountLights() const { return static_cast<int>(std::count_if(begin(), end(), IsLight)); }
int TPrimitiveList::CountPaths() const { return static_cast<int>(std::count_if(begin(), end(), IsPath)); }

int TPrimitiveList::TotalPolygons() const {
  int n = 0;
  for (const TBasePrimitive* p : *this)
    if (IsMesh(p)) n += p->Polygons.Count();
  return n;
}

int TPrimitiveList::TotalEdges() const {
  int n = 0;
  for (const TBasePrimitive* p : *this)
    if (IsMesh(p)) n += p->Edges.Count();
  return n;
}

int TPrimitiveList::TotalVertices() const {
  int n = 0;
  for (const TBasePrimitive* p : *this)
    if (IsMesh(p)) n += p->Vertices.Count();
  return n;
}

void TPrimitiveList::Bounds() {
  // With no vertices anywhere, the bounds stay at these sentinels, with min above max.
  FBoundsMin.SetXYZ(999999, 999999, 999999);
  FBoundsMax.SetXYZ(-999999, -999999, -999999);
  for (const TBasePrimitive* p : *this)
    for (const TVertice* v : p->Vertices) {
      FBoundsMin.SetXYZ(std::min(FBoundsMin.X, v->X), std::min(FBoundsMin.Y, v->Y), std::min(FBoundsMin.Z, v->Z));
      FBoundsMax.SetXYZ(std::max(FBoundsMax.X, v->X), std::max(FBoundsMax.Y, v->Y), std::max(FBoundsMax.Z, v->Z));
    }
}

// Both accessors rescan every vertex of every primitive on each call.
TVertice* TPrimitiveList::BoundsMin() {
  Bounds();
  return &FBoundsMin;
}

TVertice* TPrimitiveList::BoundsMax() {
  Bounds();
  return &FBoundsMax;
}

TPolygon* TPrimitiveList::FirstSelectedPolygon() const {
  for (const TBasePrimitive* p : *this)
    if (p->SelectedPolygons.Count()) return p->SelectedPolygons[0];
  return nullptr;
}

TVertice* TPrimitiveList::FirstSelectedVertex() const {
  for (const TBasePrimitive* p : *this)
    if (p->SelectedVertices.Count()) return p->SelectedVertices[0];
  return nullptr;
}

std::unique_ptr<TPrimitiveList> TPrimitiveList::FilterByClass(
    const std::function<bool(const TBasePrimitive*)>& belongs) const {
  // The result owns none of its entries and updates each match's bounding box as it is added.
  auto list = std::make_unique<TPrimitiveList>(false, true);
  for (TBasePrimitive* p : *this)
    if (belongs(p)) {
      p->BoundingBox.Update();
      list->Add(p);
    }
  return list;
}

void TPrimitiveList::RemoveByClass(const std::function<bool(const TBasePrimitive*)>& belongs) {
  RemoveIf([&](TBasePrimitive* p) { return belongs(p); });
}

TBasePrimitive* TPrimitiveList::ExtractAt(int i) {
  TBasePrimitive* p = Items(i);
  if (p) Extract(p, true);
  return p;
}

// Shares the primitive objects without owning them, keeping this list's uniqueness setting.
std::unique_ptr<TPrimitiveList> TPrimitiveList::Copy() const {
  auto list = std::make_unique<TPrimitiveList>(false, Unique());
  for (TBasePrimitive* p : *this) list->Add(p);
  return list;
}

void TPrimitiveList::RemoveAllOf(const TPrimitiveList& list) { RemoveAll(list.Raw()); }

}  // namespace brixa
