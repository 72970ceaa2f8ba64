/*
 * Removes the selected vertices of each target object through TVertexRemoveFunction. An object
 * whose last polygon this removal took leaves the scene; any other object has its selection
 * cleared and is updated. Any standard exception is rethrown as an EBrixaError carrying the method
 * name as a prefix.
 */
#include "operations/VertexRemover.h"

#include <exception>
#include <string>
#include <vector>

#include "geometry/Errors.h"
#include "geometry/Primitives.h"
#include "operations/VertexFunctions.h"

namespace brixa {

TVertexRemover::TVertexRemover(std::uint8_t undoMode) : TPrimitiveTool(undoMode) {}

void TVertexRemover::Setup(const TParamList&) {
  Hint = "Remove vertex";
  Description = "Removes vertices from primitives";
}

void TVertexRemover::Execute(const TParamList&) {
  try {
    if (!TargetObjects) return;
    // The loop runs over a snapshot of the targets taken before any object leaves the scene.
    const std::vector<TBasePrimitive*> objects(TargetObjects->begin(), TargetObjects->end());
    for (TBasePrimitive* object : objects) {
      const bool hadPolygons = object->Polygons.Count() > 0;
      TVertexRemoveFunction::Execute(*object);
      // Only an object this removal emptied goes; paths and empty objects stay.
      if (hadPolygons && object->Polygons.Count() == 0) {
        RemoveFromScene(object);
        continue;
      }
      object->SelectedVertices.Clear();
      object->Update(true);
    }
  } catch (const std::exception& e) {
    throw EBrixaError(std::string("TVertexRemover.Execute: ") + e.what());
  }
}

std::span<const TParamDeclaration> TVertexRemover::Parameters() const { return {}; }

}  // namespace brixa
