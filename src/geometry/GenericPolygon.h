#pragma once
// Generic polygons: corner positions with per-layer texture coordinates and a
// plane, without connectivity. Constructive solid geometry works on these and
// converts them back into meshes.

#include <memory>
#include <string>
#include <vector>

#include "geometry/Mesh.h"

namespace brixa {

class TProgress;

// Newell normal of an outline (unit length; zero for an outline without area).
TPoint3D GenericNewellNormal(const std::vector<TPoint3D>& corners);

class TGenericVertex {
 public:
  TGenericVertex() = default;
  TGenericVertex(double x, double y, double z) : X(x), Y(y), Z(z) {}
  double X = 0, Y = 0, Z = 0;
  // One coordinate per material layer.
  TUVList UVs{true, false};

  std::unique_ptr<TGenericVertex> Clone() const;
  // Squared distance to the line a-b below 0.000001 and more than 0.001 from both ends.
  bool IsOnSegment(const TGenericVertex& a, const TGenericVertex& b) const;
  bool SamePosition(const TGenericVertex& v) const { return X == v.X && Y == v.Y && Z == v.Z; }
};

class TGenericVertexList : public TBrixaObjectList<TGenericVertex> {
 public:
  explicit TGenericVertexList(bool ownsObjects = true) : TBrixaObjectList<TGenericVertex>(ownsObjects, false) {}
  ~TGenericVertexList() override;
};

double PlaneDistance(const TGenericVertex& v, const TPlane& plane);
TVector3f GenericVertexToVector(const TGenericVertex& g);
// True when list holds a vertex at exactly v's position.
bool ContainsExactly(const TGenericVertexList& list, const TGenericVertex& v);

class TGenericPolygon {
 public:
  enum TClassification { Behind = 0, InFront = 1, Spanning = 2, Coplanar = 3 };

  explicit TGenericPolygon(bool ownsVertices = true) : Vertices(ownsVertices) {}
  TGenericVertexList Vertices;
  TPlane Plane;
  TMaterial* Material = nullptr;

  // Newell normal and D = -(corner 0 . N), stored in Plane.
  TPlane& ComputePlane();
  void Assign(const TGenericPolygon& source);
  std::unique_ptr<TGenericPolygon> Clone() const;
  // Copies material, corner positions (through single precision) and per-layer coordinates.
  void FromPolygon(const TPolygon& p);
  void Reverse();
  // 0 behind only, 1 in front only, 2 spanning, 3 coplanar (0.001 tolerance).
  int ClassifyAgainst(const TGenericPolygon& other) const;
  bool FacesSameWayAs(const TGenericPolygon& other) const;
};

class TGenericPolygonList : public TBrixaObjectList<TGenericPolygon> {
 public:
  explicit TGenericPolygonList(bool ownsObjects = true) : TBrixaObjectList<TGenericPolygon>(ownsObjects, false) {}
  ~TGenericPolygonList() override;
  // Name of the object the polygons came from.
  std::string Name;
};

class TGenericPolygonListList : public TBrixaObjectList<TGenericPolygonList> {
 public:
  explicit TGenericPolygonListList(bool ownsObjects = true) : TBrixaObjectList<TGenericPolygonList>(ownsObjects, false) {}
  ~TGenericPolygonListList() override;
};

// Splits every side that passes through corners of other polygons at those
// corners, so that neighbouring polygons share their corners. Returns a new
// owning list; the input is unchanged.
std::unique_ptr<TGenericPolygonList> FixTJunctions(const TGenericPolygonList& polygons, TProgress* progress);

}  // namespace brixa
