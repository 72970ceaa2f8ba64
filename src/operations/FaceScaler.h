#pragma once
// The "Scale UV" tool (code 56): scales texture coordinates by the factors of
// "delta" (U, V) about a pivot chosen as for rotation: with a non-empty
// "uvSelection" the selected coordinates about their average, else the
// eligible coordinates of the selected polygons about their average
// ("useLocalPivotPoint") or about (0, 0).

#include <cstdint>

#include "editing/PrimitiveTool.h"

namespace brixa {

class TFaceScaler : public TPrimitiveTool {
 public:
  explicit TFaceScaler(std::uint8_t undoMode);

  void Setup(const TParamList& params) override;
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

}  // namespace brixa
