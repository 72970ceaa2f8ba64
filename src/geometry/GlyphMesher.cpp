#include "geometry/GlyphMesher.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <set>

#include "geometry/Errors.h"

namespace brixa {
namespace {

// ---------------------------------------------------------------------------
// Limits and tolerances

// The tessellation buffer holds this many single-precision values; every
// emitted corner takes six of them (position and normal).
constexpr int kBufferValues = 175000;
constexpr int kValuesPerCorner = 6;
constexpr int kValuesPerPolygonEstimate = 35;

// Glyphs are flattened in the units of a font whose em is this high.
constexpr double kFontHeight = 32.0;

// Two positions closer than this on every axis are one vertex of the mesh.
constexpr double kMergeTolerance = 0.001;
// A point this close to the line through its neighbours adds nothing to the outline.
constexpr double kStraightTolerance = 1e-9;
// Twice the area below which a triangle is not clipped while better ears exist.
constexpr double kMinEarArea = 1e-10;

struct TQualitySetting {
  double Deviation;  // maximum distance between a curve and its chords
  int MaxSegments;   // upper bound of chords per curve
};
constexpr TQualitySetting kQualities[4] = {{0.1, 1000}, {0.01, 1000}, {0.001, 1000}, {0.0001, 64}};

// ---------------------------------------------------------------------------
// Errors

[[noreturn]] void FailOutlines(const std::string& text, int code) {
  throw EBrixaError("Rendering 3d character display lists failed: " + text + " (" + std::to_string(code) + ")");
}

[[noreturn]] void FailOverflow() {
  char message[256];
  std::snprintf(message, sizeof message,
                "Rendering buffer overflow (buffer supports approx %d polygons), couldn't render text. Try a lower "
                "quality setting, a different font, or rendering less characters at once.",
                kBufferValues / kValuesPerPolygonEstimate);
  throw EBrixaError(message);
}

// FreeType's own error texts, built from its error list.
struct TFreeTypeErrorText {
  int Code;
  const char* Text;
};
// clang-format off
#undef FTERRORS_H_
#define FT_ERRORDEF(e, v, s) {e, s},
#define FT_ERROR_START_LIST {
#define FT_ERROR_END_LIST {0, nullptr}};
const TFreeTypeErrorText kFreeTypeErrors[] =
#include FT_ERRORS_H

std::string FreeTypeErrorText(FT_Error error) {
  for (const TFreeTypeErrorText* entry = kFreeTypeErrors; entry->Text; ++entry)
    if (entry->Code == error) return entry->Text;
  return "unknown FreeType error";
}
// clang-format on

void CheckFreeType(FT_Error error) {
  if (error) FailOutlines(FreeTypeErrorText(error), error);
}

// ---------------------------------------------------------------------------
// Text

std::vector<char32_t> DecodeUtf8(const std::string& text) {
  static const char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
  std::vector<char32_t> codes;
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    char32_t code = 0;
    int length = 0;
    if (lead < 0x80) {
      code = lead, length = 1;
    } else if ((lead & 0xE0) == 0xC0) {
      code = lead & 0x1F, length = 2;
    } else if ((lead & 0xF0) == 0xE0) {
      code = lead & 0x0F, length = 3;
    } else if ((lead & 0xF8) == 0xF0) {
      code = lead & 0x07, length = 4;
    }
    bool valid = length > 0 && i + length <= text.size();
    for (int k = 1; valid && k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      valid = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3F);
    }
    valid = valid && code >= kSmallest[length] && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
    // A malformed sequence stands for one replacement character per byte.
    codes.push_back(valid ? code : 0xFFFD);
    i += valid ? length : 1;
  }
  return codes;
}

bool IsControl(char32_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

bool IsWhitespace(char32_t code) {
  return code == 0x20 || code == 0xA0 || code == 0x1680 || (code >= 0x2000 && code <= 0x200B) || code == 0x2028 ||
         code == 0x2029 || code == 0x202F || code == 0x205F || code == 0x3000 || code == 0xFEFF;
}

// ---------------------------------------------------------------------------
// Font lookup

struct TFontFile {
  std::string Path;
  int Index = 0;
  bool Embolden = false;   // the face is a regular one standing in for a bold one
  bool HasMatrix = false;  // slant applied to a roman face standing in for an italic one
  FcMatrix Matrix{};
};

struct TPatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using TPatternPtr = std::unique_ptr<FcPattern, TPatternDeleter>;

// A family name as fontconfig compares names: ASCII case and blanks ignored.
std::string FamilyKey(const std::string& name) {
  std::string key;
  for (char c : name)
    if (c != ' ') key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return key;
}

// fontconfig always answers with some font, substituting freely for names it
// does not know. A substitute is accepted only when one of its family names is
// the requested one (compared like fontconfig compares names: ignoring case and
// blanks), so a misspelt or missing family fails instead of silently turning
// into another typeface.
TFontFile FindFont(const std::string& family, int style) {
  if (family.empty()) FailOutlines("font not found: " + family, 0);
  if (!FcInit()) FailOutlines("fontconfig could not be initialised", 0);
  TPatternPtr pattern(FcPatternCreate());
  if (!pattern) FailOutlines("fontconfig could not be initialised", 0);
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, (style & 1) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.get(), FC_SLANT, (style & 2) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern.get(), FC_OUTLINE, FcTrue);
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  TPatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
  if (!match) FailOutlines("font not found: " + family, 0);

  bool familyMatches = false;
  FcChar8* value = nullptr;
  for (int i = 0; !familyMatches && FcPatternGetString(match.get(), FC_FAMILY, i, &value) == FcResultMatch; ++i)
    familyMatches = FamilyKey(reinterpret_cast<const char*>(value)) == FamilyKey(family);
  if (!familyMatches) FailOutlines("font not found: " + family, 0);

  FcBool flag = FcTrue;
  if ((FcPatternGetBool(match.get(), FC_OUTLINE, 0, &flag) == FcResultMatch && !flag) ||
      (FcPatternGetBool(match.get(), FC_SCALABLE, 0, &flag) == FcResultMatch && !flag))
    FailOutlines("font has no scalable outlines: " + family, 0);

  TFontFile font;
  if (FcPatternGetString(match.get(), FC_FILE, 0, &value) != FcResultMatch)
    FailOutlines("font not found: " + family, 0);
  font.Path = reinterpret_cast<const char*>(value);
  FcPatternGetInteger(match.get(), FC_INDEX, 0, &font.Index);
  if (FcPatternGetBool(match.get(), FC_EMBOLDEN, 0, &flag) == FcResultMatch) font.Embolden = flag;
  FcMatrix* matrix = nullptr;
  if (FcPatternGetMatrix(match.get(), FC_MATRIX, 0, &matrix) == FcResultMatch && matrix) {
    font.HasMatrix = true;
    font.Matrix = *matrix;
  }
  return font;
}

// ---------------------------------------------------------------------------
// FreeType face and outline flattening

class TFreeTypeFace {
 public:
  TFreeTypeFace(const TFontFile& font, const std::string& family) : FFont(font) {
    CheckFreeType(FT_Init_FreeType(&FLibrary));
    CheckFreeType(FT_New_Face(FLibrary, font.Path.c_str(), font.Index, &FFace));
    if (!FT_IS_SCALABLE(FFace) || FFace->units_per_EM == 0) FailOutlines("font has no scalable outlines: " + family, 0);
    CheckFreeType(FT_Set_Pixel_Sizes(FFace, 0, static_cast<FT_UInt>(kFontHeight)));
  }
  ~TFreeTypeFace() {
    if (FFace) FT_Done_Face(FFace);
    if (FLibrary) FT_Done_FreeType(FLibrary);
  }
  TFreeTypeFace(const TFreeTypeFace&) = delete;
  TFreeTypeFace& operator=(const TFreeTypeFace&) = delete;

  // Outlines are read in design units and scaled to the height-32 em here,
  // which keeps them exact instead of rounded to FreeType's 1/64 pixel grid.
  double Scale() const { return kFontHeight / FFace->units_per_EM; }

  // Loads the glyph of a character (the font's .notdef when it has none) and
  // returns its outline, transformed like the font's style asks for, and its
  // advance width in design units.
  FT_Outline* LoadGlyph(char32_t code, double& advance) {
    const FT_UInt index = FT_Get_Char_Index(FFace, code);
    CheckFreeType(FT_Load_Glyph(FFace, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP));
    FT_GlyphSlot slot = FFace->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) CheckFreeType(FT_Err_Invalid_Glyph_Format);
    advance = static_cast<double>(slot->advance.x);
    if (FFont.Embolden) {
      const FT_Pos strength = FFace->units_per_EM / 24;
      CheckFreeType(FT_Outline_EmboldenXY(&slot->outline, strength, strength));
      advance += static_cast<double>(strength);
    }
    if (FFont.HasMatrix) {
      FT_Matrix matrix{static_cast<FT_Fixed>(std::lround(FFont.Matrix.xx * 65536.0)),
                       static_cast<FT_Fixed>(std::lround(FFont.Matrix.xy * 65536.0)),
                       static_cast<FT_Fixed>(std::lround(FFont.Matrix.yx * 65536.0)),
                       static_cast<FT_Fixed>(std::lround(FFont.Matrix.yy * 65536.0))};
      FT_Outline_Transform(&slot->outline, &matrix);
    }
    return &slot->outline;
  }

 private:
  TFontFile FFont;
  FT_Library FLibrary = nullptr;
  FT_Face FFace = nullptr;
};

// Receives FreeType's outline walk and turns curves into chords. A curve gets
// as many equal parameter steps as its second differences require for the
// deviation: a chord over a parameter step h deviates at most |B''| h^2 / 8.
struct TFlattener {
  std::vector<TPoint2DArray>* Outlines = nullptr;
  double Scale = 1, OffsetX = 0;
  double Deviation = 0.1;
  int MaxSegments = 1000;
  TPoint2D Last;

  TPoint2D Map(const FT_Vector* v) const { return {v->x * Scale + OffsetX, v->y * Scale}; }
  void Add(const TPoint2D& p) {
    Outlines->back().push_back(p);
    Last = p;
  }
  int Steps(double secondDifference, double factor) const {
    const double steps = std::ceil(std::sqrt(factor * secondDifference / Deviation));
    if (!(steps >= 1)) return 1;
    return static_cast<int>(std::min<double>(steps, MaxSegments));
  }

  static int MoveTo(const FT_Vector* to, void* user) {
    auto* self = static_cast<TFlattener*>(user);
    self->Outlines->emplace_back();
    self->Add(self->Map(to));
    return 0;
  }
  static int LineTo(const FT_Vector* to, void* user) {
    auto* self = static_cast<TFlattener*>(user);
    self->Add(self->Map(to));
    return 0;
  }
  static int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* self = static_cast<TFlattener*>(user);
    const TPoint2D p0 = self->Last, p1 = self->Map(control), p2 = self->Map(to);
    const int n = self->Steps(std::hypot(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y), 0.25);
    for (int i = 1; i < n; ++i) {
      const double t = static_cast<double>(i) / n, s = 1 - t;
      self->Add({s * s * p0.x + 2 * s * t * p1.x + t * t * p2.x, s * s * p0.y + 2 * s * t * p1.y + t * t * p2.y});
    }
    self->Add(p2);
    return 0;
  }
  static int CubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user) {
    auto* self = static_cast<TFlattener*>(user);
    const TPoint2D p0 = self->Last, p1 = self->Map(control1), p2 = self->Map(control2), p3 = self->Map(to);
    const double d = std::max(std::hypot(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y),
                              std::hypot(p1.x - 2 * p2.x + p3.x, p1.y - 2 * p2.y + p3.y));
    const int n = self->Steps(d, 0.75);
    for (int i = 1; i < n; ++i) {
      const double t = static_cast<double>(i) / n, s = 1 - t;
      const double a = s * s * s, b = 3 * s * s * t, c = 3 * s * t * t, e = t * t * t;
      self->Add({a * p0.x + b * p1.x + c * p2.x + e * p3.x, a * p0.y + b * p1.y + c * p2.y + e * p3.y});
    }
    self->Add(p3);
    return 0;
  }
};

// ---------------------------------------------------------------------------
// 2D helpers

// Twice the signed area of the triangle a, b, c; positive when counterclockwise.
double Orient(const TPoint2D& a, const TPoint2D& b, const TPoint2D& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool SamePoint(const TPoint2D& a, const TPoint2D& b) { return a.x == b.x && a.y == b.y; }

bool WithinMergeTolerance(const TPoint2D& a, const TPoint2D& b) {
  return std::abs(a.x - b.x) <= kMergeTolerance && std::abs(a.y - b.y) <= kMergeTolerance;
}

// Twice the signed area of a closed outline; positive when counterclockwise.
double SignedArea2(const TPoint2DArray& points) {
  double sum = 0;
  for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++)
    sum += (points[j].x - points[i].x) * (points[j].y + points[i].y);
  return sum;
}

double DistanceToLine(const TPoint2D& p, const TPoint2D& a, const TPoint2D& b) {
  const double length = std::hypot(b.x - a.x, b.y - a.y);
  if (length == 0) return std::hypot(p.x - a.x, p.y - a.y);
  return std::abs(Orient(a, b, p)) / length;
}

// Removes points that would give zero-length edges (closer than the merge
// tolerance to the point before them) and points that add nothing to the
// outline (straight-through points and zero-width spikes). A point flagged as
// extreme (it defines the text's bounding box) wins over a plain neighbour.
template <typename TIsExtreme>
void CleanOutline(TPoint2DArray& points, const TIsExtreme& isExtreme) {
  bool changed = true;
  while (changed && points.size() >= 3) {
    changed = false;
    TPoint2DArray kept;
    kept.reserve(points.size());
    for (const TPoint2D& p : points) {
      bool drop = false;
      while (!kept.empty() && WithinMergeTolerance(kept.back(), p)) {
        if (isExtreme(p) && !isExtreme(kept.back())) {
          kept.pop_back();
        } else {
          drop = true;
          break;
        }
      }
      if (!drop) kept.push_back(p);
    }
    while (kept.size() > 1 && WithinMergeTolerance(kept.back(), kept.front())) {
      if (isExtreme(kept.back()) && !isExtreme(kept.front()))
        kept.erase(kept.begin());
      else
        kept.pop_back();
    }
    if (kept.size() != points.size()) changed = true;
    points.swap(kept);

    for (std::size_t i = 0; points.size() >= 3 && i < points.size();) {
      const TPoint2D& prev = points[(i + points.size() - 1) % points.size()];
      const TPoint2D& next = points[(i + 1) % points.size()];
      if (DistanceToLine(points[i], prev, next) <= kStraightTolerance) {
        points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
      } else {
        ++i;
      }
    }
  }
  if (points.size() < 3) points.clear();
}

enum class TPointSide { Inside, Outside, Boundary };

TPointSide ClassifyPoint(const TPoint2D& p, const TPoint2DArray& polygon) {
  bool inside = false;
  for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const TPoint2D& a = polygon[j];
    const TPoint2D& b = polygon[i];
    if (p.x >= std::min(a.x, b.x) - kStraightTolerance && p.x <= std::max(a.x, b.x) + kStraightTolerance &&
        p.y >= std::min(a.y, b.y) - kStraightTolerance && p.y <= std::max(a.y, b.y) + kStraightTolerance &&
        DistanceToLine(p, a, b) <= kStraightTolerance)
      return TPointSide::Boundary;
    if ((a.y > p.y) != (b.y > p.y)) {
      const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
      if (p.x < x) inside = !inside;
    }
  }
  return inside ? TPointSide::Inside : TPointSide::Outside;
}

// Outlines do not cross, so the first point of the inner one that is not on
// the outer one's boundary decides.
bool Contains(const TPoint2DArray& outer, const TPoint2DArray& inner) {
  for (const TPoint2D& p : inner) {
    const TPointSide side = ClassifyPoint(p, outer);
    if (side != TPointSide::Boundary) return side == TPointSide::Inside;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Ear clipping of one face: a counterclockwise outer outline whose clockwise
// holes are first joined to it by bridges (two coincident edges running in
// opposite directions). Only the outline's own points are used, so the
// triangles' outer edges are exactly the outline edges.

using TTriangle2D = std::array<TPoint2D, 3>;

class TEarClipper {
 public:
  std::vector<TTriangle2D> Triangulate(const TPoint2DArray& outer, const std::vector<TPoint2DArray>& holes) {
    FNodes.clear();
    FTriangles.clear();
    int start = AddRing(outer);
    int count = static_cast<int>(outer.size());

    struct THoleStart {
      int Node;
      double X;
    };
    std::vector<THoleStart> starts;
    for (const TPoint2DArray& hole : holes) {
      const int first = AddRing(hole);
      int rightmost = first;
      for (int i = first; i < first + static_cast<int>(hole.size()); ++i)
        if (FNodes[i].P.x > FNodes[rightmost].P.x ||
            (FNodes[i].P.x == FNodes[rightmost].P.x && FNodes[i].P.y < FNodes[rightmost].P.y))
          rightmost = i;
      starts.push_back({rightmost, FNodes[rightmost].P.x});
      count += static_cast<int>(hole.size()) + 2;
    }
    // Rightmost holes first: a ray to the right from a hole's rightmost point
    // can then only meet the outline and the holes already joined to it.
    std::sort(starts.begin(), starts.end(), [](const THoleStart& a, const THoleStart& b) { return a.X > b.X; });
    for (const THoleStart& hole : starts) {
      const int bridge = FindBridge(hole.Node, start);
      if (bridge < 0) {
        count -= RingSize(hole.Node) + 2;  // cannot be joined: left out
        continue;
      }
      Split(bridge, hole.Node);
    }
    ClipEars(start, count);
    return std::move(FTriangles);
  }

 private:
  struct TNode {
    TPoint2D P;
    int Prev, Next;
  };
  std::vector<TNode> FNodes;
  std::vector<TTriangle2D> FTriangles;

  const TPoint2D& Pos(int node) const { return FNodes[node].P; }
  int Prev(int node) const { return FNodes[node].Prev; }
  int Next(int node) const { return FNodes[node].Next; }

  int AddRing(const TPoint2DArray& points) {
    const int first = static_cast<int>(FNodes.size());
    const int n = static_cast<int>(points.size());
    for (int i = 0; i < n; ++i) FNodes.push_back({points[i], first + (i + n - 1) % n, first + (i + 1) % n});
    return first;
  }

  int RingSize(int node) const {
    int size = 0, p = node;
    do {
      ++size;
      p = Next(p);
    } while (p != node);
    return size;
  }

  // Whether the direction from node a towards b leaves a into the interior.
  bool LocallyInside(int a, const TPoint2D& b) const {
    const TPoint2D& prev = Pos(Prev(a));
    const TPoint2D& at = Pos(a);
    const TPoint2D& next = Pos(Next(a));
    if (Orient(prev, at, next) >= 0) return Orient(at, next, b) > 0 && Orient(prev, at, b) > 0;
    return Orient(at, next, b) > 0 || Orient(prev, at, b) > 0;
  }

  static bool InTriangleOrOn(const TPoint2D& a, const TPoint2D& b, const TPoint2D& c, const TPoint2D& p) {
    const double d1 = Orient(a, b, p), d2 = Orient(b, c, p), d3 = Orient(c, a, p);
    const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
    const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
    return !(negative && positive);
  }

  static bool SegmentsCross(const TPoint2D& a, const TPoint2D& b, const TPoint2D& c, const TPoint2D& d) {
    const double d1 = Orient(a, b, c), d2 = Orient(a, b, d), d3 = Orient(c, d, a), d4 = Orient(c, d, b);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
  }

  // Finds the outline node that the hole node can see, by casting a ray to the
  // right: the nearest edge hit (from its inner side), then among the points in
  // the triangle between the hole node, the hit and the edge's right end the
  // one at the smallest angle to the ray.
  int FindBridge(int hole, int ring) const {
    const TPoint2D m = Pos(hole);
    double hitX = std::numeric_limits<double>::infinity();
    int hitEdge = -1;
    int p = ring;
    do {
      const TPoint2D& a = Pos(p);
      const TPoint2D& b = Pos(Next(p));
      if (a.y <= m.y && m.y <= b.y && a.y < b.y) {
        const double x = a.x + (m.y - a.y) * (b.x - a.x) / (b.y - a.y);
        if (x >= m.x && x < hitX) {
          hitX = x;
          hitEdge = p;
        }
      }
      p = Next(p);
    } while (p != ring);

    if (hitEdge >= 0) {
      const TPoint2D hit{hitX, m.y};
      const TPoint2D& a = Pos(hitEdge);
      const TPoint2D& b = Pos(Next(hitEdge));
      const TPoint2D target = a.y == m.y ? a : b.y == m.y ? b : (a.x > b.x ? a : b);
      const double minX = m.x, maxX = std::max(hitX, target.x);
      const double minY = std::min(m.y, target.y), maxY = std::max(m.y, target.y);
      int best = -1;
      double bestTan = 0, bestDistance = 0;
      p = ring;
      do {
        const TPoint2D& r = Pos(p);
        if (r.x > minX && r.x <= maxX && r.y >= minY && r.y <= maxY && InTriangleOrOn(m, hit, target, r) &&
            LocallyInside(p, m)) {
          const double distance = r.x - m.x;
          const double tan = std::abs(r.y - m.y) / distance;
          if (best < 0 || tan < bestTan || (tan == bestTan && distance < bestDistance)) {
            best = p;
            bestTan = tan;
            bestDistance = distance;
          }
        }
        p = Next(p);
      } while (p != ring);
      if (best >= 0) return best;
    }
    return FindBridgeByVisibility(hole, ring);
  }

  // Fallback for degenerate cases: the nearest outline node whose connection
  // to the hole node crosses no edge.
  int FindBridgeByVisibility(int hole, int ring) const {
    const TPoint2D m = Pos(hole);
    std::vector<std::pair<double, int>> candidates;
    int p = ring;
    do {
      const TPoint2D& r = Pos(p);
      if (!SamePoint(r, m) && LocallyInside(p, m)) candidates.push_back({std::hypot(r.x - m.x, r.y - m.y), p});
      p = Next(p);
    } while (p != ring);
    std::sort(candidates.begin(), candidates.end());
    for (const auto& candidate : candidates) {
      const TPoint2D& r = Pos(candidate.second);
      bool clear = true;
      for (int first : {ring, hole}) {
        int e = first;
        do {
          if (SegmentsCross(m, r, Pos(e), Pos(Next(e)))) clear = false;
          e = Next(e);
        } while (clear && e != first);
      }
      if (clear) return candidate.second;
    }
    return -1;
  }

  // Joins the hole containing node b into the ring of node a through the
  // bridge a-b: a, b, ..., b', a', (the rest of a's ring).
  void Split(int a, int b) {
    const int a2 = static_cast<int>(FNodes.size());
    FNodes.push_back({Pos(a), -1, -1});
    const int b2 = static_cast<int>(FNodes.size());
    FNodes.push_back({Pos(b), -1, -1});
    const int an = Next(a), bp = Prev(b);
    FNodes[a].Next = b;
    FNodes[b].Prev = a;
    FNodes[a2].Next = an;
    FNodes[an].Prev = a2;
    FNodes[b2].Next = a2;
    FNodes[a2].Prev = b2;
    FNodes[bp].Next = b2;
    FNodes[b2].Prev = bp;
  }

  // Whether the ring, passing through a point that coincides with a corner of
  // the candidate ear, runs into the ear from there (or along its new edge).
  static bool EntersCorner(const TPoint2D& corner, const TPoint2D& to, const TPoint2D& a, const TPoint2D& b,
                           const TPoint2D& c, int which) {
    const double ab = Orient(a, b, to), bc = Orient(b, c, to), ca = Orient(c, a, to);
    switch (which) {
      case 0:
        return (ab > 0 && ca > 0) || (ca == 0 && (to.x - corner.x) * (c.x - a.x) + (to.y - corner.y) * (c.y - a.y) > 0);
      case 1:
        return ab > 0 && bc > 0;
      default:
        return (bc > 0 && ca > 0) || (ca == 0 && (to.x - corner.x) * (a.x - c.x) + (to.y - corner.y) * (a.y - c.y) > 0);
    }
  }

  bool IsEar(int ear, double minArea) const {
    const int ia = Prev(ear), ic = Next(ear);
    const TPoint2D& a = Pos(ia);
    const TPoint2D& b = Pos(ear);
    const TPoint2D& c = Pos(ic);
    if (!(Orient(a, b, c) > minArea)) return false;
    // A point within this distance of an edge's line counts as on it.
    const double slackAB = kStraightTolerance * std::hypot(b.x - a.x, b.y - a.y);
    const double slackBC = kStraightTolerance * std::hypot(c.x - b.x, c.y - b.y);
    const double slackCA = kStraightTolerance * std::hypot(a.x - c.x, a.y - c.y);
    const double minX = std::min({a.x, b.x, c.x}) - kStraightTolerance;
    const double maxX = std::max({a.x, b.x, c.x}) + kStraightTolerance;
    const double minY = std::min({a.y, b.y, c.y}) - kStraightTolerance;
    const double maxY = std::max({a.y, b.y, c.y}) + kStraightTolerance;
    for (int p = Next(ic); p != ia; p = Next(p)) {
      const TPoint2D& q = Pos(p);
      if (q.x < minX || q.x > maxX || q.y < minY || q.y > maxY) continue;
      const int corner = SamePoint(q, a) ? 0 : SamePoint(q, b) ? 1 : SamePoint(q, c) ? 2 : -1;
      if (corner >= 0) {
        if (EntersCorner(q, Pos(Prev(p)), a, b, c, corner) || EntersCorner(q, Pos(Next(p)), a, b, c, corner))
          return false;
      } else if (Orient(a, b, q) >= -slackAB && Orient(b, c, q) >= -slackBC && Orient(c, a, q) >= -slackCA) {
        return false;  // inside or (within rounding) on the ear
      }
    }
    return true;
  }

  void Clip(int ear) {
    FTriangles.push_back({Pos(Prev(ear)), Pos(ear), Pos(Next(ear))});
    FNodes[Prev(ear)].Next = Next(ear);
    FNodes[Next(ear)].Prev = Prev(ear);
  }

  double RingArea2(int node) const {
    double sum = 0;
    int p = node;
    do {
      sum += Orient({0, 0}, Pos(p), Pos(Next(p)));
      p = Next(p);
    } while (p != node);
    return sum;
  }

  void ClipEars(int ear, int remaining) {
    int stop = ear;
    bool relaxed = false;
    while (remaining > 3) {
      const int next = Next(ear);
      if (IsEar(ear, relaxed ? 0.0 : kMinEarArea)) {
        Clip(ear);
        --remaining;
        relaxed = false;
        ear = Next(next);
        stop = ear;
        continue;
      }
      ear = next;
      if (ear != stop) continue;
      if (!relaxed) {
        relaxed = true;  // accept thin ears too
        continue;
      }
      // No ear at all: what is left has no area, or the input was not a
      // proper outline; clip the widest convex corner so the loop ends.
      if (std::abs(RingArea2(ear)) <= kMinEarArea) return;
      int widest = -1;
      double widestArea = 0;
      int p = ear;
      do {
        const double area = Orient(Pos(Prev(p)), Pos(p), Pos(Next(p)));
        if (area > widestArea) {
          widest = p;
          widestArea = area;
        }
        p = Next(p);
      } while (p != ear);
      if (widest < 0) return;
      ear = Next(Next(widest));
      Clip(widest);
      --remaining;
      stop = ear;
      relaxed = false;
    }
    if (remaining == 3 && Orient(Pos(Prev(ear)), Pos(ear), Pos(Next(ear))) > 0) Clip(ear);
  }
};

// ---------------------------------------------------------------------------
// Crossing and overlapping outlines

// Outlines that cross, touch along an edge or overlap (composite glyphs, for
// instance an ogonek laid over a stem) are rebuilt as the boundary of the
// filled region: every edge is split where another edge meets it, each piece
// is kept when the fill differs on its two sides, oriented with the filled
// side on the left, and the pieces are chained into loops that turn as far
// left as possible where loops meet. The result is a set of non-crossing
// outlines, counterclockwise around filled regions and clockwise around holes,
// that the nonzero rule fills the same way the original ones were filled.
// Returns false (and leaves the outlines alone) when no two edges meet.
bool ResolveOverlaps(std::vector<TPoint2DArray>& outlines, bool evenOdd) {
  struct TEdge {
    TPoint2D A, B;
    double MinX, MaxX, MinY, MaxY;
    int Outline, Index;
    std::vector<std::pair<double, TPoint2D>> Splits;  // position along the edge, point
  };
  std::vector<TEdge> edges;
  for (int o = 0; o < static_cast<int>(outlines.size()); ++o) {
    const TPoint2DArray& points = outlines[o];
    for (int i = 0; i < static_cast<int>(points.size()); ++i) {
      const TPoint2D& a = points[i];
      const TPoint2D& b = points[(i + 1) % points.size()];
      edges.push_back({a, b, std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y), o, i, {}});
    }
  }
  auto adjacent = [&](const TEdge& e, const TEdge& f) {
    if (e.Outline != f.Outline) return false;
    const int n = static_cast<int>(outlines[e.Outline].size());
    return (e.Index + 1) % n == f.Index || (f.Index + 1) % n == e.Index;
  };
  // Where along edge e (0 at A, 1 at B) the point p lies, when it is on the
  // edge's interior within rounding.
  auto interiorParameter = [](const TEdge& e, const TPoint2D& p, double& t) {
    const double dx = e.B.x - e.A.x, dy = e.B.y - e.A.y, length2 = dx * dx + dy * dy;
    if (std::abs(Orient(e.A, e.B, p)) > kStraightTolerance * std::sqrt(length2)) return false;
    t = ((p.x - e.A.x) * dx + (p.y - e.A.y) * dy) / length2;
    const double margin = kStraightTolerance / std::sqrt(length2);
    return t > margin && t < 1 - margin;
  };

  std::vector<int> order(edges.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::sort(order.begin(), order.end(), [&](int a, int b) { return edges[a].MinX < edges[b].MinX; });
  bool meet = false;
  for (std::size_t i = 0; i < order.size(); ++i) {
    TEdge& e = edges[order[i]];
    for (std::size_t j = i + 1; j < order.size() && edges[order[j]].MinX <= e.MaxX + kStraightTolerance; ++j) {
      TEdge& f = edges[order[j]];
      if (f.MinY > e.MaxY + kStraightTolerance || f.MaxY < e.MinY - kStraightTolerance || adjacent(e, f)) continue;
      double t = 0;
      bool touch = false;
      for (const TPoint2D& p : {f.A, f.B})
        if (interiorParameter(e, p, t)) e.Splits.push_back({t, p}), touch = true;
      for (const TPoint2D& p : {e.A, e.B})
        if (interiorParameter(f, p, t)) f.Splits.push_back({t, p}), touch = true;
      // Edges that touch or share an end point (outlines meeting at a corner,
      // coincident edges) go through the rebuild too, which separates them.
      if (touch || SamePoint(e.A, f.A) || SamePoint(e.A, f.B) || SamePoint(e.B, f.A) || SamePoint(e.B, f.B)) {
        meet = true;
        continue;
      }
      const double d1 = Orient(e.A, e.B, f.A), d2 = Orient(e.A, e.B, f.B);
      const double d3 = Orient(f.A, f.B, e.A), d4 = Orient(f.A, f.B, e.B);
      if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) {
        const double te = d3 / (d3 - d4);
        const TPoint2D p{e.A.x + te * (e.B.x - e.A.x), e.A.y + te * (e.B.y - e.A.y)};
        e.Splits.push_back({te, p});
        f.Splits.push_back({d1 / (d1 - d2), p});
        meet = true;
      }
    }
  }
  if (!meet) return false;

  // Split points of several edges that are one point in fact differ by
  // rounding only; they are identified through a fine grid.
  std::map<std::pair<long long, long long>, int> pointIds;
  std::vector<TPoint2D> points;
  auto pointId = [&](const TPoint2D& p) {
    const std::pair<long long, long long> key{std::llround(p.x * 1e7), std::llround(p.y * 1e7)};
    const auto [it, added] = pointIds.try_emplace(key, static_cast<int>(points.size()));
    if (added) points.push_back(p);
    return it->second;
  };
  std::set<std::pair<int, int>> pieces;  // undirected, smaller id first
  for (TEdge& e : edges) {
    std::sort(e.Splits.begin(), e.Splits.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    int from = pointId(e.A);
    for (std::size_t k = 0; k <= e.Splits.size(); ++k) {
      const int to = pointId(k < e.Splits.size() ? e.Splits[k].second : e.B);
      if (to != from) pieces.insert({std::min(from, to), std::max(from, to)});
      from = to;
    }
  }

  auto filled = [&](const TPoint2D& q) {
    int winding = 0;
    for (const TEdge& e : edges) {
      if (e.A.y <= q.y) {
        if (e.B.y > q.y && Orient(e.A, e.B, q) > 0) ++winding;
      } else if (e.B.y <= q.y && Orient(e.A, e.B, q) < 0) {
        --winding;
      }
    }
    return evenOdd ? (winding & 1) != 0 : winding != 0;
  };
  constexpr double kProbe = 1e-6;
  std::vector<std::vector<int>> outgoing(points.size());
  std::vector<std::pair<int, int>> kept;
  for (const auto& [a, b] : pieces) {
    const TPoint2D& p = points[a];
    const TPoint2D& q = points[b];
    const double length = std::hypot(q.x - p.x, q.y - p.y);
    const TPoint2D mid{(p.x + q.x) / 2, (p.y + q.y) / 2};
    const TPoint2D left{mid.x - (q.y - p.y) / length * kProbe, mid.y + (q.x - p.x) / length * kProbe};
    const TPoint2D right{mid.x + (q.y - p.y) / length * kProbe, mid.y - (q.x - p.x) / length * kProbe};
    const bool leftFilled = filled(left), rightFilled = filled(right);
    if (leftFilled == rightFilled) continue;
    const std::pair<int, int> piece = leftFilled ? std::pair{a, b} : std::pair{b, a};
    outgoing[piece.first].push_back(static_cast<int>(kept.size()));
    kept.push_back(piece);
  }

  std::vector<TPoint2DArray> loops;
  std::vector<bool> used(kept.size(), false);
  for (std::size_t start = 0; start < kept.size(); ++start) {
    if (used[start]) continue;
    TPoint2DArray loop;
    int piece = static_cast<int>(start);
    while (piece >= 0 && !used[piece]) {
      used[piece] = true;
      const auto [from, to] = kept[piece];
      loop.push_back(points[from]);
      const double inX = points[to].x - points[from].x, inY = points[to].y - points[from].y;
      int next = -1;
      double bestTurn = -10;
      for (int candidate : outgoing[to]) {
        if (used[candidate]) continue;
        const TPoint2D& target = points[kept[candidate].second];
        const double outX = target.x - points[to].x, outY = target.y - points[to].y;
        const double turn = std::atan2(inX * outY - inY * outX, inX * outX + inY * outY);
        if (turn > bestTurn) {
          bestTurn = turn;
          next = candidate;
        }
      }
      piece = next;
    }
    if (loop.size() >= 3) loops.push_back(std::move(loop));
  }
  outlines.swap(loops);
  return true;
}

// ---------------------------------------------------------------------------
// Filling and extrusion

// Resolves a glyph's outlines into faces (outer outline plus holes) with the
// fill rule, triangulates them and appends the front faces, back faces and side
// walls. Nesting comes from containment, not from the outlines' orientation;
// the region just inside an outline is filled when the winding number there is
// nonzero (or, with even-odd, when the nesting depth is even). An outline whose
// both sides are filled alike bounds nothing and gets no walls.
void AppendSolid(const std::vector<TPoint2DArray>& outlines, bool evenOdd, double depth,
                 std::vector<std::vector<TPoint3D>>& polygons) {
  struct TOutlineNode {
    const TPoint2DArray* Points = nullptr;
    double Area2 = 0;
    int Parent = -1;
    int Depth = 0;
    int Winding = 0;
    bool Filled = false;
    std::vector<int> Children;
  };
  std::vector<TOutlineNode> nodes;
  for (const TPoint2DArray& outline : outlines) {
    if (outline.size() < 3) continue;
    const double area2 = SignedArea2(outline);
    if (area2 != 0) {
      nodes.emplace_back();
      nodes.back().Points = &outline;
      nodes.back().Area2 = area2;
    }
  }
  std::sort(nodes.begin(), nodes.end(),
            [](const TOutlineNode& a, const TOutlineNode& b) { return std::abs(a.Area2) > std::abs(b.Area2); });
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    TOutlineNode& node = nodes[i];
    for (std::size_t j = i; j-- > 0;) {
      if (std::abs(nodes[j].Area2) > std::abs(node.Area2) && Contains(*nodes[j].Points, *node.Points)) {
        node.Parent = static_cast<int>(j);
        break;
      }
    }
    const int sign = node.Area2 > 0 ? 1 : -1;
    if (node.Parent >= 0) {
      const TOutlineNode& parent = nodes[node.Parent];
      nodes[node.Parent].Children.push_back(static_cast<int>(i));
      node.Depth = parent.Depth + 1;
      node.Winding = parent.Winding + sign;
    } else {
      node.Winding = sign;
    }
    node.Filled = evenOdd ? node.Depth % 2 == 0 : node.Winding != 0;
  }
  auto isBoundary = [&](int i) {
    const bool outside = nodes[i].Parent >= 0 && nodes[nodes[i].Parent].Filled;
    return nodes[i].Filled != outside;
  };
  // The outline running with its filled side on the left.
  auto oriented = [&](int i) {
    TPoint2DArray points = *nodes[i].Points;
    if ((nodes[i].Area2 > 0) != nodes[i].Filled) std::reverse(points.begin(), points.end());
    return points;
  };

  const bool flat = depth <= 0;
  const double back = -depth;
  TEarClipper clipper;
  for (int i = 0; i < static_cast<int>(nodes.size()); ++i) {
    if (!isBoundary(i)) continue;
    const TPoint2DArray ring = oriented(i);
    if (!flat) {
      for (std::size_t k = 0; k < ring.size(); ++k) {
        const TPoint2D& a = ring[k];
        const TPoint2D& b = ring[(k + 1) % ring.size()];
        polygons.push_back({{a.x, a.y, 0}, {b.x, b.y, 0}, {b.x, b.y, back}, {a.x, a.y, back}});
      }
    }
    if (!nodes[i].Filled) continue;

    // The face's holes: unfilled outlines reached through filled ones that
    // bound nothing.
    std::vector<TPoint2DArray> holes;
    std::vector<int> pending = nodes[i].Children;
    while (!pending.empty()) {
      const int child = pending.back();
      pending.pop_back();
      if (nodes[child].Filled)
        pending.insert(pending.end(), nodes[child].Children.begin(), nodes[child].Children.end());
      else
        holes.push_back(oriented(child));
    }
    for (const TTriangle2D& t : clipper.Triangulate(ring, holes)) {
      // Counterclockwise in the plane: seen from the front (+z) it must run
      // clockwise, seen from the back counterclockwise.
      polygons.push_back({{t[2].x, t[2].y, 0}, {t[1].x, t[1].y, 0}, {t[0].x, t[0].y, 0}});
      if (!flat) polygons.push_back({{t[0].x, t[0].y, back}, {t[1].x, t[1].y, back}, {t[2].x, t[2].y, back}});
    }
  }
}

std::size_t CornerCount(const std::vector<std::vector<TPoint3D>>& polygons, std::size_t from) {
  std::size_t corners = 0;
  for (std::size_t i = from; i < polygons.size(); ++i) corners += polygons[i].size();
  return corners;
}

// Cleans the outlines and, where they cross or overlap, replaces them by the
// boundary of the region they fill (which the nonzero rule then fills).
template <typename TIsExtreme>
void PrepareOutlines(std::vector<TPoint2DArray>& outlines, bool& evenOdd, const TIsExtreme& isExtreme) {
  for (TPoint2DArray& outline : outlines) CleanOutline(outline, isExtreme);
  outlines.erase(std::remove_if(outlines.begin(), outlines.end(), [](const TPoint2DArray& o) { return o.empty(); }),
                 outlines.end());
  if (ResolveOverlaps(outlines, evenOdd)) {
    evenOdd = false;
    for (TPoint2DArray& outline : outlines) CleanOutline(outline, isExtreme);
  }
}

}  // namespace

TGlyphMesh ExtrudeOutlines(const std::vector<TPoint2DArray>& outlines, bool evenOdd, double depth) {
  std::vector<TPoint2DArray> prepared = outlines;
  PrepareOutlines(prepared, evenOdd, [](const TPoint2D&) { return false; });
  TGlyphMesh mesh;
  AppendSolid(prepared, evenOdd, depth, mesh.Polygons);
  return mesh;
}

TGlyphMesh BuildGlyphMesh(const std::string& utf8Text, const TGlyphMeshOptions& options) {
  TGlyphMesh mesh;
  std::vector<char32_t> codes = DecodeUtf8(utf8Text);
  codes.erase(std::remove_if(codes.begin(), codes.end(), IsControl), codes.end());
  if (std::all_of(codes.begin(), codes.end(), IsWhitespace)) return mesh;

  const TFontFile font = FindFont(options.FontName, options.Style);
  TFreeTypeFace face(font, options.FontName);
  const TQualitySetting quality = kQualities[std::clamp(options.Quality, 0, 3)];

  // Flattens every glyph in turn, laid out left to right, and hands its
  // outlines (in height-32 font units) to the visitor.
  auto forEachGlyph = [&](const auto& visit) {
    double penX = 0;
    for (char32_t code : codes) {
      double advance = 0;
      FT_Outline* outline = face.LoadGlyph(code, advance);
      std::vector<TPoint2DArray> outlines;
      TFlattener flattener;
      flattener.Outlines = &outlines;
      flattener.Scale = face.Scale();
      flattener.OffsetX = penX;
      flattener.Deviation = quality.Deviation;
      flattener.MaxSegments = quality.MaxSegments;
      FT_Outline_Funcs funcs{};
      funcs.move_to = &TFlattener::MoveTo;
      funcs.line_to = &TFlattener::LineTo;
      funcs.conic_to = &TFlattener::ConicTo;
      funcs.cubic_to = &TFlattener::CubicTo;
      CheckFreeType(FT_Outline_Decompose(outline, &funcs, &flattener));
      visit(outlines, (outline->flags & FT_OUTLINE_EVEN_ODD_FILL) != 0);
      penX += advance * face.Scale();
    }
  };

  // First pass: the extents of the whole text.
  double minX = std::numeric_limits<double>::infinity(), minY = minX;
  double maxX = -minX, maxY = -minX;
  forEachGlyph([&](const std::vector<TPoint2DArray>& outlines, bool) {
    for (const TPoint2DArray& outline : outlines)
      for (const TPoint2D& p : outline) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
      }
  });
  if (!(maxX > minX && maxY > minY) || !(options.Width > 0 && options.Height > 0)) return mesh;

  // Second pass: scale each glyph so the text spans exactly Width x Height,
  // then fill and extrude it, watching the buffer limit as polygons are added.
  const double scaleX = options.Width / (maxX - minX), scaleY = options.Height / (maxY - minY);
  const double depth = std::max(options.Depth, 0.0);
  auto isExtreme = [&](const TPoint2D& p) {
    return p.x == 0 || p.x == options.Width || p.y == 0 || p.y == options.Height;
  };
  std::size_t values = 0;
  forEachGlyph([&](std::vector<TPoint2DArray>& outlines, bool evenOdd) {
    for (TPoint2DArray& outline : outlines) {
      for (TPoint2D& p : outline) {
        p.x = p.x == maxX ? options.Width : (p.x - minX) * scaleX;
        p.y = p.y == maxY ? options.Height : (p.y - minY) * scaleY;
      }
    }
    PrepareOutlines(outlines, evenOdd, isExtreme);
    const std::size_t first = mesh.Polygons.size();
    AppendSolid(outlines, evenOdd, depth, mesh.Polygons);
    values += CornerCount(mesh.Polygons, first) * kValuesPerCorner;
    if (values > static_cast<std::size_t>(kBufferValues)) FailOverflow();
  });
  return mesh;
}

}  // namespace brixa
