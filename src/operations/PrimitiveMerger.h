#pragma once
// The "Merge primitives" tool (code 41): the selected editable objects become
// one user-defined object (coincident vertices joined), which replaces them
// and is selected. Selected lights and paths take no part and stay as they
// are, in the scene and in the selection.

#include <cstdint>

#include "editing/PrimitiveTool.h"

namespace brixa {

class TPrimitiveMerger : public TPrimitiveTool {
 public:
  explicit TPrimitiveMerger(std::uint8_t undoMode);

  // Only the editable objects are copied for undo: the others take no part.
  void TakeSnapshot() override;
  void Setup(const TParamList& params) override;
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

}  // namespace brixa
