#pragma once
// The "Optimize primitive" tool (code 44): runs the optimize passes
// (TPrimitiveOptimizeFunction) on every selected object.

#include <cstdint>

#include "editing/PrimitiveTool.h"

namespace brixa {

class TPrimitiveOptimizer : public TPrimitiveTool {
 public:
  explicit TPrimitiveOptimizer(std::uint8_t undoMode);

  void Setup(const TParamList& params) override;
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

}  // namespace brixa
