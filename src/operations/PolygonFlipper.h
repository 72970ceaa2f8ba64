#pragma once
// The "Flip polygons" tool (code 25): reverses the selected polygons (or all
// polygons of the selected objects).
//
// Parameters: "doSelectionOnly".

#include <cstdint>

#include "editing/PrimitiveTool.h"

namespace brixa {

class TPolygonFlipper : public TPrimitiveTool {
 public:
  explicit TPolygonFlipper(std::uint8_t undoMode);

  void Setup(const TParamList& params) override;
  // Errors are raised as "TPolygonFlipper.Execute: " followed by their text.
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

}  // namespace brixa
