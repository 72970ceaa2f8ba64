#pragma once
// The "Flatten polygons" tool (code 19): projects the corners of each object's
// selected polygons onto the plane through their centre whose normal is the
// mean of the polygons' normals.
//
// Parameters: none.

#include <cstdint>

#include "editing/PrimitiveTool.h"

namespace brixa {

class TPolygonFlattener : public TPrimitiveTool {
 public:
  explicit TPolygonFlattener(std::uint8_t undoMode);

  void Setup(const TParamList& params) override;
  // Errors are raised as "TPolygonFlattener.Execute: " followed by their text.
  void Execute(const TParamList& params) override;
  // Sets ErrorMessage when it refuses.
  bool CanExecute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

}  // namespace brixa
