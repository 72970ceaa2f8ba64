/*
 * Applies one of four texture projections from the shared face functions to each target object
 * that has geometry, then updates it. mapMethod chooses the projection; its default of -1 and any
 * value outside 0..3 make Execute return before touching anything. fitToFace matters only to the
 * planar projection.
 */
#include "operations/FaceMapper.h"

#include "geometry/Primitives.h"
#include "operations/FaceFunctions.h"

namespace brixa {

namespace {

constexpr TParamDeclaration kParameters[] = {
    {"mapMethod", TParamKind::Integer, true, "", "Projection: 0 planar, 1 box, 2 cylindrical, 3 spherical"},
    {"fitToFace", TParamKind::Boolean, false, "false", "Planar projection: fit the texture to each polygon"},
};

constexpr const char* kHint = "Generate UV";
constexpr const char* kDescription = "Generates UV coordinates";

}  // namespace

TFaceMapper::TFaceMapper(std::uint8_t undoMode) : TPrimitiveTool(undoMode) {
  Hint = kHint;
  Description = kDescription;
}

void TFaceMapper::Setup(const TParamList&) {
  Hint = kHint;
  Description = kDescription;
}

void TFaceMapper::Execute(const TParamList& params) {
  const int method = params.GetInteger("mapMethod", -1);
  const bool fit = params.GetBoolean("fitToFace", false);
  if (!TargetObjects || method < 0 || method > 3) return;
  for (TBasePrimitive* object : *TargetObjects) {
    if (!object->HasGeometry) continue;
    // An object with no selected polygons is projected as a whole, so the scope is decided per
    // object rather than once for all.
    const bool selectedOnly = object->SelectedPolygons.Count() > 0;
    switch (method) {
      case 0:
        TFacePlanarMappingFunction::Execute(*object, selectedOnly, fit);
        break;
      case 1:
        TFaceBoxMappingFunction::Execute(*object, selectedOnly);
        break;
      case 2:
        TFaceCylindricalMappingFunction::Execute(*object, selectedOnly);
        break;
      default:
        TFaceSphereMappingFunction::Execute(*object, selectedOnly);
        break;
    }
    object->Update(true);
  }
}

std::span<const TParamDeclaration> TFaceMapper::Parameters() const { return kParameters; }

}  // namespace brixa
