#pragma once
// The "Lathe path or polyline" tool (code 46): sweeps the single polygon of
// each selected object around an axis edge (its first selected edge, else the
// last edge of the object) in "numberOfSegments" steps over "amountOfDegrees";
// a full turn closes the surface onto the profile. The profile polygon is
// removed. Objects with other than one polygon make it refuse with a warning.

#include <cstdint>

#include "editing/PrimitiveTool.h"

namespace brixa {

class TPrimitiveLather : public TPrimitiveTool {
 public:
  explicit TPrimitiveLather(std::uint8_t undoMode);

  void Setup(const TParamList& params) override;
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

}  // namespace brixa
