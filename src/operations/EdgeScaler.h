#pragma once
// The edge scale tool (code 52): the distinct ends of the selected edges of all
// editable, non-light objects are scaled per axis by the factors of
// "deltaVector" about their common average.

#include <cstdint>

#include "editing/PrimitiveTool.h"

namespace brixa {

class TEdgeScaler : public TPrimitiveTool {
 public:
  explicit TEdgeScaler(std::uint8_t undoMode);

  void Setup(const TParamList& params) override;
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

}  // namespace brixa
