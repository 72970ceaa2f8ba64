#pragma once
// The "Group" / "Ungroup" tool (code 39, never recorded): with "doGroup" the
// selected objects share a new group number, one above the largest in the
// scene; without it they leave their group.

#include <cstdint>

#include "editing/PrimitiveTool.h"

namespace brixa {

class TPrimitiveGrouper : public TPrimitiveTool {
 public:
  explicit TPrimitiveGrouper(std::uint8_t undoMode);

  void Setup(const TParamList& params) override;
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

}  // namespace brixa
