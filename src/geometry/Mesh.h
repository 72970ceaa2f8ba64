#pragma once
// Mesh elements: vertices, edges and polygons shared inside one scene object
// and cross-referenced in both directions, the lists that hold them, per-polygon
// texture coordinates by material layer, and planes.
//
// The owning object (TPrimitive) keeps these invariants:
//  1. every corner of a polygon is in the owner's vertex list; no polygon lists a vertex twice;
//  2. a polygon of n >= 3 corners has one edge per consecutive pair (closing pair included),
//     side i joining corner i and corner i+1, shared by every polygon with that pair;
//     the edge lists the polygon and the polygon lists the edge;
//  3. a vertex's Edges are exactly the edges ending at it; at most one edge joins two vertices;
//  4. an edge losing its last polygon is deleted; a vertex losing its last edge is freed;
//  5. every texture-coordinate layer of a polygon has one coordinate per corner.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "geometry/ObjectList.h"
#include "geometry/Types.h"

namespace brixa {

class TVertice;
class TEdge;
class TPolygon;
class TUVCoord;
class TMaterial;

// Viewport rectangle as the graphics library reports it: left, top, width, height.
using TViewportRect = std::array<int, 4>;

class TEdgeList : public TBrixaObjectList<TEdge> {
 public:
  explicit TEdgeList(bool ownsObjects = false, bool unique = true) : TBrixaObjectList<TEdge>(ownsObjects, unique) {}
  ~TEdgeList() override;
};

class TPolygonList : public TBrixaObjectList<TPolygon> {
 public:
  explicit TPolygonList(bool ownsObjects = false, bool unique = true) : TBrixaObjectList<TPolygon>(ownsObjects, unique) {}
  ~TPolygonList() override;
};

class TUVCoord {
 public:
  TUVCoord() = default;
  TUVCoord(double u, double v) : U(u), V(v) {}
  double U = 0;
  double V = 0;
  bool Selected = false;

  std::unique_ptr<TUVCoord> Clone() const { return std::make_unique<TUVCoord>(*this); }
  void Offset(const TPoint2f& p) {
    U += p.x;
    V += p.y;
  }
};

// A list of texture coordinates; layer lists created by a polygon own them.
class TUVList : public TBrixaObjectList<TUVCoord> {
 public:
  explicit TUVList(bool ownsObjects = true, bool unique = false) : TBrixaObjectList<TUVCoord>(ownsObjects, unique) {}
  ~TUVList() override;

  // Deep copy of src's coordinates (this list must own its items).
  void Assign(const TUVList& src);
  std::unique_ptr<TUVList> Clone() const;
  // Mean U and V; (0, 0) for an empty list.
  TPoint2f Average() const;
  TUVCoord* AddUV(double u, double v);
  TUVCoord* InsertUV(int index, double u, double v);
  // False when index is out of range.
  bool DeleteUV(int index);
};

class TVertice {
 public:
  TVertice() = default;
  TVertice(double x, double y, double z) : X(x), Y(y), Z(z) {}
  ~TVertice();
  TVertice(const TVertice&) = delete;
  TVertice& operator=(const TVertice&) = delete;

  static constexpr double Undefined = 9999999;

  // Every edge that ends at this vertex (not owning, unique).
  TEdgeList Edges;
  std::string Tag;
  // Vertex colour, red in the low byte, alpha in the high byte; -1 is no colour.
  std::int32_t Color = -1;
  TVector4f ColorRGBA{1, 1, 1, 1};
  // Skeleton joint moving this vertex, -1 for none.
  std::int32_t JointID = -1;
  double X = 0, Y = 0, Z = 0;
  // Rest-pose position, meaningful while JointID != -1.
  double BaseX = 0, BaseY = 0, BaseZ = 0;
  // Working number for whole-mesh operations (copying, saving): set and read
  // only inside the one operation that numbers the vertices.
  mutable int WorkIndex = -1;

  // Copies position, colour and joint identifier (not tag, base position or edges).
  void Assign(const TVertice& other);
  std::unique_ptr<TVertice> Clone() const;

  void SetXYZ(double x, double y, double z) {
    X = x;
    Y = y;
    Z = z;
  }
  void Zero() { SetXYZ(0, 0, 0); }
  void SetUndefined() { SetXYZ(Undefined, Undefined, Undefined); }
  bool IsUndefined() const { return X == Undefined && Y == Undefined && Z == Undefined; }
  void SetColor(std::int32_t color);

  void AddVertex(const TVertice& v);
  void SubtractVertex(const TVertice& v);
  std::unique_ptr<TVertice> Negated() const;
  // In place; a zero vector is left unchanged.
  void Normalize();
  double Length() const;
  // Nothing happens when n = 0.
  void DivideBy(int n);
  void MultiplyBy(int n, bool skipZero);
  void Scale(bool skipZero, double f);
  void RoundToInteger();
  void RoundToHundredths();
  // Snaps to multiples of step; under an axis restriction only that coordinate.
  void SnapToGrid(int step);
  // Keeps only the coordinate of the restricted axis (unchanged without restriction).
  void RestrictToAxis();
  bool SameAs(const TVertice& v, double tolerance = 0.001) const;
  double DistanceToLine(const TVertice& a, const TVertice& b) const;
  bool IsBetween(const TVertice& a, const TVertice& b) const;
  bool IsOnSegment(const TVertice& a, const TVertice& b) const;
  TPoint2D ProjectToScreen(const TMatrix4f& modelView, const TMatrix4f& projection, const TViewportRect& viewport) const;

  TPoint3D Position() const { return {X, Y, Z}; }
  void SetPosition(const TPoint3D& p) { SetXYZ(p.x, p.y, p.z); }
};

class TVerticeList : public TBrixaObjectList<TVertice> {
 public:
  explicit TVerticeList(bool ownsObjects = true, bool unique = false);
  ~TVerticeList() override;

  // Average of all vertices, written into the list's own centre vertex; (0,0,0) when empty.
  TVertice* Center();
  // Cyclic neighbours in list order; nullptr when v is absent.
  TVertice* NextOf(const TVertice* v) const;
  TVertice* PreviousOf(const TVertice* v) const;
  void GetPolygons(TPolygonList& out, const TPolygonList* filter = nullptr) const;
  void GetEdges(TEdgeList& out, const TEdgeList* filter = nullptr) const;
  // Index of the first vertex within 0.001 of v on every axis, or -1.
  int IndexOfPosition(const TVertice& v) const;
  // The vertex already at v's position (freeing v when freeDuplicate is set), or v appended.
  TVertice* AddUnique(TVertice* v, bool freeDuplicate);
  // New non-owning, non-unique list of the same vertices.
  std::unique_ptr<TVerticeList> Copy() const;
  // Position look-ups index the vertices by position. Call this after moving
  // vertices of a list that is still used for look-ups.
  void PositionsChanged() const;

 private:
  class TPositionIndex;
  mutable std::unique_ptr<TPositionIndex> FPositions;
  std::unique_ptr<TVertice> FCenter;
};

class TEdge {
 public:
  TEdge(TVertice* v1 = nullptr, TVertice* v2 = nullptr) : V1(v1), V2(v2) {}
  ~TEdge();
  TEdge(const TEdge&) = delete;
  TEdge& operator=(const TEdge&) = delete;

  TVertice* V1;
  TVertice* V2;
  // Every polygon with this edge as a side (not owning, unique).
  TPolygonList Polygons;

  // The average of V1 and V2 (cached in MiddlePoint).
  TVertice* Middle();
  // Normalized V1 - V2 (cached in DirectionVector).
  TVertice* Direction();
  double Length() const;
  bool HasVertex(const TVertice* v) const { return V1 == v || V2 == v; }
  TVertice* OtherVertex(const TVertice* v) const;
  static TVertice* SharedVertex(const TEdge* e1, const TEdge* e2);
  void GetPolygons(TPolygonList& out, const TPolygonList* filter = nullptr) const;
  // The edges of both ends other than this one.
  void GetNeighbourEdges(TEdgeList& out) const;
  void SnapToGrid(int step);
  // Appends the edges of the loop through this edge, walking from V1 (or V2).
  void WalkLoop(TEdgeList& out, bool fromV1);
  // Appends the edges of the ring across quadrilaterals, starting on one side.
  void WalkRing(TEdgeList& list, int side, TPolygon* from = nullptr);

  TVertice* MiddlePoint() const { return FMiddle.get(); }
  TVertice* DirectionVector() const { return FDirection.get(); }

 private:
  std::unique_ptr<TVertice> FMiddle;
  std::unique_ptr<TVertice> FDirection;
};

// A plane Normal.X + D = 0.
class TPlane {
 public:
  TPlane();
  TPlane(const TVertice& point, const TVertice& normal);
  ~TPlane();
  std::unique_ptr<TVertice> Normal;
  double D = 0;
};

class TPolygon {
 public:
  TPolygon();
  ~TPolygon();
  TPolygon(const TPolygon&) = delete;
  TPolygon& operator=(const TPolygon&) = delete;

  // The material (not owned); decides how many texture-coordinate layers the polygon keeps.
  TMaterial* Material = nullptr;
  // Corners in order (not owning, unique); their order defines the facing.
  TVerticeList Vertices;
  // Layer-0 coordinates under the UV-editor pointer (not owning).
  TUVList PickedUVs;
  // One list per material layer; entry i of a layer belongs to corner i.
  TBrixaObjectList<TUVList> UVLayers;
  // Sides (not owning, unique): side i joins corner i and corner i+1.
  TEdgeList Edges;
  bool UseLightmap = true;
  // One smoothed normal per corner, filled by the owner's ComputeSmoothNormals.
  TBrixaObjectList<TVertice> CornerNormals;
  std::string Tag;

  int VertexCount() const { return Vertices.Count(); }
  int PickedUVCount() const { return PickedUVs.Count(); }
  bool HasUVs() const { return UVLayers.Count() > 0; }
  bool HasUniformCornerNormals() const;

  // Newell normal, cached in NormalVector (owned by the polygon).
  TVertice* Normal();
  TPoint3D NormalValue() const;
  double PlaneD();
  int DominantAxis();
  // Average of the corners (cached).
  TVertice* Center();
  // Centre of the corners' axis-aligned box (cached; unchanged without corners).
  TVertice* BoundsCenter();
  TVertice* NormalVector() const { return FNormal.get(); }

  // Layer i, creating missing layers up to i as copies of the layer before.
  TUVList* UVLayer(int i);
  // Stores list as layer i (taking ownership), replacing an existing layer.
  void SetUVLayer(int i, std::unique_ptr<TUVList> list);
  void GenerateUV(bool normalize);
  void SyncUVLayers();
  void CopyUVFrom(const TPolygon& source, int index);
  void AddInterpolatedUV(const TVertice& p);
  void InsertInterpolatedUV(int index, const TVertice& p);
  void DeleteUVAt(int index);
  // Reverses the corners, the sides and every layer.
  void Flip();

  bool IsCoplanarWith(TPolygon& other);
  bool HasSameNormal(TPolygon& other);
  bool IsFrontFacingFrom(const TVertice& p);
  bool ContainsPoint(const TVertice& p, bool projected, double tolerance);
  bool ContainsUV(const TPoint2f& point);
  bool RayHit(const TRay& ray, float& t);
  TPoint2DArray ProjectToScreen(const TMatrix4f& modelView, const TMatrix4f& projection,
                                const TViewportRect& viewport) const;
  void GetNeighbours(TPolygonList& out, const TPolygonList* filter, bool coplanarOnly);

 private:
  // The texture coordinate of a new corner at p, interpolated in every layer.
  std::vector<TPoint2D> InterpolatedUVs(const TVertice& p) const;

  std::unique_ptr<TVertice> FNormal;
  std::unique_ptr<TVertice> FCenter;
  std::unique_ptr<TVertice> FBoundsCenter;
};

// --- Double-precision helpers on vertices -------------------------------------

double VerticeLength(const TVertice& v);
// v / length; a zero length counts as 0.001.
std::unique_ptr<TVertice> VerticeNormalized(const TVertice& v);
std::unique_ptr<TVertice> VerticeSub(const TVertice& a, const TVertice& b);
std::unique_ptr<TVertice> VerticeAdd(const TVertice& a, const TVertice& b);
std::unique_ptr<TVertice> VerticeScaled(const TVertice& v, double s);
double VerticeDot(const TVertice& a, const TVertice& b);
double VerticeNegDot(const TVertice& a, const TVertice& b);
std::unique_ptr<TVertice> VerticeCross(const TVertice& a, const TVertice& b);
// Angle in degrees between a and b, normalizing both in place.
double VerticeAngle(TVertice& a, TVertice& b);
// Normalized (b - a) x (b - c).
std::unique_ptr<TVertice> TriangleNormal(const TVertice& a, const TVertice& b, const TVertice& c);
double PlaneDistance(const TVertice& v, const TPlane& plane);
TVector3f VerticeToVector(const TVertice& v);
std::unique_ptr<TVertice> VectorToVertice(const TVector3f& a);
TVector4f VerticeToVector4(const TVertice& v, float w);
TPoint2f UVToPoint(const TUVCoord& uv);
// v rotated by whole degrees: about Y (XZ plane), then X (YZ plane), then Z (XY plane).
std::unique_ptr<TVertice> RotateVertice(const TVertice& v, int ax, int ay, int az);

// --- Vertex neighbourhoods ---------------------------------------------------

std::unique_ptr<TVertice> Lerp(const TVertice& a, const TVertice& b, double t);
// Mean of the normals of the polygons around v, normalized; (0,0,0) without polygons.
std::unique_ptr<TVertice> VertexNormal(const TVertice& v);
void GetNeighbours(const TVertice& v, TVerticeList& out, const TVerticeList* filter = nullptr);
void GetPolygons(const TVertice& v, TPolygonList& out, const TPolygonList* filter = nullptr);
// v's edges in walking order around v; empty when the neighbourhood is not a fan.
void GetOrderedEdges(const TVertice& v, TEdgeList& out, bool closedOnly);
int CountEdgesWith(const TVertice& v, const TEdgeList& edges);

// --- Edge lists ---------------------------------------------------------------

// Registers e with both its vertices and appends it.
void AddEdge(TEdgeList& list, TEdge* e);
void GetPolygonsOfEdges(const TEdgeList& edges, TPolygonList& out);
void GetVerticesOfEdges(const TEdgeList& edges, TVerticeList& out);
// A simple open path: connected, every vertex on at most two edges, vertices = edges + 1.
bool IsOpenChain(const TEdgeList& edges);
void GetChainEnds(const TEdgeList& edges, TVerticeList& out);
bool ListHasVertex(const TEdgeList& edges, const TVertice* v);
std::unique_ptr<TEdgeList> CopyEdgeList(const TEdgeList& edges);

// --- Sort comparators (-1, 0, 1): along X descending, along Y and Z ascending ---

int CompareVerticesX(const TVertice* a, const TVertice* b);
int CompareVerticesY(const TVertice* a, const TVertice* b);
int CompareVerticesZ(const TVertice* a, const TVertice* b);
int CompareEdgesX(TEdge* a, TEdge* b);
int CompareEdgesY(TEdge* a, TEdge* b);
int CompareEdgesZ(TEdge* a, TEdge* b);
int ComparePolygonsX(TPolygon* a, TPolygon* b);
int ComparePolygonsY(TPolygon* a, TPolygon* b);
int ComparePolygonsZ(TPolygon* a, TPolygon* b);

}  // namespace brixa
