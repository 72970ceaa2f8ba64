#pragma once
// The "Remove vertex" tool (code 1): deletes the selected vertices of the
// selected objects. An object that loses its last polygon leaves the scene.
// Errors are raised as "TVertexRemover.Execute: " followed by their text.

#include <cstdint>

#include "editing/PrimitiveTool.h"

namespace brixa {

class TVertexRemover : public TPrimitiveTool {
 public:
  explicit TVertexRemover(std::uint8_t undoMode);

  void Setup(const TParamList& params) override;
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

}  // namespace brixa
