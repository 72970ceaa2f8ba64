#pragma once
// The "Bevel vertices" tool (code 3): cuts every selected corner vertex off
// with a new polygon one unit from the corner along each of its edges (Setup),
// then slides the new polygons' corners along their edges by "numberOfUnits"
// on every drag step.
//
// Setup reads the tolerance (position 0, "epsilon") and the material
// (position 1, "selectedMaterial"). A corner is cut only when it has more
// than two edges, each longer than 3 units, around a fan of polygons.

#include <cstdint>

#include "editing/PrimitiveTool.h"

namespace brixa {

class TVertexBeveller : public TPrimitiveTool {
 public:
  explicit TVertexBeveller(std::uint8_t undoMode);

  void Setup(const TParamList& params) override;
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

}  // namespace brixa
