#pragma once
// The "Remove polygons" tool (code 30). "polygonRemoveMethod": 0 removes the
// selected polygons (an object whose polygons are all selected leaves the
// scene); 1 removes the polygons of material identifier 0; 2 removes invalid
// polygons from every object of the scene. Objects that lose their last
// polygon leave the scene; objects that had none are kept.

#include <cstdint>

#include "editing/PrimitiveTool.h"

namespace brixa {

class TPolygonRemover : public TPrimitiveTool {
 public:
  explicit TPolygonRemover(std::uint8_t undoMode);

  void Setup(const TParamList& params) override;
  // Errors travel to the caller unchanged.
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

}  // namespace brixa
