#pragma once
// The "Vertex magnet" tool (code 0): a drag that pulls the selected vertex of
// each object and the vertices reached from it along edges within a range,
// weighted by their distance (falloff types 0 hill, 1 smooth, 2 sharp, 3 linear).
//
// Setup reads "magnetRange"; every drag step reads "magnetType" and "delta"
// (positions move by -weight * delta). Objects without a selected vertex are
// left alone; an object with several makes the whole drag do nothing (an
// information box says so).

#include <cstdint>
#include <vector>

#include "editing/PrimitiveTool.h"

namespace brixa {

class TBasePrimitive;
class TVertice;

class TVertexMagnet : public TPrimitiveTool {
 public:
  explicit TVertexMagnet(std::uint8_t undoMode);

  void Setup(const TParamList& params) override;
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;

  // A vertex the drag moves, its object and its distance from the origin
  // vertex in percent of the range.
  struct TAffected {
    TBasePrimitive* Object;
    TVertice* Vertex;
    int Percentage;
  };
  const std::vector<TAffected>& Affected() const { return FAffected; }
  // Set when some object had several selected vertices: the drag does nothing.
  bool Unsupported() const { return FUnsupported; }

 private:
  std::vector<TAffected> FAffected;
  bool FUnsupported = false;
};

}  // namespace brixa
