/*
 * Runs TVertexFillerFunction on each target object with the material at position 0.
 */
#include "operations/VertexFiller.h"

#include <vector>

#include "formats/Materials.h"
#include "geometry/Primitives.h"
#include "operations/VertexFunctions.h"

namespace brixa {

namespace {

constexpr TParamDeclaration kParameters[] = {
    {"selectedMaterial", TParamKind::Material, true, "", "Material of the new polygon"},
};

}  // namespace

TVertexFiller::TVertexFiller(std::uint8_t undoMode) : TPrimitiveTool(undoMode) {}

void TVertexFiller::Setup(const TParamList&) {
  Hint = "Vertex fill";
  Description = "Fills a region specified by selected vertices";
}

void TVertexFiller::Execute(const TParamList& params) {
  if (!TargetObjects) return;
  TMaterial* material = params.ValueAt<TMaterial>(0);
  // The loop runs over a copy of the target list. An error from one object stops the loop and
  // leaves earlier objects filled.
  const std::vector<TBasePrimitive*> objects(TargetObjects->begin(), TargetObjects->end());
  for (TBasePrimitive* object : objects) TVertexFillerFunction::Execute(*object, material);
}

std::span<const TParamDeclaration> TVertexFiller::Parameters() const { return kParameters; }

}  // namespace brixa
