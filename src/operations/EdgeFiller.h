#pragma once
// The edge fill tool (code 11): in every editable object with more than one
// selected edge, the ends of the selected edges become the selected vertices
// and, when there are more than two, are filled with one polygon of the
// material at position 0 ("selectedMaterial"). The selected edges are cleared.
// Fill failures ("Unable to fill region. ...", "Similar polygon already
// exists. ...") are raised to the caller.

#include <cstdint>

#include "editing/PrimitiveTool.h"

namespace brixa {

class TEdgeFiller : public TPrimitiveTool {
 public:
  explicit TEdgeFiller(std::uint8_t undoMode);

  void Setup(const TParamList& params) override;
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

}  // namespace brixa
