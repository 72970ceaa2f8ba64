#pragma once
// The "Move vertices" tool (code 2): moves the selected vertices of the
// selected objects by -vector (position 0), or onto the vector when the
// boolean at position 1 ("moveRelative") is true. Paths move all their control
// points.

#include <cstdint>

#include "editing/PrimitiveTool.h"

namespace brixa {

class TVertexMover : public TPrimitiveTool {
 public:
  explicit TVertexMover(std::uint8_t undoMode);

  void Setup(const TParamList& params) override;
  void Execute(const TParamList& params) override;
  // True when the list has at least one entry.
  bool CanExecute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

}  // namespace brixa
