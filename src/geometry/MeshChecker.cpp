/*
 * Checks one TBasePrimitive's vertex, edge and polygon lists against the invariants in Mesh.h and
 * reports each breach as a readable message; an empty result means every check passed. CheckMesh
 * first turns the three lists into pointer sets. It then walks polygons, edges, vertices and
 * finally the selection and highlight lists, testing the cross-references in both directions.
 * MeasureMesh counts the elements, decides from the edges whether the surface is closed and
 * consistently wound, and sums polygon area and signed volume. Neither function changes the mesh.
 */
#include "geometry/MeshChecker.h"

#include <cmath>
#include <sstream>
#include <unordered_set>

#include "geometry/Primitives.h"

namespace brixa {

namespace {

// Builds a label such as "polygon 3" to prefix the messages about one element; the number is the
// element's position in the owner's list.
std::string Describe(const char* what, int index) {
  std::ostringstream text;
  text << what << ' ' << index;
  return text.str();
}

}  // namespace

std::vector<std::string> CheckMesh(const TBasePrimitive& object) {
  std::vector<std::string> problems;
  auto fail = [&](const std::string& text) { problems.push_back(text); };
  // The sets give constant-time membership tests for every reference below. Because a set drops
  // repeats, a set smaller than its list's Count reveals a duplicate entry.
  const std::unordered_set<const TVertice*> vertices(object.Vertices.begin(), object.Vertices.end());
  const std::unordered_set<const TEdge*> edges(object.Edges.begin(), object.Edges.end());
  const std::unordered_set<const TPolygon*> polygons(object.Polygons.begin(), object.Polygons.end());
  if (static_cast<int>(vertices.size()) != object.Vertices.Count()) fail("the vertex list holds a vertex twice");
  if (static_cast<int>(edges.size()) != object.Edges.Count()) fail("the edge list holds an edge twice");
  if (static_cast<int>(polygons.size()) != object.Polygons.Count()) fail("the polygon list holds a polygon twice");

  for (int pi = 0; pi < object.Polygons.Count(); ++pi) {
    const TPolygon* p = object.Polygons[pi];
    const std::string name = Describe("polygon", pi);
    const int n = p->Vertices.Count();
    std::unordered_set<const TVertice*> corners;
    // Each foreign corner and each extra occurrence of a corner gives its own message, so one
    // polygon can add several.
    for (const TVertice* v : p->Vertices) {
      if (!vertices.count(v)) fail(name + ": a corner is not in the vertex list");
      if (!corners.insert(v).second) fail(name + ": a corner appears twice");
    }
    if (n < 3) fail(name + ": fewer than three corners");
    if (n >= 3) {
      if (p->Edges.Count() != n) fail(name + ": " + std::to_string(p->Edges.Count()) + " sides for " + std::to_string(n) + " corners");
      // Only the first min(n, side count) sides are compared, so a side list of the wrong length
      // is reported once above without indexing past either list.
      for (int i = 0; i < n && i < p->Edges.Count(); ++i) {
        const TEdge* e = p->Edges[i];
        const TVertice* a = p->Vertices[i];
        const TVertice* b = p->Vertices[(i + 1) % n];
        // A side missing from the mesh is reported and not examined further.
        if (!edges.count(e)) {
          fail(name + ": side " + std::to_string(i) + " is not in the edge list");
          continue;
        }
        // Either direction is accepted here; winding is judged only by MeasureMesh.
        if (!((e->V1 == a && e->V2 == b) || (e->V1 == b && e->V2 == a)))
          fail(name + ": side " + std::to_string(i) + " does not join corners " + std::to_string(i) + " and " +
               std::to_string((i + 1) % n));
        if (!e->Polygons.Contains(p)) fail(name + ": side " + std::to_string(i) + " does not list the polygon");
      }
    }
    // Layers are checked even for polygons with fewer than three corners.
    for (int k = 0; k < p->UVLayers.Count(); ++k)
      if (p->UVLayers[k]->Count() != n)
        fail(name + ": layer " + std::to_string(k) + " has " + std::to_string(p->UVLayers[k]->Count()) +
             " coordinates for " + std::to_string(n) + " corners");
  }

  std::unordered_set<std::string> pairs;
  for (int ei = 0; ei < object.Edges.Count(); ++ei) {
    const TEdge* e = object.Edges[ei];
    const std::string name = Describe("edge", ei);
    // An edge with an unknown end is skipped, so the checks below read the edge lists only of
    // vertices that are in the mesh.
    if (!vertices.count(e->V1) || !vertices.count(e->V2)) {
      fail(name + ": an end is not in the vertex list");
      continue;
    }
    if (e->V1 == e->V2) fail(name + ": both ends are the same vertex");
    if (!e->V1->Edges.Contains(e) || !e->V2->Edges.Contains(e)) fail(name + ": an end does not list the edge");
    if (e->Polygons.Count() == 0) fail(name + ": no polygon uses it");
    // The else branch reads a polygon's side list only after that polygon is known to be in the
    // mesh.
    for (const TPolygon* p : e->Polygons)
      if (!polygons.count(p)) fail(name + ": lists a polygon that is not in the mesh");
      else if (!p->Edges.Contains(e)) fail(name + ": lists a polygon that does not have it as a side");
    // The key orders the two end pointers, so edges stored as (A, B) and (B, A) produce the same
    // text and the second is reported.
    const TVertice* lo = std::min(e->V1, e->V2);
    const TVertice* hi = std::max(e->V1, e->V2);
    std::ostringstream key;
    key << static_cast<const void*>(lo) << ':' << static_cast<const void*>(hi);
    if (!pairs.insert(key.str()).second) fail(name + ": a second edge between the same vertices");
  }

  for (int vi = 0; vi < object.Vertices.Count(); ++vi) {
    const TVertice* v = object.Vertices[vi];
    const std::string name = Describe("vertex", vi);
    // A vertex without edges breaks the rule that a vertex is freed along with its last edge.
    if (v->Edges.Count() == 0) fail(name + ": has no edges");
    for (const TEdge* e : v->Edges)
      if (!edges.count(e)) fail(name + ": lists an edge that is not in the mesh");
      else if (!e->HasVertex(v)) fail(name + ": lists an edge that does not end at it");
  }

  // Selections and highlights are only checked for membership, and these messages carry no index.
  for (const TVertice* v : object.SelectedVertices)
    if (!vertices.count(v)) fail("a selected vertex is not in the mesh");
  for (const TVertice* v : object.HighlightedVertices)
    if (!vertices.count(v)) fail("a highlighted vertex is not in the mesh");
  for (const TEdge* e : object.SelectedEdges)
    if (!edges.count(e)) fail("a selected edge is not in the mesh");
  for (const TEdge* e : object.HighlightedEdges)
    if (!edges.count(e)) fail("a highlighted edge is not in the mesh");
  for (const TPolygon* p : object.SelectedPolygons)
    if (!polygons.count(p)) fail("a selected polygon is not in the mesh");
  for (const TPolygon* p : object.HighlightedPolygons)
    if (!polygons.count(p)) fail("a highlighted polygon is not in the mesh");
  return problems;
}

TMeshMeasures MeasureMesh(const TBasePrimitive& object) {
  TMeshMeasures m;
  m.Vertices = object.Vertices.Count();
  m.Edges = object.Edges.Count();
  m.Polygons = object.Polygons.Count();
  // An empty mesh is never closed. Any edge without exactly two polygons clears the flag and takes
  // no part in the winding test.
  m.Closed = m.Edges > 0;
  m.ConsistentlyWound = true;
  for (const TEdge* e : object.Edges) {
    if (e->Polygons.Count() != 2) {
      m.Closed = false;
      continue;
    }
    // Each of the two polygons walks the edge; they must walk it in opposite directions.
    int forward = 0;
    for (const TPolygon* p : e->Polygons) {
      const int n = p->Vertices.Count();
      const int i = p->Vertices.IndexOf(e->V1);
      // Example: triangles (A, B, C) and (A, C, D) share the edge V1 = A, V2 = C. The first
      // follows A with B and the second follows A with C, so forward = 1 and the pair is
      // consistent.
      if (i >= 0 && p->Vertices[(i + 1) % n] == e->V2) ++forward;
    }
    if (forward != 1) m.ConsistentlyWound = false;
  }
  for (const TPolygon* p : object.Polygons) {
    const int n = p->Vertices.Count();
    // Polygons with fewer than three corners add neither area nor volume.
    if (n < 3) continue;
    // Fan triangles from corner 0. Corners run clockwise seen from outside, so
    // each triangle's volume term is negated to make outward meshes positive.
    const TVertice* a = p->Vertices[0];
    double ax = 0, ay = 0, az = 0;
    for (int i = 1; i + 1 < n; ++i) {
      const TVertice* b = p->Vertices[i];
      const TVertice* c = p->Vertices[i + 1];
      const double cx = (b->Y - a->Y) * (c->Z - a->Z) - (b->Z - a->Z) * (c->Y - a->Y);
      const double cy = (b->Z - a->Z) * (c->X - a->X) - (b->X - a->X) * (c->Z - a->Z);
      const double cz = (b->X - a->X) * (c->Y - a->Y) - (b->Y - a->Y) * (c->X - a->X);
      ax += cx, ay += cy, az += cz;
      // Each term is the signed volume of the tetrahedron from the origin to a, b and c. Over a
      // closed surface the sum does not depend on the origin, so it is meaningful only when Closed
      // is true.
      m.SignedVolume -= (a->X * (b->Y * c->Z - b->Z * c->Y) - a->Y * (b->X * c->Z - b->Z * c->X) +
                         a->Z * (b->X * c->Y - b->Y * c->X)) / 6.0;
    }
    // Summing the fan's cross products before taking the length gives the polygon's area when it
    // is planar. Example: the unit square (0,0,0), (1,0,0), (1,1,0), (0,1,0) gives cz = 1 twice,
    // so the area is 2 / 2 = 1.
    m.Area += std::sqrt(ax * ax + ay * ay + az * az) / 2;
  }
  return m;
}

}  // namespace brixa
