#include "operations/PrimitiveLather.h"

#include <vector>

#include "geometry/Math.h"
#include "geometry/Messages.h"
#include "geometry/Primitives.h"

namespace brixa {

namespace {

constexpr TParamDeclaration kParameters[] = {
    {"numberOfSegments", TParamKind::Integer, false, "24", "Number of steps around the axis (at least 1)"},
    {"amountOfDegrees", TParamKind::Integer, false, "360", "Angle swept around the axis in degrees (at least 1)"},
};

// Sweeps the object's single polygon around the axis edge.
void Lathe(TBasePrimitive& object, int segments, int degrees) {
  TPolygon* profile = object.Polygons[0];
  TEdge* axis = object.SelectedEdges.Count() > 0 ? object.SelectedEdges[0] : object.Edges.Last();
  object.SelectedEdges.Clear();
  const TVertice* direction = axis->Direction();
  const TVertice* middle = axis->Middle();
  const TPoint3D axisDirection{direction->X, direction->Y, direction->Z};
  const TPoint3D axisPoint{middle->X, middle->Y, middle->Z};

  // The ring size is the profile's corner count: the object may hold other
  // vertices (the loose points of a polyline).
  const std::vector<TVertice*> corners(profile->Vertices.begin(), profile->Vertices.end());
  const int m = static_cast<int>(corners.size());
  const int axisSide = profile->Edges.IndexOf(axis);
  TMaterial* material = profile->Material;

  const double step = static_cast<double>(degrees) / segments;
  std::vector<TVertice*> previous = corners;
  std::vector<TVertice*> ring(static_cast<std::size_t>(m));
  for (int s = 1; s <= segments; ++s) {
    // Each ring's angle is measured from the profile, not summed step by step,
    // and the last ring of a whole turn is the profile itself: the surface
    // closes instead of ending in a second ring on top of the first.
    const double angle = s == segments ? static_cast<double>(degrees) : step * s;
    if (s == segments && degrees % 360 == 0) {
      ring = corners;
    } else {
      const TMatrix rotation = AxisAngleMatrix(axisDirection, axisPoint, angle);
      for (int q = 0; q < m; ++q) {
        TVertice* p = corners[static_cast<std::size_t>(q)];
        if (axis->HasVertex(p)) {
          ring[static_cast<std::size_t>(q)] = p;
          continue;
        }
        const TPoint3D r = MatrixRotatePoint(rotation, p->Position());
        auto* v = new TVertice(r.x, r.y, r.z);
        object.AddVertex(v);
        ring[static_cast<std::size_t>(q)] = v;
      }
    }
    for (int q = 0; q < m; ++q) {
      if (q == axisSide) continue;
      const std::size_t a = static_cast<std::size_t>(q), b = static_cast<std::size_t>((q + 1) % m);
      // A side with one end on the axis gives a triangle: its axis corner is
      // shared by both rings.
      std::vector<TVertice*> quad;
      for (TVertice* v : {previous[a], previous[b], ring[b], ring[a]})
        if (quad.empty() || (quad.back() != v && quad.front() != v)) quad.push_back(v);
      if (quad.size() < 3) continue;
      auto* polygon = new TPolygon();
      polygon->Material = material;
      for (TVertice* v : quad) object.AddPolygonVertex(polygon, v);
      object.AddPolygon(polygon);
    }
    previous = ring;
  }
  object.DeletePolygon(profile);
  object.Update(true);
}

}  // namespace

TPrimitiveLather::TPrimitiveLather(std::uint8_t undoMode) : TPrimitiveTool(undoMode) {
  Hint = "Lathe path or polyline";
  Description = "Lathes path or polyline around selected or last edge";
}

void TPrimitiveLather::Setup(const TParamList&) {
  Hint = "Lathe path or polyline";
  Description = "Lathes path or polyline around selected or last edge";
}

void TPrimitiveLather::Execute(const TParamList& params) {
  if (!TargetObjects) return;
  const int segments = params.GetInteger("numberOfSegments");
  const int degrees = params.GetInteger("amountOfDegrees");
  for (const TBasePrimitive* p : *TargetObjects)
    if (p->HasGeometry && p->Polygons.Count() != 1) {
      ShowMessage(TMessageKind::Warning, "Use Lathe on objects that have only one polygon.");
      return;
    }
  if (segments < 1 || degrees < 1) return;
  for (TBasePrimitive* p : *TargetObjects)
    if (p->HasGeometry) Lathe(*p, segments, degrees);
}

std::span<const TParamDeclaration> TPrimitiveLather::Parameters() const { return kParameters; }

}  // namespace brixa
