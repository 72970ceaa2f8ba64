#pragma once
// The "Extrude polygons" tool (code 22), a drag tool: Setup extrudes the
// selected polygons (caps, walls), every Execute moves the selection (the caps
// when "createNewPolygonSelection" is set).
//
// Setup parameters: "extrudeNumberOfUnits", "extrudeByRegion",
// "createNewPolygonSelection", "keepOriginal", "flipOriginal".
// Execute parameters: "deltaVector" (subtracted), "moveByNormal",
// "numberOfUnits" (amount along the vertex normals, subtracted).

#include <cstdint>

#include "editing/PrimitiveTool.h"

namespace brixa {

class TPolygonExtruder : public TPrimitiveTool {
 public:
  explicit TPolygonExtruder(std::uint8_t undoMode);

  void Setup(const TParamList& params) override;
  // Errors are raised as "TPolygonExtruder.Execute: " ("TPolygonExtruder.Prepare: "
  // in Setup) followed by their text.
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

}  // namespace brixa
