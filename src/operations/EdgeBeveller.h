#pragma once
// The edge bevel tool (code 16), a drag tool.
//
// Setup replaces every selected edge by a strip polygon: each end v of the edge
// is cut back along every other edge g at v to a new vertex w one unit from v,
// the polygons around v are rebuilt over these w (with the bevel material),
// vertices with four or more edges get a corner polygon over their w, and the
// strip's two long sides become the selected edges. Every Execute then slides
// each w along its edge by -"numberOfUnits" (positive narrows the bevel,
// negative widens it, 0 moves nothing).
//
// Setup reads position 0, the tolerance for the facing test ("epsilon"), and
// position 1, the material ("selectedMaterial").
//
// CanExecute refuses silently when two selected edges of an object share an end
// vertex, and refuses with an error text when a selected edge of an editable
// object is not shared by exactly two polygons (a strip needs a polygon on each
// side).

#include <cstdint>
#include <vector>

#include "editing/PrimitiveTool.h"

namespace brixa {

class TEdgeBeveller : public TPrimitiveTool {
 public:
  // One cut: the unselected edge Edge at the end Vertex of a selected edge, the
  // new vertex NewVertex on it and the unit direction from Vertex towards the
  // edge's far end. Edge and Vertex are gone once Setup has rebuilt the mesh
  // (they are reset to nullptr then); NewVertex and the direction stay valid
  // while the mesh Setup built is current.
  struct TVertexInfo {
    TEdge* Edge = nullptr;
    TVertice* Vertex = nullptr;
    TVertice* NewVertex = nullptr;
    double DirectionX = 0, DirectionY = 0, DirectionZ = 0;
  };

  static constexpr const char* kNotBetweenTwoPolygons =
      "Only edges shared by exactly two polygons can be bevelled.";

  explicit TEdgeBeveller(std::uint8_t undoMode);

  void Setup(const TParamList& params) override;
  void Execute(const TParamList& params) override;
  bool CanExecute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;

  const std::vector<TVertexInfo>& Records() const { return FRecords; }

 private:
  void BevelObject(TBasePrimitive& object, double epsilon, TMaterial* material);

  std::vector<TVertexInfo> FRecords;
  std::vector<TBasePrimitive*> FObjects;
};

}  // namespace brixa
