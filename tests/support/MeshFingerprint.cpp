/*
 * Builds the text fingerprints. Vertices are numbered in list order, and polygon corners and
 * selected edges refer to vertices by that number, so two objects with equal vertices listed in a
 * different order give different texts. SceneFingerprint sorts the objects by ID and appends each
 * object's MeshFingerprint under a header line with its name and kind.
 */
#include "support/MeshFingerprint.h"

#include <algorithm>
#include <cstdio>
#include <vector>
#include <unordered_map>

#include "formats/Materials.h"
#include "geometry/PrimitiveList.h"
#include "geometry/Primitives.h"

namespace brixa::testing {

namespace {

// Six significant digits hide rounding noise that no edit cares about.
std::string Number(double value) {
  char text[32];
  // value == 0 also holds for -0.0, which then prints as 0 instead of -0, so a sign flip on zero
  // never shows as a difference.
  std::snprintf(text, sizeof text, "%.6g", value == 0 ? 0.0 : value);
  return text;
}

}  // namespace

std::string MeshFingerprint(const TBasePrimitive& object) {
  std::unordered_map<const TVertice*, int> vertexIndex;
  std::string out;
  out += "vertices " + std::to_string(object.Vertices.Count()) + "\n";
  int i = 0;
  for (TVertice* v : object.Vertices) {
    vertexIndex[v] = i;
    out += "  v" + std::to_string(i++) + " " + Number(v->X) + " " + Number(v->Y) + " " + Number(v->Z) + "\n";
  }
  auto indexOf = [&](const TVertice* v) {
    auto it = vertexIndex.find(v);
    // A vertex that is not in the object's own Vertices list prints as ? instead of failing, so a
    // corner or selection pointing elsewhere still shows up in the diff.
    return it == vertexIndex.end() ? std::string("?") : std::to_string(it->second);
  };
  // Edges are only counted; their ends appear only in the selected-edge line below.
  out += "edges " + std::to_string(object.Edges.Count()) + "\n";
  out += "polygons " + std::to_string(object.Polygons.Count()) + "\n";
  for (TPolygon* p : object.Polygons) {
    out += "  [";
    for (TVertice* v : p->Vertices) out += " " + indexOf(v);
    out += " ] ";
    out += p->Material ? p->Material->Name : std::string("(none)");
    if (!p->Tag.empty()) out += " tag=" + p->Tag;
    for (int layer = 0; layer < p->UVLayers.Count(); ++layer) {
      out += " uv" + std::to_string(layer) + ":";
      for (TUVCoord* uv : *p->UVLayers.Items(layer)) out += " " + Number(uv->U) + "," + Number(uv->V);
    }
    out += "\n";
  }
  out += "selected vertices";
  for (TVertice* v : object.SelectedVertices) out += " " + indexOf(v);
  out += "\nselected edges";
  for (TEdge* e : object.SelectedEdges) out += " " + indexOf(e->V1) + "-" + indexOf(e->V2);
  out += "\nselected polygons";
  // Selected polygons are written by their position in the Polygons list, not by their corners.
  for (TPolygon* p : object.SelectedPolygons) out += " " + std::to_string(object.Polygons.IndexOf(p));
  out += "\n";
  return out;
}

std::string SceneFingerprint(const TPrimitiveList& objects) {
  // By identifier: undo and redo may bring an object back at another place in the list.
  std::vector<TBasePrimitive*> sorted(objects.begin(), objects.end());
  std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->ID < b->ID; });
  std::string out;
  for (TBasePrimitive* p : sorted) {
    out += "object " + std::to_string(p->ID) + " \"" + p->Name + "\" kind " +
           std::to_string(static_cast<int>(p->PrimitiveType)) + "\n";
    out += MeshFingerprint(*p);
  }
  return out;
}

}  // namespace brixa::testing
