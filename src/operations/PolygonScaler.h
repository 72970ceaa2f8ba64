#pragma once
// The "Scale polygons" tool (code 28): scales the corners of the selected
// polygons about their centre by three factors.
//
// Parameters: "deltaVector" (factors), "doIndividualScale" (each polygon about
// its own centre).

#include <cstdint>

#include "editing/PrimitiveTool.h"

namespace brixa {

class TPolygonScaler : public TPrimitiveTool {
 public:
  explicit TPolygonScaler(std::uint8_t undoMode);

  void Setup(const TParamList& params) override;
  // Errors travel to the caller unchanged.
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

}  // namespace brixa
