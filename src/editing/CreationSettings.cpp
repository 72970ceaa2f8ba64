/*
 * Turns the creation settings into the name and text-value pairs a creation tool takes as
 * defaults. Text writes ints in decimal and bools as "true" or "false", and Vector joins three
 * ints as "x,y,z". CreationParameterDefaults uses these to build the list for each tool code, and
 * lays flat boxes in the view plane.
 */
#include "editing/CreationSettings.h"

namespace brixa {

namespace {

std::string Text(int value) { return std::to_string(value); }
std::string Text(bool value) { return value ? "true" : "false"; }
std::string Vector(int x, int y, int z) { return Text(x) + "," + Text(y) + "," + Text(z); }

}  // namespace

std::vector<std::pair<std::string, std::string>> CreationParameterDefaults(const TCreationSettings& s, int toolCode,
                                                                           int viewMode) {
  // w, h and d feed both the cube corner and the flat corner: with all three at 128, vmFront gives
  // "128,128,0", vmSide "0,128,128" and any other view mode "128,0,128".
  const int w = s.DefaultWidth, h = s.DefaultHeight, d = s.DefaultDepth;
  // The far corner of a flat box in the view plane.
  const std::string flatEnd = viewMode == vmFront  ? Vector(w, h, 0)
                              : viewMode == vmSide ? Vector(0, h, d)
                                                   : Vector(w, 0, d);
  switch (toolCode) {
    case ctGrid:
      return {{"endVertex", flatEnd}, {"divideByX", Text(s.DefaultSubX)}, {"divideByY", Text(s.DefaultSubY)}};
    case ctCube:
      return {{"endVertex", Vector(w, h, d)},
              {"divideByX", Text(s.DefaultDivX)},
              {"divideByY", Text(s.DefaultDivY)},
              {"divideByZ", Text(s.DefaultDivZ)}};
    case ctRectangle:
      return {{"endVertex", flatEnd}, {"doubleSided", Text(s.DefaultRectangleDoubleSided)}};
    case ctPyramid:
      // Only the base corner is laid in the view plane; the pyramid's height goes separately as
      // "defaultSize".
      return {{"endVertex", flatEnd}, {"defaultSize", Text(h)}};
    case ctEllipse:
      return {{"numVertices", Text(s.DefaultEllipse)}};
    case ctCylinder:
      return {{"defaultSize", Text(h)},
              {"defaultCylinder", Text(s.DefaultCylinder)},
              {"defaultCylinderSegments", Text(s.DefaultCylinderSegments)}};
    case ctSphere:
      // Sent as its number, 0 or 1, not as a word.
      return {{"sphereType", Text(int(s.SphereType))},
              {"sphereSegments", Text(s.DefaultSphereSegments)},
              {"geoSphere", Text(s.DefaultGeoSphere)}};
    case ctTorus:
      return {{"outerRadius", Text(s.DefaultTorusOuterRadius)},
              {"innerRadius", Text(s.DefaultTorusInnerRadius)},
              {"segments", Text(s.DefaultTorusSegments)},
              {"polygonsPerSegment", Text(s.DefaultTorusPolygonsPerSegment)}};
    case ctText: {
      // An empty font name means no font was confirmed yet, so the list is empty rather than
      // carrying an empty name.
      if (s.LastTextFont.FontName.empty()) return {};
      const TFontInfo& f = s.LastTextFont;
      return {{"fontName", f.FontName},     {"fontWidth", Text(f.ScaleX)}, {"fontHeight", Text(f.ScaleY)},
              {"fontDepth", Text(f.Depth)}, {"fontStyle", Text(f.Style)},  {"fontQuality", Text(f.Quality)}};
    }
    case ctPrefab:
      // Without a chosen prefab file no "fileName" entry is given at all.
      if (s.CurrentPrefabFile.empty()) return {};
      return {{"fileName", s.CurrentPrefabFile}};
    // ctPolyline, ctLight and any unknown code get an empty list.
    default:
      return {};
  }
}

}  // namespace brixa
