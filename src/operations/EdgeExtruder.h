#pragma once
// The edge extrude tool (code 15), a drag tool: Setup builds a quad on every
// selected edge (p, p', r', r) whose far side p'-r' joins copies of the edge's
// ends (one copy per distinct end, so neighbouring edges share it) and selects
// the far sides; every Execute moves the selected edges' ends by -"delta".
//
// Setup reads position 0, the material ("selectedMaterial"), and position 1,
// the double-sided flag ("extrudeDoubleSided": a second quad over the same
// corners in reverse order).

#include <cstdint>

#include "editing/PrimitiveTool.h"

namespace brixa {

class TEdgeExtruder : public TPrimitiveTool {
 public:
  explicit TEdgeExtruder(std::uint8_t undoMode);

  void Setup(const TParamList& params) override;
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

}  // namespace brixa
