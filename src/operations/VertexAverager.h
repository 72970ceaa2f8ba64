#pragma once
// The "Vertex average" tool (code 8): moves the selected vertices onto their
// rounded common centre in the axes of "viewMode" (0 x and z, 1 x and y, 2 y
// and z, else all) and rounds every coordinate.
// Errors are raised as "TVertexAverager.Execute: " followed by their text.

#include <cstdint>

#include "editing/PrimitiveTool.h"

namespace brixa {

class TVertexAverager : public TPrimitiveTool {
 public:
  explicit TVertexAverager(std::uint8_t undoMode);

  void Setup(const TParamList& params) override;
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

}  // namespace brixa
