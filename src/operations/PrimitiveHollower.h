#pragma once
// The "Hollow primitive" tool (code 42). Segmented ("doHollowByUnits"): every
// polygon of the selected editable objects becomes a slab object of thickness
// "integerValue". Merged: each selected editable object gets an inner copy
// scaled to "integerValue" percent, facing inwards, in one new object. The new
// objects replace their sources and are selected; selected lights and paths
// take no part and stay as they are.

#include <cstdint>

#include "editing/PrimitiveTool.h"

namespace brixa {

class TPrimitiveHollower : public TPrimitiveTool {
 public:
  explicit TPrimitiveHollower(std::uint8_t undoMode);

  // Only the editable objects are copied for undo: the others take no part.
  void TakeSnapshot() override;
  void Setup(const TParamList& params) override;
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

}  // namespace brixa
