#pragma once
// The "Average UV" tool (code 58): every layer-0 coordinate marked selected
// in the UV editor, over all polygons of the selected objects, is moved to
// their average.

#include <cstdint>

#include "editing/PrimitiveTool.h"

namespace brixa {

class TFaceAverager : public TPrimitiveTool {
 public:
  explicit TFaceAverager(std::uint8_t undoMode);

  void Setup(const TParamList& params) override;
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

}  // namespace brixa
