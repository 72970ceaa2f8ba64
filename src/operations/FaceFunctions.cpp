/*
 * Implements the shared operations on texture coordinates and materials of polygons. The four
 * projections build one 2D coordinate per corner in a lambda and hand it to Project, which writes
 * it into every projected layer after CornerLayer has sized that layer to the corner count.
 * WorkedOn decides, for most operations, whether the selected or all polygons are processed. The
 * projections leave Update to their callers, while the UV transform updates the objects it touched
 * itself.
 */
#include "operations/FaceFunctions.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "formats/Materials.h"
#include "geometry/Errors.h"
#include "geometry/PrimitiveList.h"

namespace brixa {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

const TPolygonList& WorkedOn(const TBasePrimitive& object, bool selectedOnly) {
  return selectedOnly ? object.SelectedPolygons : object.Polygons;
}

// Layer i of the polygon with exactly one coordinate per corner.
TUVList& CornerLayer(TPolygon& polygon, int i) {
  // Missing coordinates are appended as (0, 0) and extra ones removed from the end, so index c
  // pairs with corner c when Project writes.
  TUVList* layer = polygon.UVLayer(i);
  const int corners = polygon.VertexCount();
  while (layer->Count() < corners) layer->AddUV(0, 0);
  while (layer->Count() > corners) layer->Delete(layer->Count() - 1);
  return *layer;
}

// Writes the coordinate of every corner (given by uvOf) into every projected layer.
template <class UVOf>
void Project(TPolygon& polygon, UVOf uvOf) {
  // Without a material there are no slots, so the polygon keeps its coordinates untouched.
  if (!polygon.Material) return;
  const int slots = polygon.Material->SlotCount();
  // Corner coordinates are computed once and copied into each projected layer, so all layers of a
  // polygon get the same mapping.
  std::vector<TPoint2D> uvs(static_cast<std::size_t>(polygon.VertexCount()));
  for (int c = 0; c < polygon.VertexCount(); ++c) uvs[static_cast<std::size_t>(c)] = uvOf(*polygon.Vertices[c]);
  for (int i = 0; i < slots; ++i) {
    if (!IsProjectedUVLayer(polygon, i)) continue;
    TUVList& layer = CornerLayer(polygon, i);
    for (int c = 0; c < layer.Count(); ++c) {
      layer[c]->U = uvs[static_cast<std::size_t>(c)].x;
      layer[c]->V = uvs[static_cast<std::size_t>(c)].y;
    }
  }
}

// Positive along the polygon's dominant normal axis.
bool FacesUp(TPolygon& polygon, int axis) {
  // axis picks the x, y or z component of the normal; a zero component counts as facing down.
  const TPoint3D n = polygon.NormalValue();
  const double component = axis == 0 ? n.x : (axis == 1 ? n.y : n.z);
  return component > 0;
}

}  // namespace

bool IsEligibleUVLayer(const TPolygon& polygon, int layer) {
  // The lightmap slot is excluded whatever the material holds, and a negative index is never
  // eligible.
  return polygon.Material && layer >= 0 && layer != TMaterial::LightmapSlot && polygon.Material->HasLayer(layer);
}

bool IsProjectedUVLayer(const TPolygon& polygon, int layer) {
  if (!IsEligibleUVLayer(polygon, layer)) return false;
  const TTextureLayer* textureLayer = polygon.Material->GetLayer(layer);
  const TTexture* lightmap = polygon.Material->LightmapTexture();
  // A layer showing the material's own lightmap texture is eligible but not projected, so
  // projections leave its coordinates alone.
  return !(lightmap && textureLayer->IsTextureLayer() && textureLayer->Texture == lightmap);
}

void ForEachEligibleUVLayer(TPolygon& polygon, const std::function<void(TUVList&)>& f) {
  // Only layers the polygon already has are visited, whereas IsEligibleUVLayer also answers for
  // slots with no layer yet.
  for (int i = 0; i < polygon.UVLayers.Count(); ++i)
    if (IsEligibleUVLayer(polygon, i)) f(*polygon.UVLayers[i]);
}

bool IsMeshObject(const TBasePrimitive& object) { return dynamic_cast<const TPrimitive*>(&object) != nullptr; }

// --- Projections ------------------------------------------------------------------

void TFacePlanarMappingFunction::Execute(TBasePrimitive& object, bool selectedOnly, bool fit) {
  // Without fit the object's AutoUV is left as it was.
  if (fit) object.AutoUV = false;
  for (TPolygon* p : WorkedOn(object, selectedOnly)) p->GenerateUV(fit);
}

void TFaceBoxMappingFunction::Execute(TBasePrimitive& object, bool selectedOnly) {
  object.AutoUV = false;
  object.BoundingBox.Update();
  const TVertice& lo = object.BoundingBox.Min;
  const TVertice& hi = object.BoundingBox.Max;
  const double W = hi.X - lo.X, H = hi.Y - lo.Y, D = hi.Z - lo.Z;
  // A is the atlas width, columns of D, W and W, scaled so they fill 0.875 of the texture; B is
  // two rows of the taller of H and D, filling 0.90625. Example: W = H = 1, D = 2 gives A ≈ 4.57
  // and B ≈ 4.41, so s ≈ 0.219 and both margins fall back to g.
  const float A = static_cast<float>(2 * W + D) / 0.875f;
  const float B = static_cast<float>(std::max(2 * H, 2 * D)) / 0.90625f;
  const float largest = std::max(A, B);
  // A flat point of an object has no extent to lay out: everything lands on the margins.
  const float s = largest > 0 ? 1.0f / largest : 0.0f;
  // g is the gap between cells and the smallest margin; mu and mv centre the layout on the side
  // that has room to spare.
  const float g = 0.03125f;
  const float mu = std::max((1.0f - A * s) / 2.0f, g);
  const float mv = std::max((1.0f - B * s) / 2.0f, g);
  for (TPolygon* polygon : WorkedOn(object, selectedOnly)) {
    const int axis = polygon->DominantAxis();
    // k moves faces looking up their axis into the second row; for x and z faces it also reverses
    // the direction of u.
    const int k = FacesUp(*polygon, axis) ? 1 : 0;
    Project(*polygon, [&](const TVertice& p) -> TPoint2D {
      switch (axis) {
        case 0:
          return {k ? mu + s * (hi.Z - p.Z) : mu + s * (p.Z - lo.Z), mv + k * (g + s * H) + s * (hi.Y - p.Y)};
        case 1:
          return {mu + g + s * (D + p.X - lo.X), k ? mv + (g + s * D) + s * (p.Z - lo.Z) : mv + s * (hi.Z - p.Z)};
        default:
          return {mu + 2 * g + s * (W + D) + (k ? s * (p.X - lo.X) : s * (hi.X - p.X)),
                  mv + k * (g + s * H) + s * (hi.Y - p.Y)};
      }
    });
  }
}

void TFaceCylindricalMappingFunction::Execute(TBasePrimitive& object, bool selectedOnly) {
  object.AutoUV = false;
  object.BoundingBox.Update();
  const TVertice& lo = object.BoundingBox.Min;
  const TVertice& hi = object.BoundingBox.Max;
  const double W = hi.X - lo.X, H = hi.Y - lo.Y, D = hi.Z - lo.Z;
  // cx, cz is the box centre in the horizontal plane, the vertical axis the sides wrap around.
  const double cx = (lo.X + hi.X) / 2, cz = (lo.Z + hi.Z) / 2;
  // A flat object has no extent along an axis; its share of the layout is 0 then.
  auto over = [](double a, double b) { return b != 0 ? a / b : 0.0; };
  for (TPolygon* polygon : WorkedOn(object, selectedOnly)) {
    const int axis = polygon->DominantAxis();
    if (axis == 1) {
      const bool up = FacesUp(*polygon, 1);
      Project(*polygon, [&](const TVertice& p) -> TPoint2D {
        // Example: with W = D = 2 a cap corner at lo.X gets u = 1 and one at hi.X gets u = 2;
        // upward caps take v from 1 to 2, downward ones from 0 to 1.
        return {over(D + p.X - lo.X, W), up ? 1 + over(p.Z - lo.Z, D) : over(hi.Z - p.Z, D)};
      });
      continue;
    }
    const TVertice* centre = polygon->Center();
    const float centreDX = static_cast<float>(centre->X - cx), centreDZ = static_cast<float>(centre->Z - cz);
    Project(*polygon, [&](const TVertice& p) -> TPoint2D {
      float dx = static_cast<float>(p.X - cx), dz = static_cast<float>(p.Z - cz);
      if (dx == 0 && dz == 0) {
        // On the axis the angle is undefined: take the polygon's direction.
        dx = centreDX;
        dz = centreDZ;
      }
      // atan2 returns -π..π, so side u runs from -0.5 to 0.5; v covers 0 to 0.5 over the box
      // height. Example: a corner straight along +x from the axis gets u = 0.
      const double u = (dx == 0 && dz == 0) ? 0.0 : std::atan2(dz, dx) / kTwoPi;
      return {u, over((p.Y - lo.Y) * 0.5, H)};
    });
  }
}

void TFaceSphereMappingFunction::Execute(TBasePrimitive& object, bool selectedOnly) {
  object.AutoUV = false;
  object.BoundingBox.Update();
  object.CenterDirty = true;
  const TVertice* c = object.GetCenter();
  const double cx = c->X, cy = c->Y, cz = c->Z;
  for (TPolygon* polygon : WorkedOn(object, selectedOnly)) {
    const TVertice* centre = polygon->Center();
    const float fallback[3] = {static_cast<float>(centre->X - cx), static_cast<float>(centre->Y - cy),
                               static_cast<float>(centre->Z - cz)};
    Project(*polygon, [&](const TVertice& p) -> TPoint2D {
      float w[3] = {static_cast<float>(p.X - cx), static_cast<float>(p.Y - cy), static_cast<float>(p.Z - cz)};
      float r = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
      if (r == 0) {
        // A corner at the centre has no direction of its own: take the polygon's.
        std::copy(fallback, fallback + 3, w);
        r = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
        if (r == 0) return {0.5, 0.5};
      }
      // Rounding can push the cosine a hair outside [-1, 1].
      const double phi = std::acos(std::clamp(static_cast<double>(w[2] / r), -1.0, 1.0));
      // theta is the angle in the x-y plane, phi the angle from +z, and a corner exactly on the z
      // line takes theta 0. Example: a corner along +y has theta 0 and phi π/2, giving (0.5, 0.5).
      const double theta = (w[0] == 0 && w[1] == 0) ? 0.0 : std::atan2(w[0], w[1]);
      return {0.5 - theta / kTwoPi, (std::numbers::pi - phi) / std::numbers::pi};
    });
    // The seam: a polygon spread over more than half the texture wraps round.
    if (!IsProjectedUVLayer(*polygon, 0) || polygon->UVLayers.Count() == 0) continue;
    TUVList& layer = *polygon->UVLayers[0];
    if (layer.Count() == 0) continue;
    double umin = layer[0]->U, umax = umin;
    for (const TUVCoord* uv : layer) {
      umin = std::min(umin, uv->U);
      umax = std::max(umax, uv->U);
    }
    // Example: corners at u 0.05 and 0.95 span 0.9, the middle is 0.5, so the 0.05 corner moves to
    // 1.05 beside its neighbour. Corners with v of exactly 0 or 1 keep their u.
    if (umax - umin <= 0.5) continue;
    const double middle = (umin + umax) / 2;
    for (TUVCoord* uv : layer)
      if (uv->V > 0 && uv->V < 1 && uv->U < middle) uv->U += 1;
  }
}

// --- Flip and materials ------------------------------------------------------------

void TFaceFlipperFunction::Execute(TBasePrimitive& object, bool selectedOnly) {
  object.AutoUV = false;
  // Only the coordinate lists are reversed while the vertices keep their order, so in a polygon of
  // n corners corner c now gets what corner n-1-c had.
  for (TPolygon* polygon : WorkedOn(object, selectedOnly))
    ForEachEligibleUVLayer(*polygon, [](TUVList& layer) { layer.Reverse(); });
}

void TFaceMaterialSetterFunction::Execute(TBasePrimitive& object, TMaterial* material, bool selectedOnly) {
  if (!IsMeshObject(object)) return;
  for (TPolygon* polygon : WorkedOn(object, selectedOnly)) {
    polygon->Material = material;
    polygon->SyncUVLayers();
  }
  if (object.AutoUV) object.RegenerateUVs(false, false);
}

TMaterial* TFaceEyeDropFunction::Execute(const TPrimitiveList& objects, const TRay& ray) {
  TPolygon* nearest = nullptr;
  // nearestT is read only once nearest is set, so its start value never decides anything.
  float nearestT = 0;
  for (const TBasePrimitive* object : objects) {
    float t = 0;
    TPolygon* hit = nullptr;
    if (!object->PickPolygon(ray, t, hit) || !hit) continue;
    // The comparison is strict, so on equal distances the polygon of the earlier object wins.
    if (!nearest || t < nearestT) {
      nearest = hit;
      nearestT = t;
    }
  }
  if (!nearest || !nearest->Material) return nullptr;
  TMaterial* material = nearest->Material;
  while (material->Original) material = material->Original;
  return material;
}

void TFaceGetUsedMaterialsFunction::Execute(const TPrimitiveList& objects, bool resolve, TMaterialList* target) {
  // The check comes before any object is visited, so a missing target leaves everything unchanged.
  if (!target) throw EBrixaError("TFaceGetUsedMaterialsFunction failed. AMaterialList must not be NIL.");
  for (const TBasePrimitive* object : objects) {
    if (!IsMeshObject(*object)) continue;
    for (const TPolygon* polygon : object->Polygons) {
      TMaterial* material = polygon->Material;
      if (!material) continue;
      if (resolve)
        while (material->Original) material = material->Original;
      // The list is unique and indexed: Add keeps the first occurrence.
      target->Add(material);
    }
  }
}

// --- Rotate and scale -----------------------------------------------------------------

void TFaceUVTransformFunction::Execute(const TPrimitiveList& objects, const TUVList* uvSelection, bool localPivot,
                                       const TTransform& transform) {
  auto apply = [&](TUVCoord& uv, TPoint2D pivot) {
    const TPoint2D result = transform({uv.U, uv.V}, pivot);
    // Coordinates are kept at single precision, as they are drawn and saved.
    uv.U = static_cast<float>(result.x);
    uv.V = static_cast<float>(result.y);
  };
  // A non-empty UV selection takes precedence: its own average is the pivot, localPivot is ignored
  // and only those coordinates move.
  if (uvSelection && uvSelection->Count() > 0) {
    for (TBasePrimitive* object : objects) object->AutoUV = false;
    const TPoint2f average = uvSelection->Average();
    const TPoint2D pivot{average.x, average.y};
    for (TUVCoord* uv : *uvSelection) apply(*uv, pivot);
    for (TBasePrimitive* object : objects) object->Update(true);
    return;
  }
  TPoint2D pivot{0, 0};
  if (localPivot) {
    double su = 0, sv = 0;
    long long n = 0;
    for (TBasePrimitive* object : objects)
      for (TPolygon* polygon : object->SelectedPolygons)
        ForEachEligibleUVLayer(*polygon, [&](TUVList& layer) {
          for (const TUVCoord* uv : layer) {
            su += uv->U;
            sv += uv->V;
            ++n;
          }
        });
    // With no eligible coordinate to average the pivot stays at the origin.
    if (n > 0) pivot = {su / static_cast<double>(n), sv / static_cast<double>(n)};
  }
  for (TBasePrimitive* object : objects) {
    object->AutoUV = false;
    for (TPolygon* polygon : object->SelectedPolygons)
      ForEachEligibleUVLayer(*polygon, [&](TUVList& layer) {
        for (TUVCoord* uv : layer) apply(*uv, pivot);
      });
    // Objects without selected polygons still get AutoUV off but are not updated.
    if (object->SelectedPolygons.Count() > 0) object->Update(true);
  }
}

}  // namespace brixa
