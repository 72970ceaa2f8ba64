/*
 * Moves the target objects' vertices by the negated vector at position 0, or places them on it
 * when position 1 holds true. Paths are handled first: they move all their control points,
 * recompute tangents and update. Other objects without geometry are skipped. The rest move only
 * their selected vertices and are updated.
 */
#include "operations/VertexMover.h"

#include "geometry/Paths.h"
#include "geometry/Primitives.h"

namespace brixa {

namespace {

constexpr TParamDeclaration kParameters[] = {
    {"moveVector", TParamKind::Vertex, true, "", "Vertices move by its negation, or onto it with moveRelative"},
    {"moveRelative", TParamKind::Boolean, false, "false", "Place the vertices on the vector instead of moving them"},
};

}  // namespace

TVertexMover::TVertexMover(std::uint8_t undoMode) : TPrimitiveTool(undoMode) {}

void TVertexMover::Setup(const TParamList&) {
  Hint = "Move vertices";
  Description = "Moves vertices";
}

bool TVertexMover::CanExecute(const TParamList& params) { return params.Count() >= 1; }

void TVertexMover::Execute(const TParamList& params) {
  if (params.Count() == 0 || !TargetObjects) return;
  const TVertice* d = params.ValueAt<TVertice>(0);
  if (!d) return;
  const TBooleanObject* flag = params.ValueAt<TBooleanObject>(1);
  // Without a boolean at position 1 the move is relative.
  const bool absolute = flag && flag->Value;
  for (TBasePrimitive* object : *TargetObjects) {
    if (auto* path = dynamic_cast<TPath*>(object)) {
      // A path moves as a whole: every control point, selected or not.
      for (TPathControlPoint* point : path->ControlPoints) {
        TVector3f& p = point->PointPosition;
        // Control point positions are single precision, so the double vector is narrowed to float;
        // in absolute mode every point lands on the same spot.
        if (absolute) p = {static_cast<float>(d->X), static_cast<float>(d->Y), static_cast<float>(d->Z)};
        else p = {static_cast<float>(p.x - d->X), static_cast<float>(p.y - d->Y), static_cast<float>(p.z - d->Z)};
      }
      // Tangents are recomputed from the moved points before the update.
      path->RecomputeTangents();
      path->Update(true);
      continue;
    }
    if (!object->HasGeometry) continue;
    for (TVertice* v : object->SelectedVertices) {
      // In absolute mode all selected vertices of the object collapse onto one point.
      if (absolute) v->SetXYZ(d->X, d->Y, d->Z);
      else v->SetXYZ(v->X - d->X, v->Y - d->Y, v->Z - d->Z);
    }
    object->Update(true);
  }
}

std::span<const TParamDeclaration> TVertexMover::Parameters() const { return kParameters; }

}  // namespace brixa
