#pragma once
// The "Freeze" tool (code 49, never recorded). "freezeMethod": 0 unfreezes
// every object, 1 freezes the selection, 2 freezes every unselected object, 3
// freezes every object. Without "freezeMethod", every object of kind
// "objectType" gets the frozen state "isFrozen". Frozen objects leave the
// selection.

#include <cstdint>

#include "editing/PrimitiveTool.h"

namespace brixa {

class TPrimitiveFreezer : public TPrimitiveTool {
 public:
  explicit TPrimitiveFreezer(std::uint8_t undoMode);

  void Setup(const TParamList& params) override;
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

}  // namespace brixa
