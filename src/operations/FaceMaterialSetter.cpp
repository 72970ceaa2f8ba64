/*
 * Declares the two parameters of the set-material tool and applies the chosen material to the mesh
 * objects of the target list. The constructor and Setup write the same hint and description.
 * Execute reads "material" and "doSelectionOnly", hands each mesh object to
 * TFaceMaterialSetterFunction and marks it changed.
 */
#include "operations/FaceMaterialSetter.h"

#include "formats/Materials.h"
#include "geometry/Primitives.h"
#include "operations/FaceFunctions.h"

namespace brixa {

namespace {

// "material" has no default text, while "doSelectionOnly" defaults to "true", the same fallback
// Execute passes to GetBoolean.
constexpr TParamDeclaration kParameters[] = {
    {"material", TParamKind::Material, true, "", "The material to give the polygons"},
    {"doSelectionOnly", TParamKind::Boolean, false, "true",
     "Only the selected polygons (otherwise every polygon of the selected objects)"},
};

constexpr const char* kHint = "Set material";
constexpr const char* kDescription = "Set the material of polygons";

}  // namespace

TFaceMaterialSetter::TFaceMaterialSetter(std::uint8_t undoMode) : TPrimitiveTool(undoMode) {
  Hint = kHint;
  Description = kDescription;
}

// The parameter list is ignored; only the texts are put back.
void TFaceMaterialSetter::Setup(const TParamList&) {
  Hint = kHint;
  Description = kDescription;
}

void TFaceMaterialSetter::Execute(const TParamList& params) {
  TMaterial* material = params.Get<TMaterial>("material");
  // Without a material or a target list, no object is touched or marked changed.
  if (!material || !TargetObjects) return;
  const bool selectedOnly = params.GetBoolean("doSelectionOnly", true);
  for (TBasePrimitive* object : *TargetObjects) {
    // Non-mesh objects are skipped and keep their Changed flag as it was.
    if (!IsMeshObject(*object)) continue;
    TFaceMaterialSetterFunction::Execute(*object, material, selectedOnly);
    object->Changed = true;
  }
}

std::span<const TParamDeclaration> TFaceMaterialSetter::Parameters() const { return kParameters; }

}  // namespace brixa
