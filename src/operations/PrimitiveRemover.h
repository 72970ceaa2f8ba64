#pragma once
// The "Remove primitives" tool (code 40): deletes the selected objects
// ("doSelection" true) or every object that is not selected (false). It
// keeps its own undo copies of exactly the deleted objects, so it also undoes
// correctly when created without the automatic snapshot.

#include <cstdint>

#include "editing/PrimitiveTool.h"

namespace brixa {

class TPrimitiveRemover : public TPrimitiveTool {
 public:
  explicit TPrimitiveRemover(std::uint8_t undoMode);

  void Setup(const TParamList& params) override;
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

}  // namespace brixa
