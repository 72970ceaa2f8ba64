#include "operations/EdgeSplitter.h"

#include <vector>

#include "geometry/Errors.h"
#include "geometry/Primitives.h"
#include "operations/EdgeFunctions.h"

namespace brixa {

namespace {

constexpr TParamDeclaration kParameters[] = {
    {"splitEdge", TParamKind::Integer, true, "2", "Number of equal pieces each selected edge is split into"},
    {"primitive", TParamKind::Object, false, "", "Internal call form, first entry: the object that holds the edge"},
    {"edge", TParamKind::Object, false, "", "Internal call form, second entry: the edge to split"},
    {"count", TParamKind::Integer, false, "", "Internal call form, third entry: the number of pieces"},
    {"newEdges", TParamKind::Object, false, "", "Internal call form, fourth entry: the list that receives the pieces"},
};

constexpr const char* kTooFewParts = "Must split into at least 2 parts.";

bool IsInternalForm(const TParamList& params) {
  return params.Count() >= 4 && params.ValueAt<TBasePrimitive>(0) && params.ValueAt<TEdge>(1) &&
         params.ValueAt<TIntegerObject>(2) && params.ValueAt<TEdgeList>(3);
}

// Splits every selected edge of the object; the pieces, in selection order and
// each edge's pieces from its first end, become the selection.
void SplitSelectedEdges(TBasePrimitive& object, int count) {
  // Take the selection out first: each split frees its edge, and the pieces go
  // into a fresh selection, so the work ends after one pass.
  std::vector<TEdge*> edges(object.SelectedEdges.begin(), object.SelectedEdges.end());
  object.SelectedEdges.Clear();
  TEdgeList pieces(false, true);
  {
    // The split edges leave the mesh's edge list together, in one pass.
    TDeferredRemoval removal(object);
    for (TEdge* edge : edges) TEdgeSpitFunction::Execute(object, edge, &pieces, count);
  }
  for (TEdge* piece : pieces) object.SelectedEdges.AddNew(piece);
}

}  // namespace

TEdgeSplitter::TEdgeSplitter(std::uint8_t undoMode) : TPrimitiveTool(undoMode) {}

void TEdgeSplitter::Setup(const TParamList&) {}

bool TEdgeSplitter::CanExecute(const TParamList& params) {
  if (params.Count() == 0) return false;
  if (params.Count() == 1) {
    const TIntegerObject* count = params.ValueAt<TIntegerObject>(0);
    if (!count) throw EBrixaError("Invalid parameter type provided for edge splitter tool.");
    if (count->Value <= 1) throw EBrixaError(kTooFewParts);
    return true;
  }
  if (!IsInternalForm(params)) throw EBrixaError("Invalid parameter types provided for edge splitter tool.");
  if (params.ValueAt<TIntegerObject>(2)->Value <= 1) throw EBrixaError(kTooFewParts);
  return true;
}

void TEdgeSplitter::Execute(const TParamList& params) {
  if (params.Count() == 1) {
    const TIntegerObject* count = params.ValueAt<TIntegerObject>(0);
    if (!count || count->Value <= 1 || !TargetObjects) return;
    for (TBasePrimitive* object : *TargetObjects)
      if (object->HasGeometry && object->SelectedEdges.Count()) {
        SplitSelectedEdges(*object, count->Value);
        object->Update(true);
      }
    return;
  }
  if (!IsInternalForm(params)) return;
  TBasePrimitive& object = *params.ValueAt<TBasePrimitive>(0);
  TEdgeSpitFunction::Execute(object, params.ValueAt<TEdge>(1), params.ValueAt<TEdgeList>(3),
                             params.ValueAt<TIntegerObject>(2)->Value);
  object.Update(true);
}

std::span<const TParamDeclaration> TEdgeSplitter::Parameters() const { return kParameters; }

}  // namespace brixa
