#pragma once
// The vertex rotate tool (code 10): rotates the selected vertices of the
// selected objects about their common centre (rounded to whole units) by the
// angles of "deltaVector" in degrees (about x, then y, then z as
// EulerRotationMatrix composes them).
// Errors are raised as "TVertexRotator.Execute: " followed by their text.

#include <cstdint>

#include "editing/PrimitiveTool.h"

namespace brixa {

class TVertexRotator : public TPrimitiveTool {
 public:
  explicit TVertexRotator(std::uint8_t undoMode);

  void Setup(const TParamList& params) override;
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

}  // namespace brixa
