/*
 * Inserts a vertex where a pick ray meets an edge. Setup picks the nearest polygon hit across the
 * target objects and finds the nearest edge line of that polygon to the hit point. It then
 * projects the hit onto that edge. A projection within 5 units of an edge end on every axis reuses
 * that end; otherwise a new vertex is added and the edge is split at it. With autoConnect the
 * vertex joins the object's selection, and once two are selected they are connected and the
 * selection restarts from the newest. Execute does nothing.
 */
#include "operations/VertexInserter.h"

#include <cmath>

#include "geometry/Primitives.h"
#include "operations/VertexFunctions.h"

namespace brixa {

namespace {

constexpr TParamDeclaration kParameters[] = {
    {"ray", TParamKind::Ray, true, "", "Pick ray through the pointer"},
    {"autoConnect", TParamKind::Boolean, true, "false", "Join each inserted vertex to the previous one by an edge"},
};

struct TPoint {
  double x, y, z;
};
TPoint operator-(const TPoint& a, const TPoint& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
TPoint operator+(const TPoint& a, const TPoint& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
TPoint operator*(const TPoint& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(const TPoint& a, const TPoint& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
TPoint Of(const TVertice& v) { return {v.X, v.Y, v.Z}; }
bool Within5(const TPoint& a, const TPoint& b) {
  return std::abs(a.x - b.x) < 5 && std::abs(a.y - b.y) < 5 && std::abs(a.z - b.z) < 5;
}

// Parameter of the projection of q onto the line p-r (0 at p, 1 at r).
double ProjectionParameter(const TPoint& p, const TPoint& r, const TPoint& q) {
  const TPoint pr = p - r;
  const double length2 = Dot(pr, pr);
  // A zero-length edge gives 0, so the projection lands on p instead of dividing by zero.
  return length2 == 0 ? 0 : Dot(p - q, pr) / length2;
}

}  // namespace

TVertexInserter::TVertexInserter(std::uint8_t undoMode) : TPrimitiveTool(undoMode) {}

void TVertexInserter::Setup(const TParamList& params) {
  Hint = "Insert vertex";
  Description = "Insert a vertex by clicking on an edge in a 3D view.";
  // Both entries must be present, and without a target list there is nothing to pick from.
  if (params.Count() != 2 || !TargetObjects) return;
  const TRayObject* rayObject = params.ValueAt<TRayObject>(0);
  const TBooleanObject* connect = params.ValueAt<TBooleanObject>(1);
  if (!rayObject) return;
  const TRay& ray = rayObject->Value;

  TBasePrimitive* object = nullptr;
  TPolygon* polygon = nullptr;
  float distance = 0;
  for (TBasePrimitive* candidate : *TargetObjects) {
    float t = 0;
    TPolygon* hit = nullptr;
    if (!candidate->HasGeometry || !candidate->PickPolygon(ray, t, hit)) continue;
    // The first hit is always kept; later hits replace it only when strictly nearer along the ray,
    // so ties keep the earlier object.
    if (!object || t < distance) {
      object = candidate;
      polygon = hit;
      distance = t;
    }
  }
  if (!object) return;

  // The hit point is the ray origin plus the direction scaled by the nearest hit's ray parameter.
  TPoint q = TPoint{ray.Origin.x, ray.Origin.y, ray.Origin.z} +
             TPoint{ray.Direction.x, ray.Direction.y, ray.Direction.z} * distance;
  // The nearest edge line within 8 units; only an edge whose projection falls
  // inside it can be taken, but any nearer line narrows the search.
  double threshold = 8;
  TEdge* edge = nullptr;
  for (TEdge* e : polygon->Edges) {
    const TPoint p = Of(*e->V1), r = Of(*e->V2);
    const double t = ProjectionParameter(p, r, q);
    const TPoint foot = p + (r - p) * t;
    const TPoint gap = q - foot;
    const double d = std::sqrt(Dot(gap, gap));
    if (d > threshold) continue;
    threshold = d;
    const double length = std::sqrt(Dot(r - p, r - p));
    // Only projections more than 0.001 units from both ends, measured along the edge, qualify; on
    // a 10-unit edge, t must lie between 0.0001 and 0.9999.
    if (t * length > 0.001 && (1 - t) * length > 0.001) edge = e;
  }
  if (!edge) return;
  const TPoint p = Of(*edge->V1), r = Of(*edge->V2);
  // The hit is moved onto the chosen edge line, so a new vertex lies exactly on the edge.
  q = p + (r - p) * ProjectionParameter(p, r, q);

  TVertice* vertex;
  // V1 is checked first, so when both ends lie within 5 units on every axis, V1 is reused.
  if (Within5(q, p)) {
    vertex = edge->V1;
  } else if (Within5(q, r)) {
    vertex = edge->V2;
  } else {
    vertex = new TVertice(q.x, q.y, q.z);
    object->AddVertex(vertex);
    TEdge* first;
    TEdge* second;
    // The two edges SplitEdge hands back are not used here.
    object->SplitEdge(edge, vertex, first, second);
  }
  if (connect && connect->Value) {
    object->SelectedVertices.Add(vertex);
    // The connect walk joins two vertices; afterwards only the newest stays selected, so the next
    // click connects from it.
    if (object->SelectedVertices.Count() == 2) {
      TVertexConnectByVertexListFunction::Execute(*object, object->SelectedVertices);
      object->SelectedVertices.Clear();
      object->SelectedVertices.Add(vertex);
    }
  }
  // The object is updated whether a vertex was added or an existing end was reused.
  object->Update(true);
}

void TVertexInserter::Execute(const TParamList&) {}

std::span<const TParamDeclaration> TVertexInserter::Parameters() const { return kParameters; }

}  // namespace brixa
