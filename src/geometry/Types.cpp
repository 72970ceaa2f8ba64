/*
 * Provides the lookup between scene-object kind codes and their display names and file keywords,
 * plus the storage behind TMatrix. Both directions of the lookup use one table indexed by kind
 * code. Codes outside the table fall back to "Undefined" or an empty keyword. TMatrix keeps its
 * elements in one flat row-major vector whose size is fixed when it is built.
 */
#include "geometry/Types.h"

#include <cctype>

namespace brixa {

namespace {

struct TKindNames {
  const char* Name;
  const char* Keyword;
};

// Indexed by kind code. Joint and animation have keywords but no display name;
// a path has a display name but no keyword.
constexpr std::array<TKindNames, 23> KindNames = {{
    {"Rectangle", "RECTANGLE"},
    {"Cube", "CUBE"},
    {"Pyramid", "PYRAMID"},
    {"Cylinder", "CYLINDER"},
    {"Polyline", "POLYLINE"},
    {"Vertex", "VERTEX"},
    {"Sphere", "SPHERE"},
    {"Torus", "TORUS"},
    {"Plane", "PLANE"},
    {"User defined", "USERDEFINED"},
    {"Prefab", "PREFAB"},
    {"Undefined", "UNDEFINED"},
    {"Grid", "GRID"},
    {"Point light", "POINTLIGHT"},
    {"Directional light", "DIRLIGHT"},
    {"Spotlight", "SPOTLIGHT"},
    {"Primitive", "PRIMITIVE"},
    {"Light", "LIGHT"},
    {"Ellipse", "ELLIPSE"},
    {"Text", "TEXT"},
    {"Undefined", "JOINT"},
    {"Undefined", "ANIMATION"},
    {"Path", ""},
}};

// Every lookup by code goes through this check, so a code outside 0..22 never indexes the table.
bool ValidCode(int code) { return code >= 0 && code < static_cast<int>(KindNames.size()); }

}  // namespace

TMatrix::TMatrix(int rows, int cols) : FRows(rows), FCols(cols) {
  if (FRows <= 0 || FCols <= 0) {
    FRows = 4;
    FCols = 4;
  }
  // Row-major layout: element (row, col) sits at row * FCols + col. For example, (2, 3) in a 4x4
  // matrix is slot 11.
  FData.assign(static_cast<std::size_t>(FRows) * static_cast<std::size_t>(FCols), 0.0);
}

double TMatrix::Element(int row, int col) const {
  // -1 is also a legal element value, so callers cannot tell an out-of-range read from a stored
  // -1.
  if (row < 0 || row >= FRows || col < 0 || col >= FCols) return -1;
  return FData[static_cast<std::size_t>(row) * FCols + col];
}

void TMatrix::SetElement(int row, int col, double value) {
  if (row < 0 || row >= FRows || col < 0 || col >= FCols) return;
  FData[static_cast<std::size_t>(row) * FCols + col] = value;
}

// Codes 11, 20 and 21 all give "Undefined", so a name cannot be turned back into a unique code.
std::string PrimitiveTypeName(int code) { return ValidCode(code) ? KindNames[code].Name : "Undefined"; }

std::string PrimitiveTypeKeyword(int code) { return ValidCode(code) ? KindNames[code].Keyword : ""; }

int PrimitiveTypeFromKeyword(const std::string& keyword) {
  // This early return is needed because the Path entry has an empty keyword, and without it an
  // empty string would match code 22.
  if (keyword.empty()) return -1;
  std::string upper = keyword;
  // Unsigned cast before toupper avoids undefined behaviour for negative chars. For example,
  // "pointLight" becomes "POINTLIGHT" and matches code 13.
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  for (int code = 0; code < static_cast<int>(KindNames.size()); ++code)
    if (upper == KindNames[code].Keyword) return code;
  return -1;
}

}  // namespace brixa
