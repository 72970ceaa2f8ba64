#pragma once
// The "Weld vertices" tool (code 7): merges selected vertices closer than a
// distance (position 0, "weldDistance") into their average, or with a target
// weld (position 1, "doTargetWeld") all selected vertices of an object onto its
// last selected one. Polygons that would collapse are removed; objects that
// lose their last polygon leave the scene. The number of welded vertices is
// appended to the parameter list as "numWelded".

#include <cstdint>

#include "editing/PrimitiveTool.h"

namespace brixa {

class TVertexWelder : public TPrimitiveTool {
 public:
  explicit TVertexWelder(std::uint8_t undoMode);

  void Setup(const TParamList& params) override;
  void Execute(const TParamList& params) override;
  // The number of welded vertices of the last run.
  int NumWelded = 0;
  std::span<const TParamDeclaration> Parameters() const override;
};

}  // namespace brixa
