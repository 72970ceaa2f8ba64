#include "operations/PrimitiveHollower.h"

#include <memory>
#include <vector>

#include "geometry/MeshChecker.h"
#include "geometry/Primitives.h"
#include "operations/ManagementFunctions.h"
#include "operations/PolygonFunctions.h"
#include "operations/TransformFunctions.h"

namespace brixa {

namespace {

constexpr TParamDeclaration kParameters[] = {
    {"doHollowByUnits", TParamKind::Boolean, false, "false",
     "Turn every polygon into a slab (true) or add an inner scaled copy facing inwards (false)"},
    {"integerValue", TParamKind::Integer, false, "90",
     "Slab thickness in units (segmented) or the inner copy's size in percent (merged)"},
};

// One polygon of the source as an object of its own, extruded into a slab of
// the given thickness (inwards, against the polygon's facing) whose polygons
// face outwards.
std::unique_ptr<TBasePrimitive> Slab(const TPolygon& source, int units) {
  auto slab = std::make_unique<TUserDefined>();
  auto* polygon = new TPolygon();
  polygon->Material = source.Material;
  for (const TVertice* v : source.Vertices) {
    auto* copy = new TVertice();
    copy->Assign(*v);
    slab->AddVertex(copy);
    slab->AddPolygonVertex(polygon, copy);
  }
  slab->AddPolygon(polygon);
  slab->SelectedPolygons.Add(polygon);
  TPolygonExtrudeFunction::Execute(*slab, units, true, true, false, false);
  // The extrusion leaves a closed slab; it is turned over only when it faces
  // inwards (a flat polygon, or one whose thickness went outwards), so that it
  // always is a solid facing outwards.
  if (MeasureMesh(*slab).SignedVolume < 0) FlipAllPolygonsOf(*slab);
  return slab;
}

// The object and a copy scaled to percentage / 100 about its centre, facing
// inwards, merged into one object (coincident vertices joined).
std::unique_ptr<TBasePrimitive> Shell(TBasePrimitive& object, int percentage) {
  std::unique_ptr<TBasePrimitive> inner = object.Clone();
  const double f = percentage / 100.0;
  TPrimitiveScaleByDeltaVectorFunction::Execute(*inner, TVertice(f, f, f));
  FlipAllPolygonsOf(*inner);
  return TPrimitiveMergerByList::Execute(std::vector<TBasePrimitive*>{&object, inner.get()});
}

}  // namespace

TPrimitiveHollower::TPrimitiveHollower(std::uint8_t undoMode) : TPrimitiveTool(undoMode) {
  Hint = "Hollow primitive";
  Description = "Hollows primitives";
}

void TPrimitiveHollower::TakeSnapshot() {
  TPrimitiveTool::TakeSnapshot();
  KeepEditableSnapshots(UndoSnapshots, AffectedIDs);
}

void TPrimitiveHollower::Setup(const TParamList&) {
  Hint = "Hollow primitive";
  Description = "Hollows primitives";
}

void TPrimitiveHollower::Execute(const TParamList& params) {
  if (!TargetObjects || !SceneObjects) return;
  const bool byUnits = params.GetBoolean("doHollowByUnits");
  const int n = params.GetInteger("integerValue");
  std::vector<TBasePrimitive*> sources;
  for (TBasePrimitive* p : *TargetObjects)
    if (p->HasGeometry) sources.push_back(p);
  if (sources.empty()) return;

  // The new objects join the scene before their sources leave it, so they get
  // identifiers none of the sources had.
  std::vector<TBasePrimitive*> made;
  auto add = [&](std::unique_ptr<TBasePrimitive> object) {
    object->Update(true);
    TBasePrimitive* p = object.release();
    SceneObjects->AddPrimitive(p, true, false);
    made.push_back(p);
  };
  for (TBasePrimitive* source : sources) {
    if (byUnits) {
      for (const TPolygon* polygon : source->Polygons) add(Slab(*polygon, n));
    } else {
      add(Shell(*source, n));
    }
  }
  RemoveObjectsFromScene(*SceneObjects, TargetObjects, sources);
  for (TBasePrimitive* p : made) {
    TargetObjects->AddNew(p);
    AffectedIDs.Add(p->ID);
  }
}

std::span<const TParamDeclaration> TPrimitiveHollower::Parameters() const { return kParameters; }

}  // namespace brixa
