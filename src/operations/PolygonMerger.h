#pragma once
// The "Merge polygon" tool (code 21): merges the selected coplanar polygons of
// the same material and facing into larger polygons.
//
// Parameters: none.

#include <cstdint>

#include "editing/PrimitiveTool.h"

namespace brixa {

class TPolygonMerger : public TPrimitiveTool {
 public:
  explicit TPolygonMerger(std::uint8_t undoMode);

  void Setup(const TParamList& params) override;
  // Errors are raised as "TPolygonMerger.Execute: " followed by their text.
  void Execute(const TParamList& params) override;
  // Sets ErrorMessage when it refuses.
  bool CanExecute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

}  // namespace brixa
