#pragma once
// Stateless operations on the texture coordinates and materials of polygons,
// shared by the face tools, the UV editor, the material editor and the
// viewports. Every class has only static operations.
//
// Eligible layers: the texture-coordinate layers i of a polygon for which its
// material has a layer in slot i, slot 3 (the lightmap, owned by the
// lightmapper) excluded. A polygon without material has none. The projections
// additionally skip layers whose image is the material's lightmap image.

#include <functional>

#include "geometry/Mesh.h"
#include "geometry/Primitives.h"
#include "geometry/Types.h"

namespace brixa {

class TMaterial;
class TMaterialList;
class TPrimitiveList;

// True when layer i of the polygon is eligible (the layer itself need not exist yet).
bool IsEligibleUVLayer(const TPolygon& polygon, int layer);
// An eligible layer that is not a lightmap layer: the ones the projections write.
bool IsProjectedUVLayer(const TPolygon& polygon, int layer);
// Calls f for every existing eligible layer of the polygon.
void ForEachEligibleUVLayer(TPolygon& polygon, const std::function<void(TUVList&)>& f);
// Whether the object holds a mesh: a TPrimitive or a descendant (lights are not).
bool IsMeshObject(const TBasePrimitive& object);

// Planar projection: every worked-on polygon gets GenerateUV(fit), the
// automatic planar mapping normalized to 0..1 per polygon when fit is set;
// fitting switches the object's AutoUV off. The worked-on polygons are the
// selected ones (selectedOnly) or all. No Update.
struct TFacePlanarMappingFunction {
  static void Execute(TBasePrimitive& object, bool selectedOnly, bool fit);
};

// A texture atlas of the object's bounding box: faces looking down an axis
// fill the first row, faces looking up it the second; x-facing faces take the
// first column, y-facing the second, z-facing the third. AutoUV off, no Update.
struct TFaceBoxMappingFunction {
  static void Execute(TBasePrimitive& object, bool selectedOnly);
};

// Sides (normal mostly along x or z) get u from the angle about the vertical
// axis through the box centre and v from the height; caps (normal mostly
// along y) are laid out beside them. A corner on the axis takes the angle of
// its polygon's centre, so no corner divides by a zero radius. AutoUV off, no Update.
struct TFaceCylindricalMappingFunction {
  static void Execute(TBasePrimitive& object, bool selectedOnly);
};

// Longitude and latitude about the object's centre, with the seam repaired on
// layer 0 (a polygon spread over more than half the texture has its small-u
// corners moved up by 1). A corner at the centre takes the direction of its
// polygon's centre (or the middle of the texture when that is the centre
// too). AutoUV off, no Update.
struct TFaceSphereMappingFunction {
  static void Execute(TBasePrimitive& object, bool selectedOnly);
};

// Reverses the order of the coordinates of every eligible layer of the
// selected (selectedOnly) or all polygons, corners staying in place: the
// texture is mirrored on the polygon. AutoUV off, no Update.
struct TFaceFlipperFunction {
  static void Execute(TBasePrimitive& object, bool selectedOnly);
};

// Gives the selected (selectedOnly) or all polygons the material and
// synchronizes their layers with it; with AutoUV on the planar coordinates of
// every polygon are generated again. Objects that hold no mesh are left alone.
struct TFaceMaterialSetterFunction {
  static void Execute(TBasePrimitive& object, TMaterial* material, bool selectedOnly);
};

// The material of the nearest polygon hit by the ray over the objects (a
// derived material answers its base material); nullptr when nothing is hit.
struct TFaceEyeDropFunction {
  static TMaterial* Execute(const TPrimitiveList& objects, const TRay& ray);
};

// Appends to target the distinct materials of the polygons of the mesh
// objects that are not in it yet (base materials instead of derived ones when
// resolve is set). Raises "TFaceGetUsedMaterialsFunction failed. AMaterialList
// must not be NIL." without a target.
struct TFaceGetUsedMaterialsFunction {
  static void Execute(const TPrimitiveList& objects, bool resolve, TMaterialList* target);
};

// The coordinate transform shared by the rotate and scale tools. Without a
// UV selection (null or empty): the pivot is the average of every eligible
// coordinate of the selected polygons of all objects when localPivot is set,
// else (0, 0); every object gets AutoUV off and every eligible coordinate of
// its selected polygons transformed. With a UV selection: every object gets
// AutoUV off, the pivot is the average of the selected coordinates and only
// they are transformed. Touched objects are updated.
struct TFaceUVTransformFunction {
  using TTransform = std::function<TPoint2D(TPoint2D uv, TPoint2D pivot)>;
  static void Execute(const TPrimitiveList& objects, const TUVList* uvSelection, bool localPivot,
                      const TTransform& transform);
};

}  // namespace brixa
