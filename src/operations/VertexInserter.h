#pragma once
// The "Insert vertex" tool (code 5): inserts a vertex where a pick ray
// (position 0) meets the nearest edge of the nearest polygon hit, reusing an
// edge end within 5 units. With auto-connect (position 1) each inserted vertex
// is joined to the previous one by an edge. All work happens in Setup.

#include <cstdint>

#include "editing/PrimitiveTool.h"

namespace brixa {

class TVertexInserter : public TPrimitiveTool {
 public:
  explicit TVertexInserter(std::uint8_t undoMode);

  void Setup(const TParamList& params) override;
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

}  // namespace brixa
