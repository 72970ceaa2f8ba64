#pragma once
// The "Flip face" tool (code 54): mirrors the texture on polygons by reversing
// the order of their coordinates, corners staying in place, on every selected
// object (editable or not), then Update.
//
// Parameters: "doSelectionOnly" (only the selected polygons).

#include <cstdint>

#include "editing/PrimitiveTool.h"

namespace brixa {

class TFaceFlipper : public TPrimitiveTool {
 public:
  explicit TFaceFlipper(std::uint8_t undoMode);

  void Setup(const TParamList& params) override;
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

}  // namespace brixa
