#pragma once
// The "Connect vertices" tool (code 6): joins consecutive selected corners of
// every touched polygon by new edges. Internal callers pass (object, vertex
// list) or (object, polygon list, vertex list).

#include <cstdint>

#include "editing/PrimitiveTool.h"

namespace brixa {

class TVertexConnector : public TPrimitiveTool {
 public:
  explicit TVertexConnector(std::uint8_t undoMode);

  void Setup(const TParamList& params) override;
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

}  // namespace brixa
