#pragma once
// The program-wide creation state: the default sizes and segment counts that
// the creation panels edit and the views pass to the creation tools, and the
// values that are not stored (what the next gesture creates, the sphere kind,
// the chosen prefab file, the text dialog's last font). The editor and
// brixa-cli share it; the settings file reads and writes the stored part under
// the key named beside each field.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "geometry/Primitives.h"

namespace brixa {

// Tool codes of the creation tools.
enum TCreationToolCode : int {
  ctGrid = 61,
  ctCube = 62,
  ctRectangle = 63,
  ctPyramid = 64,
  ctEllipse = 65,
  ctCylinder = 66,
  ctSphere = 67,
  ctTorus = 68,
  ctText = 69,
  ctPolyline = 70,
  ctPrefab = 71,
  ctLight = 72,
};

struct TCreationSettings {
  // Box extents along x, y and z ("DefaultWidth", "DefaultHeight",
  // "DefaultDepth"); the height is also the pyramid and cylinder height.
  int DefaultWidth = 128;
  int DefaultHeight = 128;
  int DefaultDepth = 128;
  // Cube segments per axis ("DefaultDivX", "DefaultDivY", "DefaultDivZ").
  int DefaultDivX = 1;
  int DefaultDivY = 1;
  int DefaultDivZ = 1;
  // Grid cells along the two axes of the view plane ("DefaultSubX", "DefaultSubY").
  int DefaultSubX = 5;
  int DefaultSubY = 5;
  // "DefaultRectangleDoubleSided".
  bool DefaultRectangleDoubleSided = false;
  // Cylinder sides and height segments ("DefaultCylinder", "DefaultCylinderSegments").
  int DefaultCylinder = 16;
  int DefaultCylinderSegments = 1;
  // Ellipse sides ("DefaultEllipse").
  int DefaultEllipse = 16;
  // Latitude-longitude segments and geodesic face count, 80 or 320
  // ("defaultSphereSegments", "defaultGeoSphere").
  int DefaultSphereSegments = 20;
  int DefaultGeoSphere = 80;
  // Torus ring segments, tube sides, ring radius and tube radius
  // ("DefaultTorusSegments", "DefaultTorusPolygonsPerSegment",
  // "DefaultTorusOuterRadius", "DefaultTorusInnerRadius").
  int DefaultTorusSegments = 16;
  int DefaultTorusPolygonsPerSegment = 16;
  int DefaultTorusOuterRadius = 2;
  int DefaultTorusInnerRadius = 1;
  // How a finished poly-line is divided: 0 triangulate, 1 convexionate, 2 keep
  // ("DefaultPolylineType").
  std::uint8_t DefaultPolylineType = 1;

  // --- Not stored in the settings file ---
  // 0 latitude-longitude sphere, 1 geodesic sphere.
  std::uint8_t SphereType = 0;
  // The prefab chosen in the creation tree.
  std::string CurrentPrefabFile;
  // The text dialog's last confirmed choices (no font name until then).
  TFontInfo LastTextFont = [] {
    TFontInfo font;
    font.FontName.clear();
    return font;
  }();
};

// The parameter values (name and text form, as brixa-cli reads them) that a
// creation tool gets from the settings when nothing else gives them: the
// counts, sizes and flags of the settings, and for the box tools a box from
// the origin of DefaultWidth x DefaultHeight x DefaultDepth, laid in the view
// plane for the rectangle, the pyramid base and the grid (view mode 0 xz,
// 1 xy, 2 yz). Empty for other codes.
std::vector<std::pair<std::string, std::string>> CreationParameterDefaults(const TCreationSettings& settings,
                                                                           int toolCode, int viewMode = 0);

}  // namespace brixa
