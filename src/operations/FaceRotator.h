#pragma once
// The "Rotate UV" tool (code 55): rotates texture coordinates by "angle"
// degrees, counter-clockwise in texture space. With a non-empty "uvSelection"
// (the coordinates selected in the UV editor) only those turn, about their
// average; otherwise every eligible coordinate of the selected polygons turns
// about their average ("useLocalPivotPoint") or about (0, 0). Results are kept
// at single precision.

#include <cstdint>

#include "editing/PrimitiveTool.h"

namespace brixa {

class TFaceRotator : public TPrimitiveTool {
 public:
  explicit TFaceRotator(std::uint8_t undoMode);

  void Setup(const TParamList& params) override;
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

}  // namespace brixa
