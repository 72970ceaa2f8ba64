#pragma once
// The "Polygon connect" tool (code 20): bridges the two selected polygons of
// one object (equal corner counts, not adjacent) with a ring of quads and
// removes both polygons.
//
// Parameters: none.

#include <cstdint>

#include "editing/PrimitiveTool.h"

namespace brixa {

class TPolygonConnector : public TPrimitiveTool {
 public:
  explicit TPolygonConnector(std::uint8_t undoMode);

  void Setup(const TParamList& params) override;
  // Errors are raised as "TPolygonConnector.Execute: " followed by their text.
  void Execute(const TParamList& params) override;
  // Sets ErrorMessage when it refuses.
  bool CanExecute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

}  // namespace brixa
