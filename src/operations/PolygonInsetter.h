#pragma once
// The "Inset polygons" tool (code 27), a drag tool: Setup insets the selected
// polygons ("recursiveCalls" times, each copy scaled to "scalePercentage"
// percent), every Execute scales the selected polygons about their own centres
// by "deltaVector" (three factors) and switches AutoUV off.

#include <cstdint>

#include "editing/PrimitiveTool.h"

namespace brixa {

class TPolygonInsetter : public TPrimitiveTool {
 public:
  explicit TPolygonInsetter(std::uint8_t undoMode);

  void Setup(const TParamList& params) override;
  // Errors travel to the caller; Setup raises them as "TPolygonInsetter.Prepare: "
  // followed by their text.
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

}  // namespace brixa
