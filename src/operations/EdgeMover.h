#pragma once
// The edge move tool (code 51): the ends of the selected edges of every
// editable, non-light object have "deltaVector" subtracted, or are placed on it
// when the optional "moveRelative" is true (the key's name is historical: true
// means an absolute placement).

#include <cstdint>

#include "editing/PrimitiveTool.h"

namespace brixa {

class TEdgeMover : public TPrimitiveTool {
 public:
  explicit TEdgeMover(std::uint8_t undoMode);

  void Setup(const TParamList& params) override;
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

// True for the light kinds (point, directional, spot), which edge tools skip.
bool IsLightKind(const TBasePrimitive& object);

}  // namespace brixa
