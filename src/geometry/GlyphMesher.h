#pragma once
// Extruded 3D text from the installed outline fonts: glyph outlines are
// flattened, filled (outer outlines with their holes, ear-clipped) and extruded
// into closed solids, laid out left to right and scaled to the requested size.
// Plain geometry only; the text primitive turns the polygons into its mesh.

#include <string>
#include <vector>

#include "geometry/Types.h"

namespace brixa {

struct TGlyphMeshOptions {
  std::string FontName;  // family name, e.g. "DejaVu Sans"
  int Style = 0;         // bit 0 bold, bit 1 italic
  int Quality = 0;       // 0..3: outline deviation 0.1, 0.01, 0.001 (font of height 32), 3 = finest
  double Width = 0;      // width of the whole text in units
  double Height = 0;     // height of the whole text in units
  double Depth = 0;      // extrusion depth in units; 0 = flat text (front faces only)
};

struct TGlyphMesh {
  // Triangles of the front (z = 0) and back (z = -Depth) faces and one
  // quadrilateral per outline segment for the side walls. Every polygon runs
  // clockwise seen from outside the solid, so its Newell normal points out.
  std::vector<std::vector<TPoint3D>> Polygons;
};

// Builds the text's polygons: x from 0 to Width (left to right), y from 0 to
// Height (upwards), z from -Depth to 0. Empty or whitespace-only text gives no
// polygons. Throws EBrixaError when the font or its outlines cannot be loaded
// ("Rendering 3d character display lists failed: ...") or when the polygons
// would not fit the tessellation buffer ("Rendering buffer overflow ...").
TGlyphMesh BuildGlyphMesh(const std::string& utf8Text, const TGlyphMeshOptions& options);

// The filling and extrusion step on its own: closed 2D outlines in any
// orientation (the closing segment is implied), filled with the even-odd or the
// nonzero winding rule, nesting found by containment. Consecutive points that
// agree within 0.001 on both axes and straight-through points are dropped.
// Front faces lie at z = 0, back faces at z = -depth; depth 0 gives the front
// faces only. No size limit applies.
TGlyphMesh ExtrudeOutlines(const std::vector<TPoint2DArray>& outlines, bool evenOdd, double depth);

}  // namespace brixa
