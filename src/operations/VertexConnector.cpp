/*
 * Connects vertices by splitting polygons between them. Internal calls choose their form by
 * parameter count. Two entries give an object and a vertex list, and three give an object, a
 * polygon list and a vertex list. Any other count connects the selected vertices of each editable
 * target object.
 */
#include "operations/VertexConnector.h"

#include "geometry/Primitives.h"
#include "operations/VertexFunctions.h"

namespace brixa {

namespace {

// Internal call forms only: the command runs without a list.
constexpr TParamDeclaration kParameters[] = {
    {"primitive", TParamKind::Object, false, "", "Object to connect in (internal calls)"},
    {"polygons", TParamKind::Object, false, "",
     "Polygons to connect in (internal calls; with two entries this is the vertex list)"},
    {"vertices", TParamKind::Object, false, "", "Vertices to connect (internal calls with three entries)"},
};

}  // namespace

TVertexConnector::TVertexConnector(std::uint8_t undoMode) : TPrimitiveTool(undoMode) {}

void TVertexConnector::Setup(const TParamList&) {
  Hint = "Connect vertices";
  Description = "Connect vertices";
}

void TVertexConnector::Execute(const TParamList& params) {
  if (params.Count() == 2 || params.Count() == 3) {
    TBasePrimitive* object = params.ValueAt<TBasePrimitive>(0);
    // A missing object ends an internal call without falling back to the selection.
    if (!object) return;
    if (params.Count() == 2) {
      if (const TVerticeList* vertices = params.ValueAt<TVerticeList>(1))
        TVertexConnectByVertexListFunction::Execute(*object, *vertices);
      // A two-entry call returns here even when the vertex list is missing.
      return;
    }
    const TPolygonList* polygons = params.ValueAt<TPolygonList>(1);
    const TVerticeList* vertices = params.ValueAt<TVerticeList>(2);
    // Both lists must be present; otherwise the call changes nothing.
    if (polygons && vertices) TVertexConnectByPolygonsAndVerticesFunction::Execute(*object, *polygons, *vertices);
    return;
  }
  if (!TargetObjects) return;
  for (TBasePrimitive* object : *TargetObjects)
    if (object->HasGeometry) TVertexConnectByVertexListFunction::Execute(*object, object->SelectedVertices);
}

std::span<const TParamDeclaration> TVertexConnector::Parameters() const { return kParameters; }

}  // namespace brixa
