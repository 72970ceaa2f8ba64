/*
 * Implements texture-coordinate lists, planes and the geometry of one mesh polygon. A polygon
 * keeps its corners in Vertices and one TUVList per material slot in UVLayers, each layer indexed
 * by corner like Vertices. Code that adds, inserts, deletes or reverses corners must therefore do
 * the same to every layer, through the helpers here. Normals come from the Newell sum in
 * NewellNormal. Normal, Center and BoundsCenter recompute into lazily created member vertices on
 * every call and return pointers to them. GenerateUV projects corners along the normal's dominant
 * axis, and InterpolatedUVs derives coordinates for new points from the existing corners.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "formats/Materials.h"
#include "formats/Textures.h"
#include "geometry/EditState.h"
#include "geometry/Errors.h"
#include "geometry/GenericPolygon.h"
#include "geometry/Math.h"
#include "geometry/Mesh.h"

namespace brixa {

// --- TUVList -----------------------------------------------------------------------

TUVList::~TUVList() { Clear(); }

void TUVList::Assign(const TUVList& src) {
  Clear();
  Reserve(src.Count());
  // Each coordinate is cloned, so the two lists share no TUVCoord. The list is cleared first, so
  // its earlier entries are dropped, not merged.
  for (const TUVCoord* uv : src) Add(uv->Clone().release());
}

std::unique_ptr<TUVList> TUVList::Clone() const {
  auto copy = std::make_unique<TUVList>(true, false);
  copy->Assign(*this);
  return copy;
}

TPoint2f TUVList::Average() const {
  // The empty list averages to the origin instead of dividing by zero; the sums below stay in
  // double and are narrowed to float only at the end.
  if (Count() == 0) return {0, 0};
  double u = 0, v = 0;
  for (const TUVCoord* uv : *this) {
    u += uv->U;
    v += uv->V;
  }
  return {static_cast<float>(u / Count()), static_cast<float>(v / Count())};
}

TUVCoord* TUVList::AddUV(double u, double v) {
  auto* uv = new TUVCoord(u, v);
  Add(uv);
  return uv;
}

TUVCoord* TUVList::InsertUV(int index, double u, double v) {
  auto* uv = new TUVCoord(u, v);
  Insert(index, uv);
  return uv;
}

bool TUVList::DeleteUV(int index) {
  if (index < 0 || index >= Count()) return false;
  Delete(index);
  return true;
}

TPolygonList::~TPolygonList() { Clear(); }

// --- TPlane ------------------------------------------------------------------------

TPlane::TPlane() : Normal(std::make_unique<TVertice>()) {}

// D is chosen so that dot(normal, x) + D is zero at the given point: point (0,0,5) with normal
// (0,0,1) gives D = -5.
TPlane::TPlane(const TVertice& point, const TVertice& normal) : Normal(normal.Clone()), D(-VerticeDot(point, normal)) {}

TPlane::~TPlane() = default;

// --- TPolygon ----------------------------------------------------------------------

namespace {

// Newell normal of a closed outline; the zero vector for outlines without area.
template <class Corners>
TPoint3D NewellNormal(const Corners& corners, int n) {
  TPoint3D normal;
  if (n == 0) return normal;
  double lo[3] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                  std::numeric_limits<double>::max()};
  double hi[3] = {-lo[0], -lo[1], -lo[2]};
  // Starting with the last corner as the previous one closes the outline, so the side from corner
  // n-1 back to corner 0 is counted.
  TPoint3D p = corners(n - 1);
  for (int i = 0; i < n; ++i) {
    TPoint3D c = corners(i);
    // Worked example: the square (0,0),(1,0),(1,1),(0,1) in the XY plane sums to (0,0,-2), twice
    // its area, and normalizes to (0,0,-1). Corners in that counter-clockwise order therefore give
    // a result along -Z.
    normal.x += (p.z + c.z) * (c.y - p.y);
    normal.y += (p.x + c.x) * (c.z - p.z);
    normal.z += (p.y + c.y) * (c.x - p.x);
    p = c;
    double v[3] = {c.x, c.y, c.z};
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], v[k]);
      hi[k] = std::max(hi[k], v[k]);
    }
  }
  double len = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
  // The 1e-300 floor keeps the bound positive when all corners coincide; the sum is then zero and
  // the zero vector is returned.
  double extent = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2], 1e-300});
  // The Newell sum is twice the projected area: compare it with the outline's
  // own size so that tiny polygons still get a unit normal while collinear
  // corners (an area lost in rounding) get none.
  if (len <= 1e-12 * extent * extent) return {0, 0, 0};
  return {normal.x / len, normal.y / len, normal.z / len};
}

// GenerateUV uses the sign to mirror the projected U or V for polygons that face the negative side
// of an axis.
int Sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

}  // namespace

TPoint3D GenericNewellNormal(const std::vector<TPoint3D>& corners) {
  return NewellNormal([&](int i) { return corners[static_cast<std::size_t>(i)]; }, static_cast<int>(corners.size()));
}

TPolygon::TPolygon()
    : Vertices(false, true), PickedUVs(false, false), UVLayers(true, false), Edges(false, true), CornerNormals(true, false) {}

TPolygon::~TPolygon() {
  CornerNormals.Clear();
  UVLayers.Clear();
}

// Only neighbouring entries are compared, each with the next at tolerance 0.001. An empty or
// single-entry list counts as uniform.
bool TPolygon::HasUniformCornerNormals() const {
  for (int i = 1; i < CornerNormals.Count(); ++i)
    if (!CornerNormals[i - 1]->SameAs(*CornerNormals[i], 0.001)) return false;
  return true;
}

TPoint3D TPolygon::NormalValue() const {
  return NewellNormal([&](int i) { return Vertices[i]->Position(); }, Vertices.Count());
}

// Recomputed on every call into the same member vertex, so a pointer kept from an earlier call
// sees the new value. A degenerate outline yields (0,0,0).
TVertice* TPolygon::Normal() {
  if (!FNormal) FNormal = std::make_unique<TVertice>();
  FNormal->SetPosition(NormalValue());
  return FNormal.get();
}

// Uses corner 0 with the current normal, matching the D of TPlane for this polygon.
double TPolygon::PlaneD() {
  if (Vertices.Count() == 0) return 0;
  return -VerticeDot(*Vertices[0], *Normal());
}

// Ties go to the earlier axis: (0.6, 0.6, 0.53) gives 0, and so does the zero normal.
int TPolygon::DominantAxis() {
  TVertice* n = Normal();
  double ax = std::abs(n->X), ay = std::abs(n->Y), az = std::abs(n->Z);
  if (ax >= ay && ax >= az) return 0;
  if (ay >= ax && ay >= az) return 1;
  return 2;
}

// Arithmetic mean of the corners, not the area centroid. With no corners, the stored vertex keeps
// its previous value.
TVertice* TPolygon::Center() {
  if (!FCenter) FCenter = std::make_unique<TVertice>();
  double x = 0, y = 0, z = 0;
  for (const TVertice* v : Vertices) {
    x += v->X;
    y += v->Y;
    z += v->Z;
  }
  int n = Vertices.Count();
  if (n > 0) FCenter->SetXYZ(x / n, y / n, z / n);
  return FCenter.get();
}

TVertice* TPolygon::BoundsCenter() {
  if (!FBoundsCenter) FBoundsCenter = std::make_unique<TVertice>();
  if (Vertices.Count() == 0) return FBoundsCenter.get();
  const TVertice* first = Vertices[0];
  float lo[3] = {static_cast<float>(first->X), static_cast<float>(first->Y), static_cast<float>(first->Z)};
  float hi[3] = {lo[0], lo[1], lo[2]};
  for (const TVertice* v : Vertices) {
    const float c[3] = {static_cast<float>(v->X), static_cast<float>(v->Y), static_cast<float>(v->Z)};
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], c[k]);
      hi[k] = std::max(hi[k], c[k]);
    }
  }
  FBoundsCenter->SetXYZ((lo[0] + hi[0]) / 2.0f, (lo[1] + hi[1]) / 2.0f, (lo[2] + hi[2]) / 2.0f);
  return FBoundsCenter.get();
}

// Missing layers up to i are appended as copies of the current last layer, or as empty lists when
// there is none. Asking a one-layer polygon for layer 3 leaves four layers, all equal to layer 0.
TUVList* TPolygon::UVLayer(int i) {
  if (i < 0) return nullptr;
  while (UVLayers.Count() <= i) {
    TUVList* previous = UVLayers.Last();
    UVLayers.Add(previous ? previous->Clone().release() : new TUVList(true, false));
  }
  return UVLayers[i];
}

void TPolygon::SetUVLayer(int i, std::unique_ptr<TUVList> list) {
  if (i < 0) return;
  while (UVLayers.Count() < i) UVLayers.Add(new TUVList(true, false));
  if (i < UVLayers.Count()) UVLayers.SetItem(i, list.release());
  else UVLayers.Add(list.release());
}

// For every material slot, the layer is resized to the corner count and then filled with a planar
// projection. With normalize, each layer is rescaled to span 0..1 on both axes; without it, the
// projection is multiplied by the edit state's DefaultUVScale.
void TPolygon::GenerateUV(bool normalize) {
  if (!Material) return;
  const int corners = Vertices.Count();
  const TPoint3D n = NormalValue();
  const double ax = std::abs(n.x), ay = std::abs(n.y), az = std::abs(n.z);
  const int axis = (ax >= ay && ax >= az) ? 0 : ((ay >= ax && ay >= az) ? 1 : 2);
  const double scale = EditState().DefaultUVScale;
  for (int i = 0; i < Material->SlotCount(); ++i) {
    // Layer 3 is still resized here before it is skipped below, so every layer stays parallel to
    // Vertices; new entries start at (0,0) and extra ones are cut from the end.
    TUVList* layer = UVLayer(i);
    while (layer->Count() < corners) layer->AddUV(0, 0);
    while (layer->Count() > corners) layer->Delete(layer->Count() - 1);
    if (i == 3) continue;  // the lightmap layer belongs to the lightmapper
    const TTextureLayer* materialLayer = Material->GetLayer(i);
    const TTexture* texture = materialLayer && materialLayer->IsTextureLayer() ? materialLayer->Texture : nullptr;
    if (!texture || texture->Width <= 0 || texture->Height <= 0) {
      // Colour layers, empty slots and images without a size have no mapping.
      for (TUVCoord* uv : *layer) uv->U = uv->V = 0;
      continue;
    }
    // Coordinates are divided by the texture's pixel size. Example with Z dominant, a +Z normal
    // and a 256 by 128 texture: corner (128, 64, 0) maps to U 0.5 and V -0.5 before scaling.
    const double w = texture->Width, h = texture->Height;
    for (int c = 0; c < corners; ++c) {
      const TVertice* v = Vertices[c];
      double u, vv;
      switch (axis) {
        case 0: u = Sign(n.x) * (-v->Z / w); vv = -v->Y / h; break;
        case 1: u = v->X / w; vv = Sign(n.y) * (v->Z / h); break;
        default: u = Sign(n.z) * (v->X / w); vv = -v->Y / h; break;
      }
      if (!normalize) {
        u *= scale;
        vv *= scale;
      }
      (*layer)[c]->U = u;
      (*layer)[c]->V = vv;
    }
    if (normalize && corners > 0) {
      double umin = (*layer)[0]->U, umax = umin, vmin = (*layer)[0]->V, vmax = vmin;
      for (const TUVCoord* uv : *layer) {
        umin = std::min(umin, uv->U);
        umax = std::max(umax, uv->U);
        vmin = std::min(vmin, uv->V);
        vmax = std::max(vmax, uv->V);
      }
      // A layer with no extent along U or along V is left unnormalized, which avoids a division by
      // zero.
      if (umin < umax && vmin < vmax)
        for (TUVCoord* uv : *layer) {
          uv->U = (uv->U - umin) / (umax - umin);
          uv->V = (uv->V - vmin) / (vmax - vmin);
        }
    }
  }
}

// Generates layers when there are none, then pads with copies of the last layer or trims from the
// end to match the slot count. Any empty texture layer above 0, except layer 3, is then filled
// with a copy of the layer before it.
void TPolygon::SyncUVLayers() {
  if (!Material) return;
  if (UVLayers.Count() == 0) GenerateUV(false);
  const int wanted = Material->SlotCount();
  while (UVLayers.Count() < wanted) {
    TUVList* last = UVLayers.Last();
    UVLayers.Add(last ? last->Clone().release() : new TUVList(true, false));
  }
  while (UVLayers.Count() > wanted) UVLayers.Delete(UVLayers.Count() - 1);
  for (int k = 1; k < UVLayers.Count(); ++k) {
    const TTextureLayer* layer = Material->GetLayer(k);
    if (UVLayers[k]->Count() == 0 && k != 3 && layer && layer->IsTextureLayer()) UVLayers[k]->Assign(*UVLayers[k - 1]);
  }
}

// Appends the source's entry at corner index from every layer to the matching layer here, creating
// layers as needed. If a source layer lacks that index, EBrixaError is thrown after the earlier
// layers have already received their entry.
void TPolygon::CopyUVFrom(const TPolygon& source, int index) {
  for (int k = 0; k < source.UVLayers.Count(); ++k) {
    const TUVCoord* uv = source.UVLayers[k]->Items(index);
    if (!uv) {
      char text[96];
      std::snprintf(text, sizeof text, "No source uv coord found at layerindex %d for layer %d.", index, k);
      throw EBrixaError(text);
    }
    while (UVLayers.Count() <= k) UVLayers.Add(new TUVList(true, false));
    UVLayers[k]->Add(uv->Clone().release());
  }
}

// Returns one coordinate per layer for point p. Missing corner entries count as (0,0), and an
// empty polygon gives all zeros.
std::vector<TPoint2D> TPolygon::InterpolatedUVs(const TVertice& p) const {
  std::vector<TPoint2D> result(static_cast<std::size_t>(UVLayers.Count()));
  const int n = Vertices.Count();
  if (n == 0) return result;
  auto uvAt = [&](int layer, int corner) {
    const TUVCoord* uv = UVLayers[layer]->Items(corner);
    return uv ? TPoint2D{uv->U, uv->V} : TPoint2D{};
  };
  if (n < 3) {
    // Along the segment of a two-corner outline (or at its single corner).
    const TVertice* a = Vertices[0];
    const TVertice* b = Vertices[n - 1];
    double dx = b->X - a->X, dy = b->Y - a->Y, dz = b->Z - a->Z, dd = dx * dx + dy * dy + dz * dz;
    // t is p's projection onto the segment and is not clamped: a=(0,0,0), b=(2,0,0), p=(1,5,0)
    // gives t=0.5, the midpoint of the two corners' coordinates. Points beyond b extrapolate.
    double t = dd > 0 ? ((p.X - a->X) * dx + (p.Y - a->Y) * dy + (p.Z - a->Z) * dz) / dd : 0;
    for (int k = 0; k < UVLayers.Count(); ++k) {
      TPoint2D ua = uvAt(k, 0), ub = uvAt(k, n - 1);
      result[static_cast<std::size_t>(k)] = {ua.x + (ub.x - ua.x) * t, ua.y + (ub.y - ua.y) * t};
    }
    return result;
  }
  // Barycentric weights in the first non-degenerate run of three corners.
  int ia = 0, ib = 1, ic = 2;
  float e1[3], e2[3], w[3], den = 1;
  auto load = [&](int a, int b, int c) {
    const TVertice *va = Vertices[a], *vb = Vertices[b], *vc = Vertices[c];
    e1[0] = static_cast<float>(vb->X - va->X), e1[1] = static_cast<float>(vb->Y - va->Y),
    e1[2] = static_cast<float>(vb->Z - va->Z);
    e2[0] = static_cast<float>(vc->X - va->X), e2[1] = static_cast<float>(vc->Y - va->Y),
    e2[2] = static_cast<float>(vc->Z - va->Z);
    w[0] = static_cast<float>(p.X - va->X), w[1] = static_cast<float>(p.Y - va->Y),
    w[2] = static_cast<float>(p.Z - va->Z);
  };
  auto dot = [](const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
  bool found = false;
  for (int i = 0; i < n && !found; ++i) {
    load(i, (i + 1) % n, (i + 2) % n);
    float e12 = dot(e1, e2);
    // d is the negated Gram determinant of the two edges. It is zero only for parallel or
    // zero-length edges, so the first triple forming a real triangle is taken.
    float d = e12 * e12 - dot(e1, e1) * dot(e2, e2);
    if (d != 0) {
      ia = i, ib = (i + 1) % n, ic = (i + 2) % n, den = d;
      found = true;
    }
  }
  // When every consecutive triple is degenerate, corners 0, 1 and 2 are used with den left at 1.
  if (!found) load(ia, ib, ic);
  float e12 = dot(e1, e2);
  // s weights corner ib, t weights ic and r weights ia. For a=(0,0,0), b=(1,0,0), c=(0,1,0) and
  // p=(0.25,0.5,0), this gives s=0.25, t=0.5 and r=0.25.
  float s = (e12 * dot(w, e2) - dot(e2, e2) * dot(w, e1)) / den;
  float t = (e12 * dot(w, e1) - dot(e1, e1) * dot(w, e2)) / den;
  float r = 1 - s - t;
  for (int k = 0; k < UVLayers.Count(); ++k) {
    TPoint2D a = uvAt(k, ia), b = uvAt(k, ib), c = uvAt(k, ic);
    result[static_cast<std::size_t>(k)] = {r * a.x + s * b.x + t * c.x, r * a.y + s * b.y + t * c.y};
  }
  return result;
}

void TPolygon::AddInterpolatedUV(const TVertice& p) {
  std::vector<TPoint2D> uvs = InterpolatedUVs(p);
  for (int k = 0; k < UVLayers.Count(); ++k) UVLayers[k]->AddUV(uvs[static_cast<std::size_t>(k)].x, uvs[static_cast<std::size_t>(k)].y);
}

void TPolygon::InsertInterpolatedUV(int index, const TVertice& p) {
  std::vector<TPoint2D> uvs = InterpolatedUVs(p);
  for (int k = 0; k < UVLayers.Count(); ++k)
    UVLayers[k]->InsertUV(index, uvs[static_cast<std::size_t>(k)].x, uvs[static_cast<std::size_t>(k)].y);
}

void TPolygon::DeleteUVAt(int index) {
  for (TUVList* layer : UVLayers) {
    // The coordinate leaves PickedUVs while it is still reachable through the layer.
    if (TUVCoord* uv = layer->Items(index)) PickedUVs.Remove(uv);
    layer->DeleteUV(index);
  }
}

// Corners, every UV layer and the corner normals are reversed together so their indices stay
// aligned; the Newell normal then points the other way.
void TPolygon::Flip() {
  const int n = Edges.Count();
  Vertices.Reverse();
  for (TUVList* layer : UVLayers) layer->Reverse();
  CornerNormals.Reverse();
  if (n >= 3) {
    // Side i joined corners i and i+1; after reversing, new side i is old side n-2-i.
    std::vector<TEdge*> old(Edges.begin(), Edges.end());
    // For n=4, new sides 0, 1, 2 and 3 take old sides 2, 1, 0 and 3. The closing side keeps its
    // edge.
    for (int i = 0; i < n; ++i) Edges.SetItem(i, old[static_cast<std::size_t>(((n - 2 - i) % n + n) % n)]);
  }
}

// Only plane offsets are compared, in float: each of other's corners must lie within 0.001 of this
// polygon's plane through corner 0. The other's normal is not checked, and an other with no
// corners passes.
bool TPolygon::IsCoplanarWith(TPolygon& other) {
  if (Vertices.Count() == 0) return false;
  TPoint3D nn = NormalValue();
  float nx = static_cast<float>(nn.x), ny = static_cast<float>(nn.y), nz = static_cast<float>(nn.z);
  auto negDot = [&](const TVertice* v) {
    return -(static_cast<float>(v->X) * nx + static_cast<float>(v->Y) * ny + static_cast<float>(v->Z) * nz);
  };
  float reference = negDot(Vertices[0]);
  for (const TVertice* v : other.Vertices)
    if (std::abs(negDot(v) - reference) > 0.001f) return false;
  return true;
}

bool TPolygon::HasSameNormal(TPolygon& other) {
  TPoint3D a = NormalValue(), b = other.NormalValue();
  // Sum of absolute component differences; two degenerate polygons both have the zero normal and
  // compare equal.
  return std::abs(a.x - b.x) + std::abs(a.y - b.y) + std::abs(a.z - b.z) < 0.001;
}

bool TPolygon::IsFrontFacingFrom(const TVertice& p) {
  if (Vertices.Count() == 0) return false;
  TPoint3D n = NormalValue();
  // For a viewpoint on a coordinate plane, the normal component of the first zero coordinate is
  // dropped before the offsets of p and corner 0 are compared.
  if (p.X == 0) n.x = 0;
  else if (p.Y == 0) n.y = 0;
  else if (p.Z == 0) n.z = 0;
  const TVertice* c0 = Vertices[0];
  return p.X * n.x + p.Y * n.y + p.Z * n.z > c0->X * n.x + c0->Y * n.y + c0->Z * n.z;
}

// Fans the outline around corner 0 and applies the unit-vector-sum test to each triangle; p is
// inside when any fan triangle passes. In projected mode, corner coordinates are zeroed on each
// axis where p is zero.
bool TPolygon::ContainsPoint(const TVertice& p, bool projected, double tolerance) {
  const int n = Vertices.Count();
  for (int i = 1; i <= n - 2; ++i) {
    const TVertice* tri[3] = {Vertices[i], Vertices[i + 1], Vertices[0]};
    double sx = 0, sy = 0, sz = 0;
    for (const TVertice* c : tri) {
      double x = c->X, y = c->Y, z = c->Z;
      if (projected) {
        if (p.X == 0) x = 0;
        if (p.Y == 0) y = 0;
        if (p.Z == 0) z = 0;
      }
      double dx = x - p.X, dy = y - p.Y, dz = z - p.Z;
      double len = std::sqrt(dx * dx + dy * dy + dz * dz);
      // A corner exactly at p has a zero difference; dividing it by 0.001 keeps it zero instead of
      // producing NaN.
      if (len == 0) len = 0.001;
      sx += dx / len;
      sy += dy / len;
      sz += dz / len;
    }
    if (std::sqrt(sx * sx + sy * sy + sz * sz) <= 1 - tolerance) return true;
  }
  return false;
}

// Even-odd crossing test on layer 0: each side whose V range straddles point.y toggles the result
// when its crossing lies right of point.x. A missing or empty layer gives false.
bool TPolygon::ContainsUV(const TPoint2f& point) {
  TUVList* layer = UVLayers.Items(0);
  if (!layer) return false;
  bool inside = false;
  const int n = layer->Count();
  for (int i = 0, j = n - 1; i < n; j = i++) {
    const TUVCoord* a = (*layer)[i];
    const TUVCoord* b = (*layer)[j];
    // A side with equal V at both ends never straddles, so the division below never has a zero
    // denominator.
    if ((a->V <= point.y) != (b->V <= point.y)) {
      double u = a->U + (point.y - a->V) * (b->U - a->U) / (b->V - a->V);
      if (point.x < u) inside = !inside;
    }
  }
  return inside;
}

// Fan triangles (i+2, i+1, 0) are tried in order, and the first one the ray meets decides. The hit
// counts only when t is above 0.001 and not NaN.
bool TPolygon::RayHit(const TRay& ray, float& t) {
  const int n = Vertices.Count();
  for (int i = 0; i <= n - 3; ++i) {
    float u, v;
    if (RayTriangleIntersect(ray, VerticeToVector(*Vertices[i + 2]), VerticeToVector(*Vertices[i + 1]),
                             VerticeToVector(*Vertices[0]), t, u, v))
      return t > 0.001f && !std::isnan(t);
  }
  return false;
}

TPoint2DArray TPolygon::ProjectToScreen(const TMatrix4f& modelView, const TMatrix4f& projection,
                                        const TViewportRect& viewport) const {
  TPoint2DArray points;
  points.reserve(static_cast<std::size_t>(Vertices.Count()));
  for (const TVertice* v : Vertices) points.push_back(v->ProjectToScreen(modelView, projection, viewport));
  return points;
}

// A neighbour that shares several edges is offered to out once per shared edge.
void TPolygon::GetNeighbours(TPolygonList& out, const TPolygonList* filter, bool coplanarOnly) {
  for (TEdge* e : Edges)
    for (TPolygon* p : e->Polygons) {
      if (p == this || (filter && !filter->Contains(p))) continue;
      if (coplanarOnly && !IsCoplanarWith(*p)) continue;
      out.Add(p, false);
    }
}

}  // namespace brixa
