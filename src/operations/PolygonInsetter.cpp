/*
 * Implements the inset tool in two stages. Setup insets the selected polygons once, through
 * TPolygonInsetFunction, for each target object with geometry. Each later Execute rescales those
 * selected polygons by "deltaVector" through ScalePolygon and updates the object. Execute then
 * switches AutoUV off on every target. ScalePolygon moves shared corner objects, so neighbouring
 * polygons follow the move, and it copies the new texture coordinates of those corners into every
 * polygon across an edge.
 */
#include "operations/PolygonInsetter.h"

#include <exception>
#include <string>
#include <unordered_map>
#include <vector>

#include "formats/Materials.h"
#include "geometry/Errors.h"
#include "geometry/Primitives.h"
#include "operations/PolygonFunctions.h"

namespace brixa {

namespace {

constexpr TParamDeclaration kParameters[] = {
    {"recursiveCalls", TParamKind::Integer, false, "1", "How many times the polygons are inset (1 to 12)"},
    {"scalePercentage", TParamKind::Integer, false, "80", "Size of each inset polygon in percent of its outline"},
    {"deltaVector", TParamKind::Vertex, false, "1,1,1",
     "Scale factors per axis applied to the selected polygons at each step"},
};

constexpr const char* kHint = "Inset polygons";
constexpr const char* kDescription = "Insets polygons";

// Layer 3 is never scaled. Any other layer is scaled only when the polygon has a material, the
// index is below that material's slot count, and the material reports the layer.
bool ScalesLayer(const TPolygon& polygon, int layer) {
  return layer != 3 && polygon.Material && layer < polygon.Material->SlotCount() && polygon.Material->HasLayer(layer);
}

// Scales one polygon about the mean of its corners, its texture coordinates
// about their mean by the X factor, and hands the new coordinates of its
// corners to the polygons that share an edge with it.
void ScalePolygon(TPolygon& polygon, const TVertice& f) {
  const int n = polygon.VertexCount();
  // A polygon without corners is left alone, which also keeps the mean below from dividing by
  // zero.
  if (n == 0) return;
  double cx = 0, cy = 0, cz = 0;
  for (const TVertice* v : polygon.Vertices) cx += v->X, cy += v->Y, cz += v->Z;
  // Example: corners (0,0,0), (2,0,0), (2,2,0) and (0,2,0) give the centre (1,1,0); with factors
  // 0.5 the corner (2,0,0) moves to (1.5,0.5,0).
  cx /= n, cy /= n, cz /= n;
  // Corners are shared objects, so every polygon that uses one of these corners sees the move as
  // well.
  for (TVertice* v : polygon.Vertices)
    v->SetXYZ(cx + (v->X - cx) * f.X, cy + (v->Y - cy) * f.Y, cz + (v->Z - cz) * f.Z);
  for (int k = 0; k < polygon.UVLayers.Count(); ++k) {
    if (!ScalesLayer(polygon, k)) continue;
    TUVList& layer = *polygon.UVLayers[k];
    const TPoint2f c = layer.Average();
    for (TUVCoord* uv : layer) {
      uv->U = c.x + (uv->U - c.x) * f.X;
      // V is also scaled by the X factor, so texture coordinates always scale uniformly.
      uv->V = c.y + (uv->V - c.y) * f.X;
    }
  }
  // Maps each corner to its index here, so a neighbour's matching corner can take the coordinate
  // stored at that index.
  std::unordered_map<const TVertice*, int> corner;
  for (int i = 0; i < n; ++i) corner.emplace(polygon.Vertices[i], i);
  for (TEdge* e : polygon.Edges)
    for (TPolygon* other : e->Polygons) {
      if (other == &polygon) continue;
      for (int i = 0; i < other->VertexCount(); ++i) {
        auto it = corner.find(other->Vertices[i]);
        if (it == corner.end()) continue;
        // Every layer index present on both polygons is copied, including layers that were not
        // scaled, and a missing coordinate on either side is skipped.
        for (int k = 0; k < other->UVLayers.Count() && k < polygon.UVLayers.Count(); ++k) {
          TUVCoord* target = other->UVLayers[k]->Items(i);
          const TUVCoord* source = polygon.UVLayers[k]->Items(it->second);
          if (target && source) {
            target->U = source->U;
            target->V = source->V;
          }
        }
      }
    }
}

}  // namespace

TPolygonInsetter::TPolygonInsetter(std::uint8_t undoMode) : TPrimitiveTool(undoMode) {
  Hint = kHint;
  Description = kDescription;
}

void TPolygonInsetter::Setup(const TParamList& params) {
  Hint = kHint;
  Description = kDescription;
  // The defaults are one pass at 80 percent when a parameter is absent.
  const int recursion = params.GetInteger("recursiveCalls", 1);
  const int percentage = params.GetInteger("scalePercentage", 80);
  try {
    if (!TargetObjects) return;
    for (TBasePrimitive* object : *TargetObjects)
      if (object->HasGeometry) TPolygonInsetFunction::Execute(*object, recursion, percentage);
  } catch (const std::exception& e) {
    throw EBrixaError(std::string("TPolygonInsetter.Prepare: ") + e.what());
  }
}

void TPolygonInsetter::Execute(const TParamList& params) {
  if (!TargetObjects) return;
  const TVertice* factors = params.Get<TVertice>("deltaVector");
  // Without "deltaVector" nothing is scaled, but AutoUV is still switched off below.
  if (factors) {
    for (TBasePrimitive* object : *TargetObjects) {
      if (!object->HasGeometry) continue;
      for (TPolygon* p : object->SelectedPolygons) ScalePolygon(*p, *factors);
      // One update per object, after all its selected polygons have been scaled.
      object->Update(true);
    }
  }
  // Applies to every target object, including those without geometry.
  for (TBasePrimitive* object : *TargetObjects) object->AutoUV = false;
}

std::span<const TParamDeclaration> TPolygonInsetter::Parameters() const { return kParameters; }

}  // namespace brixa
