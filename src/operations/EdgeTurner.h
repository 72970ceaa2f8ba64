#pragma once
// The edge turn tool (code 12): in every editable object, the one selected edge
// between two coplanar polygons of the same material and facing is turned:
// the two polygons are merged and the merged polygon is split again between
// the corners that follow the edge's ends, so that the diagonal of two
// triangles (a, b, c) and (a, c, d) moves from a-c to b-d. The new edge ends
// selected. Polygons that cannot be merged are left as they are, and the edge
// stays selected.
//
// Raises "Can't perform Edge Turn. Please select 1 edge per object." and
// "Can't perform Edge Turn. Edge should have exactly two adjacent polygons.";
// objects processed before the failing one keep their turn.

#include <cstdint>

#include "editing/PrimitiveTool.h"

namespace brixa {

class TEdgeTurner : public TPrimitiveTool {
 public:
  explicit TEdgeTurner(std::uint8_t undoMode);

  void Setup(const TParamList& params) override;
  void Execute(const TParamList& params) override;
};

}  // namespace brixa
