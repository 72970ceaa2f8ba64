#pragma once
// Paths: curves through control points, drawn in the views and used by the
// path tools (extrusion along a path, placing objects on a path). A path is a
// scene object without geometry; its shape comes only from its control points
// and the interpolation type.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "geometry/ObjectList.h"
#include "geometry/Primitives.h"

namespace brixa {

class TPath;

// Interpolation types of a path.
enum TPathInterpolation : std::uint8_t { piLinear = 0, piCatmullRom = 1, piCubicBezier = 2, piHermite = 3 };

// "Linear", "CatmullRom", "CubicBezier", "Hermite"; "" for an unknown type.
std::string PathTypeName(int type);
// The type of a name (case-insensitive); raises "\"<text>\" is not a valid path-type".
std::uint8_t ParsePathType(const std::string& text);

class TPathControlPoint {
 public:
  explicit TPathControlPoint(TPath* path = nullptr) : Path(path) {}
  // A point freed by its path's list leaves the path's selection as well.
  ~TPathControlPoint();
  TPathControlPoint(const TPathControlPoint&) = delete;
  TPathControlPoint& operator=(const TPathControlPoint&) = delete;

  // The owning path.
  TPath* Path;
  TVector3f PointPosition;
  TVector3f Up{0, 1, 0};
  // Incoming handle (pointing back along the curve) and outgoing handle.
  TVector3f Tangent1;
  TVector3f Tangent2;
  // User-defined handles are kept when the tangents are recomputed.
  bool Tangent1UserDefined = false;
  bool Tangent2UserDefined = false;
  std::string PointTag;
};

class TPathControlPointList : public TBrixaObjectList<TPathControlPoint> {
 public:
  explicit TPathControlPointList(bool ownsObjects = false, bool unique = true)
      : TBrixaObjectList<TPathControlPoint>(ownsObjects, unique) {}
  ~TPathControlPointList() override { Clear(); }
};

// Where a curve parameter falls: the segment from control point Index1 to
// Index2 and the parameter inside it (0..1).
struct TPathLocation {
  int Index1 = 0;
  int Index2 = 0;
  float LocalT = 0;
};

class TPath : public TBasePrimitive {
 public:
  TPath();
  ~TPath() override;

  std::uint8_t InterpolationType = piLinear;
  bool IsClosed = false;
  // Factor on the tangents for Bezier and Hermite interpolation.
  float Tension = 1;
  // Not owning; declared before ControlPoints so it outlives the points.
  TPathControlPointList SelectedControlPoints{false, true};
  // The control points in curve order (owned).
  TPathControlPointList ControlPoints{true, true};

  void SetInterpolation(std::uint8_t type);
  // Both recompute all tangents when the value changes.
  void SetClosed(bool value);
  void SetTension(float value);

  int Count() const { return ControlPoints.Count(); }
  // nullptr out of range.
  TPathControlPoint* Items(int i) const { return ControlPoints.Items(i); }

  // Appends a point at position (snapped to multiples of step when snap is
  // set) with zero tangents and Up (0, 1, 0), recomputes all tangents and
  // returns the new point.
  TPathControlPoint* AddControlPoint(const TVector3f& position, bool snap, int step);
  // Removes and frees one point (it leaves the selection too); tangents are recomputed.
  void RemoveControlPoint(TPathControlPoint* point);
  void ClearControlPoints();
  // Recomputes every tangent whose user-defined flag is clear.
  void RecomputeTangents();

  // The segment and local parameter of t in 0..1 over the whole path; nothing
  // for fewer than two control points.
  std::optional<TPathLocation> Locate(double t) const;
  // The curve point at t; (0, 0, 0) for fewer than two control points.
  TVector3f PointAt(double t) const;
  // Sampling: yields the segment from PointAt(k/m) to PointAt((k+1)/m) for
  // k = cursor (m = 5 x the number of points) and advances the cursor; false
  // once k reaches m, and always for fewer than two points.
  bool NextSegment(int& cursor, TVector3f& from, TVector3f& to) const;

  // False for a hidden or frozen path; otherwise true when the point lies near
  // a sampled segment.
  bool HitTest(const TVector3f& point) const;
  // Toggles the first control point within tolerance (at least 1) of point on
  // the coordinates in which point is not 0 (0 marks the view's depth axis);
  // returns it, or nullptr when none matches.
  TPathControlPoint* PickControlPoint(const TVector3f& point, bool clearFirst, float tolerance);
  // Toggles every control point strictly inside the view rectangle c1, c2
  // (depth axis marked by 0 in both corners, c1 holding the larger vertical value).
  void SelectControlPointsInBox(const TVertice& c1, const TVertice& c2, bool clearFirst);
  // Toggles every control point whose screen position lies inside rect
  // (left, top, right, bottom in pixels, inclusive).
  void SelectControlPointsInScreenRect(const std::array<int, 4>& rect, const TMatrix4f& modelView,
                                       const TMatrix4f& projection, const TViewportRect& viewport,
                                       bool clearFirst);
  TPathControlPoint* FirstSelectedControlPoint() const { return SelectedControlPoints.First(); }

  std::unique_ptr<TBasePrimitive> CreateNew() const override;
  // From a path: the control points, closed flag, interpolation and tension
  // (the base fields stay). Any other source is assigned as a base object.
  void Assign(const TBasePrimitive& source) override;
  // Also Name, Visible, Tag and GroupID, which a path's Assign leaves out.
  void CopyStoredFields(const TBasePrimitive& source) override;
  // The average of the control-point positions ((0, 0, 0) without points).
  TVertice* GetCenter() override;
  // Every sampled segment start must lie in the view rectangle.
  bool IsEnclosedBy(const TVertice& c1, const TVertice& c2) const override;

 private:
  TVertice FCenter;
};

class TPathList : public TBrixaObjectList<TPath> {
 public:
  explicit TPathList(bool ownsObjects = false, bool unique = true) : TBrixaObjectList<TPath>(ownsObjects, unique) {}
  ~TPathList() override { Clear(); }
};

}  // namespace brixa
