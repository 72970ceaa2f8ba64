#pragma once
// The "Triangulate polygons" tool (code 24): splits every polygon of more than
// three corners of the selected objects into triangles.
//
// Parameters: "doCentriodTriangulation" (fan around the centroid instead of ear
// clipping), "doSelectionOnly" (only the selected polygons).

#include <cstdint>

#include "editing/PrimitiveTool.h"

namespace brixa {

class TPolygonTriangulator : public TPrimitiveTool {
 public:
  explicit TPolygonTriangulator(std::uint8_t undoMode);

  void Setup(const TParamList& params) override;
  // Errors are raised as "TPolygonTriangulator.Execute: " followed by their text.
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

}  // namespace brixa
