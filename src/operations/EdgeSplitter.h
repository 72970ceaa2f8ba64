#pragma once
// The edge split tool (code 14): splits edges into equal pieces.
//
// Command form, one entry: the integer count ("splitEdge"); every selected edge
// of every editable object is split, and the pieces become the selection.
// Internal form, four positional entries: the object (TBasePrimitive), the edge
// (TEdge), the integer count and an output TEdgeList that receives the pieces.

#include <cstdint>

#include "editing/PrimitiveTool.h"

namespace brixa {

class TEdgeSplitter : public TPrimitiveTool {
 public:
  explicit TEdgeSplitter(std::uint8_t undoMode);

  void Setup(const TParamList& params) override;
  void Execute(const TParamList& params) override;
  // False for an empty list. Raises "Invalid parameter type provided for edge
  // splitter tool." (one entry that is not an integer), "Invalid parameter
  // types provided for edge splitter tool." (two or more entries that are not
  // object, edge, integer, edge list) and "Must split into at least 2 parts.".
  bool CanExecute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

}  // namespace brixa
