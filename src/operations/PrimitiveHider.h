#pragma once
// The "Hide" / "Unhide" tool (code 48, never recorded). "hideMethod": 0 shows
// every object, 1 hides the selection, 2 hides every unselected object, 3
// hides every object. Without "hideMethod", every object of kind "objectType"
// gets the visibility "isVisible". Hidden objects leave the selection.

#include <cstdint>

#include "editing/PrimitiveTool.h"

namespace brixa {

class TPrimitiveHider : public TPrimitiveTool {
 public:
  explicit TPrimitiveHider(std::uint8_t undoMode);

  void Setup(const TParamList& params) override;
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

}  // namespace brixa
