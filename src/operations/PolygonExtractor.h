#pragma once
// The "Polygon extract" tool (code 29): copies the selected polygons of each
// object into a new user-defined object (optionally removing them from the
// source). Afterwards the new objects are the selection; undo removes them
// and restores the sources.
//
// Parameters: "removeFromScene".

#include <cstdint>

#include "editing/PrimitiveTool.h"

namespace brixa {

class TPolygonExtractor : public TPrimitiveTool {
 public:
  explicit TPolygonExtractor(std::uint8_t undoMode);

  void Setup(const TParamList& params) override;
  // Errors are raised as "TPolygonExtractor.Execute: " followed by their text.
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

}  // namespace brixa
