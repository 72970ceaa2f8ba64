/*
 * Flattens the selected polygons of each target object onto one plane. Flatten sums the polygons'
 * normals into a unit normal and takes the centroid of their distinct corners. It then moves every
 * corner along that normal onto the plane through the centroid. CanExecute only requires one
 * object with two or more selected polygons. Execute then flattens every target with geometry,
 * including objects with a single selected polygon.
 */
#include "operations/PolygonFlattener.h"

#include <cmath>
#include <exception>
#include <string>
#include <unordered_set>
#include <vector>

#include "geometry/Errors.h"
#include "geometry/Primitives.h"

namespace brixa {

namespace {

constexpr const char* kHint = "Flatten polygons";
constexpr const char* kDescription = "Flattens polygons by their shared normal";

void Flatten(TBasePrimitive& object) {
  if (object.SelectedPolygons.Empty()) return;
  // Shared corners are gathered once, so each counts once in the centroid and is projected once.
  std::vector<TVertice*> corners;
  std::unordered_set<TVertice*> seen;
  double nx = 0, ny = 0, nz = 0;
  for (TPolygon* p : object.SelectedPolygons) {
    const TPoint3D n = p->NormalValue();
    nx += n.x, ny += n.y, nz += n.z;
    for (TVertice* v : p->Vertices)
      if (seen.insert(v).second) corners.push_back(v);
  }
  const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
  // Opposite faces cancel out: there is no plane to flatten onto.
  if (length == 0 || corners.empty()) return;
  nx /= length, ny /= length, nz /= length;
  double cx = 0, cy = 0, cz = 0;
  for (const TVertice* v : corners) cx += v->X, cy += v->Y, cz += v->Z;
  const double count = static_cast<double>(corners.size());
  cx /= count, cy /= count, cz /= count;
  const double planeOffset = nx * cx + ny * cy + nz * cz;
  for (TVertice* v : corners) {
    // Signed distance from the plane. For example, unit normal (0,0,1) and corners at z 0 and 2
    // give centroid z 1 and distances -1 and 1, so both corners end at z 1.
    const double distance = nx * v->X + ny * v->Y + nz * v->Z - planeOffset;
    v->SetXYZ(v->X - nx * distance, v->Y - ny * distance, v->Z - nz * distance);
  }
  object.Update(true);
}

}  // namespace

TPolygonFlattener::TPolygonFlattener(std::uint8_t undoMode) : TPrimitiveTool(undoMode) {
  Hint = kHint;
  Description = kDescription;
}

void TPolygonFlattener::Setup(const TParamList&) {
  Hint = kHint;
  Description = kDescription;
}

bool TPolygonFlattener::CanExecute(const TParamList&) {
  if (TargetObjects)
    for (const TBasePrimitive* object : *TargetObjects)
      if (object->SelectedPolygons.Count() > 1) return true;
  ErrorMessage = "Please select multiple polygons of one or more primitives.";
  return false;
}

void TPolygonFlattener::Execute(const TParamList&) {
  try {
    if (!TargetObjects) return;
    for (TBasePrimitive* object : *TargetObjects)
      if (object->HasGeometry) Flatten(*object);
  } catch (const std::exception& e) {
    throw EBrixaError(std::string("TPolygonFlattener.Execute: ") + e.what());
  }
}

std::span<const TParamDeclaration> TPolygonFlattener::Parameters() const { return {}; }

}  // namespace brixa
