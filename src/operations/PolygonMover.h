#pragma once
// The "Move polygons" tool (code 23): moves the corners of the selected
// polygons by a vector (subtracted) or along their normals.
//
// Parameters: "deltaVector", "moveByNormal" (the amount is the vector's X).

#include <cstdint>

#include "editing/PrimitiveTool.h"

namespace brixa {

class TPolygonMover : public TPrimitiveTool {
 public:
  explicit TPolygonMover(std::uint8_t undoMode);

  void Setup(const TParamList& params) override;
  // Errors travel to the caller unchanged.
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

}  // namespace brixa
