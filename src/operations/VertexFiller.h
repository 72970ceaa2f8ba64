#pragma once
// The "Vertex fill" tool (code 4): fills the chain of selected vertices of
// every selected object with a new polygon of the material at position 0
// ("selectedMaterial"). Errors travel to the caller.

#include <cstdint>

#include "editing/PrimitiveTool.h"

namespace brixa {

class TVertexFiller : public TPrimitiveTool {
 public:
  explicit TVertexFiller(std::uint8_t undoMode);

  void Setup(const TParamList& params) override;
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

}  // namespace brixa
