/*
 * Applies whole-object transforms to vertices, light positions and path control points, and each
 * changing call ends with Update(true). TransformCentre supplies the default pivot. Move-to,
 * centre snap, mirror, spacing and aligning measure it before they change anything. Rotate and
 * scale use a caller's pivot instead when one is given. The list functions measure every centre
 * first and then move objects through TPrimitiveMoveToFunction. TTransformPivots keeps centres
 * measured once, so that later steps of one tool reuse them rather than the moved geometry.
 */
#include "operations/TransformFunctions.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/Errors.h"
#include "geometry/Lights.h"
#include "geometry/Math.h"
#include "geometry/Paths.h"
#include "geometry/PrimitiveList.h"
#include "geometry/Primitives.h"

namespace brixa {

namespace {

// Axis 0 picks x, 1 picks y and any other value picks z; the returned reference lets a caller
// write the coordinate in place.
double& Coordinate(TVertice& v, int axis) { return axis == 0 ? v.X : axis == 1 ? v.Y : v.Z; }
double& Coordinate(TPoint3D& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }
double Coordinate(const TPoint3D& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

// A given pivot wins; without one the centre is measured now, from the object as it currently is.
TPoint3D PivotOrCentre(TBasePrimitive& object, const TVertice* pivot) {
  return pivot ? pivot->Position() : TransformCentre(object);
}

// Nearest multiple of step, halves to even (the default rounding mode).
double SnapCoordinate(double c, int step) { return std::nearbyint(c / step) * step; }

}  // namespace

// A light whose marker has no vertices has no bounding box to measure, so its LightPosition is
// used instead.
TPoint3D TransformCentre(TBasePrimitive& object) {
  if (auto* light = dynamic_cast<TLight*>(&object); light && object.Vertices.Count() == 0)
    return light->LightPosition.Position();
  return object.GetCenter()->Position();
}

// The vector is subtracted, not added: a vector (1, 0, 0) moves every point one unit towards
// negative x. Path control points are floats, so their results are narrowed.
void TPrimitiveMoveFunction::Execute(TBasePrimitive& object, const TVertice& vector) {
  for (TVertice* v : object.Vertices) v->SetXYZ(v->X - vector.X, v->Y - vector.Y, v->Z - vector.Z);
  if (auto* light = dynamic_cast<TLight*>(&object)) light->LightPosition.SubtractVertex(vector);
  if (auto* path = dynamic_cast<TPath*>(&object)) {
    for (TPathControlPoint* point : path->ControlPoints) {
      TVector3f& p = point->PointPosition;
      p = {static_cast<float>(p.x - vector.X), static_cast<float>(p.y - vector.Y),
           static_cast<float>(p.z - vector.Z)};
    }
    // Tangents depend on the control points, so they are rebuilt only after all of them have
    // moved.
    path->RecomputeTangents();
  }
  object.Update(true);
}

// The move vector is centre minus target, which TPrimitiveMoveFunction subtracts: centre (5, 0, 0)
// and target (2, 0, 0) give vector (3, 0, 0), and 5 - 3 = 2.
void TPrimitiveMoveToFunction::Execute(TBasePrimitive& object, double x, double y, double z) {
  const TPoint3D c = TransformCentre(object);
  TPrimitiveMoveFunction::Execute(object, TVertice(c.x - x, c.y - y, c.z - z));
}

void TPrimitiveRotateFunction::Execute(TBasePrimitive& object, const TVertice& angles, const TVertice* pivot) {
  auto* light = dynamic_cast<TLight*>(&object);
  // Only editable objects and lights rotate; anything else returns before a centre is measured and
  // without Update.
  if (!object.HasGeometry && !light) return;
  const TPoint3D c = PivotOrCentre(object, pivot);
  const TMatrix m = EulerRotationMatrix(angles.X, angles.Y, angles.Z, c.x, c.y, c.z);
  for (TVertice* v : object.Vertices) v->SetPosition(MatrixRotatePoint(m, v->Position()));
  if (light) {
    // The light stays where its marker mesh is.
    light->LightPosition.SetPosition(MatrixRotatePoint(m, light->LightPosition.Position()));
    if (dynamic_cast<TDirectionalLight*>(light) || dynamic_cast<TSpotLight*>(light)) {
      // The direction is a vector, not a point, so it turns about the origin rather than about the
      // pivot.
      const TMatrix turn = EulerRotationMatrix(angles.X, angles.Y, angles.Z, 0, 0, 0);
      light->Direction.SetPosition(MatrixRotatePoint(turn, light->Direction.Position()));
      // The marker mesh turned with the vertices: it now points along Direction.
      light->PreviousDirection.SetPosition(light->Direction.Position());
    }
  }
  object.Update(true);
}

void TPrimitiveScaleByDeltaVectorFunction::Execute(TBasePrimitive& object, const TVertice& factors,
                                                   const TVertice* pivot) {
  auto* path = dynamic_cast<TPath*>(&object);
  if (!object.HasGeometry && !path) return;
  const TPoint3D c = PivotOrCentre(object, pivot);
  const double fx = factors.X, fy = factors.Y, fz = factors.Z;
  // A factor of 0 or below leaves that coordinate as it was; with centre 2 and factor 3, the
  // coordinate 4 becomes 2 + 3 * 2 = 8.
  auto scaled = [](double p, double centre, double f) { return f > 0 ? centre + f * (p - centre) : p; };
  // A path scales its control points only; its vertices are not scaled in this branch.
  if (path) {
    for (TPathControlPoint* point : path->ControlPoints) {
      TVector3f& p = point->PointPosition;
      p = {static_cast<float>(scaled(p.x, c.x, fx)), static_cast<float>(scaled(p.y, c.y, fy)),
           static_cast<float>(scaled(p.z, c.z, fz))};
    }
    path->RecomputeTangents();
  } else {
    for (TVertice* v : object.Vertices) v->SetXYZ(scaled(v->X, c.x, fx), scaled(v->Y, c.y, fy), scaled(v->Z, c.z, fz));
  }
  object.Update(true);
}

void TPrimitiveVertexSnapperFunction::Execute(TBasePrimitive& object, int step) {
  // Returning on 0 also skips Update, so nothing about the object changes.
  if (step == 0) return;
  for (TVertice* v : object.Vertices) v->SnapToGrid(step);
  object.Update(true);
}

void TPrimitiveCenterSnapperFunction::Execute(TBasePrimitive& object, int step) {
  if (step == 0) return;
  const TPoint3D c = TransformCentre(object);
  // Example with step 5: a centre x of 7 gives 1.4, rounds to 1 and snaps to 5, so the move vector
  // x is 2; a centre x of 12.5 gives 2.5, which rounds to 2 and snaps to 10.
  TPrimitiveMoveFunction::Execute(object, TVertice(c.x - SnapCoordinate(c.x, step), c.y - SnapCoordinate(c.y, step),
                                                   c.z - SnapCoordinate(c.z, step)));
}

void TPrimitiveMirrorFunction::Execute(TBasePrimitive& object, int axis) {
  // Only editable objects with axis 0, 1 or 2 are mirrored; other calls change nothing and skip
  // Update.
  if (!object.HasGeometry || axis < 0 || axis > 2) return;
  const double c = Coordinate(TransformCentre(object), axis);
  for (TVertice* v : object.Vertices) {
    double& p = Coordinate(*v, axis);
    // Reflection about the centre: with centre 1, the coordinate 4 becomes 1 - 3 = -2.
    p = c - (p - c);
  }
  // Mirroring reverses the winding of every polygon, so each one is flipped to keep its outward
  // facing.
  for (TPolygon* polygon : object.Polygons) polygon->Flip();
  object.Update(true);
}

void TPrimitiveEqualSpacerFunction::Execute(const TPrimitiveList& objects, int dimension) {
  // The count check comes before the dimension check, so two objects raise even with an invalid
  // dimension.
  if (objects.Count() < 3) throw EBrixaError("Please select 3 or more objects to align.");
  if (dimension < 0 || dimension > 2) return;
  struct TKeyed {
    TBasePrimitive* Object;
    TPoint3D Centre;
  };
  std::vector<TKeyed> sorted;
  sorted.reserve(static_cast<std::size_t>(objects.Count()));
  // Every centre is measured before anything moves, so each move works from the original layout.
  for (TBasePrimitive* p : objects) sorted.push_back({p, TransformCentre(*p)});
  std::stable_sort(sorted.begin(), sorted.end(), [dimension](const TKeyed& a, const TKeyed& b) {
    return Coordinate(a.Centre, dimension) < Coordinate(b.Centre, dimension);
  });
  const double first = Coordinate(sorted.front().Centre, dimension);
  const double last = Coordinate(sorted.back().Centre, dimension);
  // With centres 0, 1 and 10 the step is 10 / 2 = 5, and the middle object moves to 5. The count
  // is at least 3 here, so the divisor is never 0.
  const double step = (last - first) / static_cast<double>(sorted.size() - 1);
  // Only indices 1 to size - 2 move; the first and last objects keep their places.
  for (std::size_t i = 1; i + 1 < sorted.size(); ++i) {
    TPoint3D target = sorted[i].Centre;
    Coordinate(target, dimension) = first + static_cast<double>(i) * step;
    sorted[i].Object->SnapMethod = smNone;
    TPrimitiveMoveToFunction::Execute(*sorted[i].Object, target.x, target.y, target.z);
  }
}

void TPrimitiveCenterAlignerFunction::Execute(const TPrimitiveList& objects, int dimension) {
  if (objects.Count() == 0 || dimension < 0 || dimension > 2) return;
  std::vector<TPoint3D> centres;
  centres.reserve(static_cast<std::size_t>(objects.Count()));
  double sum = 0;
  for (TBasePrimitive* p : objects) {
    centres.push_back(TransformCentre(*p));
    sum += Coordinate(centres.back(), dimension);
  }
  // Example: centres at x 0, 2 and 7 give an average of 3, and all three objects move to x 3.
  const double average = sum / objects.Count();
  int i = 0;
  for (TBasePrimitive* p : objects) {
    // centres was filled by iterating the same list in the same order, so index i matches the
    // object p.
    TPoint3D& target = centres[static_cast<std::size_t>(i++)];
    Coordinate(target, dimension) = average;
    p->SnapMethod = smNone;
    TPrimitiveMoveToFunction::Execute(*p, target.x, target.y, target.z);
  }
}

void TTransformPivots::Measure(const TPrimitiveList& objects) {
  // Later calls return at once, so the centres stay those of the first call even after the objects
  // have moved.
  if (FMeasured) return;
  FMeasured = true;
  double x = 0, y = 0, z = 0;
  for (TBasePrimitive* p : objects) {
    const TPoint3D c = TransformCentre(*p);
    FLocal[p] = c;
    x += c.x;
    y += c.y;
    z += c.z;
  }
  // An empty list leaves FCommon as it was constructed, so there is no division by zero.
  if (objects.Count() > 0) FCommon = {x / objects.Count(), y / objects.Count(), z / objects.Count()};
}

TPoint3D TTransformPivots::For(const TBasePrimitive* object, bool local) const {
  if (!local) return FCommon;
  auto it = FLocal.find(object);
  // An object that was not measured falls back to the common centre.
  return it != FLocal.end() ? it->second : FCommon;
}

}  // namespace brixa
