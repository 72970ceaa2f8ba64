#pragma once
// The "Set material" tool (code 59): gives the polygons of every selected mesh
// object "material" ("doSelectionOnly": only the selected polygons) and
// synchronizes their texture-coordinate layers with it.

#include <cstdint>

#include "editing/PrimitiveTool.h"

namespace brixa {

class TFaceMaterialSetter : public TPrimitiveTool {
 public:
  explicit TFaceMaterialSetter(std::uint8_t undoMode);

  void Setup(const TParamList& params) override;
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

}  // namespace brixa
