#pragma once
// The edge connect tool (code 13): in every editable object, the selected
// edges of each polygon holding two or more of them are split at their
// midpoints and the midpoints are joined across the polygon (consecutive
// midpoints in the polygon's order get a new edge). Two consecutive selected
// edges that run straight on (their shared corner lies on the segment between
// their far ends) are not joined to each other. The halves of the split edges
// become the selection. An object where nothing would be joined is left as it
// is, selection included.

#include <cstdint>

#include "editing/PrimitiveTool.h"

namespace brixa {

class TEdgeConnector : public TPrimitiveTool {
 public:
  explicit TEdgeConnector(std::uint8_t undoMode);

  void Setup(const TParamList& params) override;
  void Execute(const TParamList& params) override;
};

}  // namespace brixa
