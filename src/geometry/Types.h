#pragma once
// Small value types shared by the whole editor: vectors, points, colours,
// planes, rays, matrices and the kind codes of scene objects.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace brixa {

// Point or direction in single precision (rendering, picking, paths, camera).
struct TVector3f {
  float x = 0, y = 0, z = 0;
};

// Homogeneous point; also an RGBA colour with components in 0..1.
struct TVector4f {
  float x = 0, y = 0, z = 0, w = 0;
};

// Point in a 2D view or texture space.
struct TPoint2f {
  float x = 0, y = 0;
};

// Point of a projected polygon outline.
struct TPoint2D {
  double x = 0, y = 0;
};
using TPoint2DArray = std::vector<TPoint2D>;

// Plain double-precision position, used where a full mesh vertex is not needed.
struct TPoint3D {
  double x = 0, y = 0, z = 0;
};

// Colour of materials, lights and scene settings, each component 0..1.
struct TRGBColor {
  double r = 0, g = 0, b = 0;
};

// The plane n.X = d (d on the right-hand side).
struct TPlane4f {
  float nx = 0, ny = 0, nz = 0, d = 0;
};

// Picking ray: start point, a second point on the ray, and the direction.
struct TRay {
  TVector3f Origin, Target, Direction;
};

// 4x4 single-precision transform, row-major, element [row][col].
using TMatrix4f = std::array<std::array<float, 4>, 4>;

// A table loaded whole from a named data resource; 16-byte entries.
struct TLookupEntry {
  std::array<std::uint8_t, 16> Bytes{};
};
using TLookupTable = std::vector<TLookupEntry>;

using TIntegerDynArray = std::vector<std::int32_t>;

// General rows x cols matrix of doubles. Used as a 4x4 rotation-plus-translation
// matrix: rows 0-2 hold the rotation acting on column vectors, row 3 the centre.
class TMatrix {
 public:
  // Zero or negative dimensions give a 4x4 matrix. All elements start at 0.
  TMatrix(int rows = 4, int cols = 4);

  int Rows() const { return FRows; }
  int Cols() const { return FCols; }

  // The element, or -1 when row or col lies outside the matrix.
  double Element(int row, int col) const;
  // Sets an element; ignored outside the matrix.
  void SetElement(int row, int col, double value);

 private:
  int FRows, FCols;
  std::vector<double> FData;
};

// Kind code carried by every scene object and by prefab and scene files.
enum class TPrimitiveType : std::uint8_t {
  ptRectangle = 0,
  ptCube = 1,
  ptPyramid = 2,
  ptCylinder = 3,
  ptPolyline = 4,
  ptVertex = 5,
  ptSphere = 6,
  ptTorus = 7,
  ptPlane = 8,
  ptUserDefined = 9,
  ptPrefab = 10,
  ptUndefined = 11,
  ptGrid = 12,
  ptPointLight = 13,
  ptDirectionalLight = 14,
  ptSpotLight = 15,
  ptPrimitive = 16,
  ptLight = 17,
  ptEllipse = 18,
  ptText = 19,
  ptJoint = 20,
  ptAnimation = 21,
  ptPath = 22,
};

// Display name of a kind code ("Undefined" for codes without a name).
std::string PrimitiveTypeName(int code);
inline std::string PrimitiveTypeName(TPrimitiveType type) { return PrimitiveTypeName(static_cast<int>(type)); }

// Upper-case keyword of a kind code as used in files; empty for codes without one.
std::string PrimitiveTypeKeyword(int code);
// The kind code of a keyword (case-insensitive), or -1.
int PrimitiveTypeFromKeyword(const std::string& keyword);

// Edit-mode keywords, in the order of the edit-mode codes 0..5.
inline constexpr std::array<const char*, 6> EditModeKeywords = {"SKELETON", "OBJECT", "FACE", "POLYGON", "EDGE", "VERTEX"};

inline constexpr const char* LookupTableDirectMapping = "lutDirectMapping";
inline constexpr const char* LookupTableScene1 = "lutScene1";

inline constexpr double DegToRad = 0.017453292519943295769;
inline constexpr double RadToDeg = 57.295779513082320877;

}  // namespace brixa
