#pragma once
// The vertex scale tool (code 9): scales the selected vertices of the selected
// objects about their common centre by the factors of "deltaVector".
// Errors are raised as "TVertexScaler.Execute: " followed by their text.

#include <cstdint>

#include "editing/PrimitiveTool.h"

namespace brixa {

class TVertexScaler : public TPrimitiveTool {
 public:
  explicit TVertexScaler(std::uint8_t undoMode);

  void Setup(const TParamList& params) override;
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

}  // namespace brixa
