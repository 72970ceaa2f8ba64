// The built-in prefabs compiled into the program: gizmo, bone and joint
// markers and the light markers.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "formats/BPFLoader.h"
#include "formats/BuiltinResources.h"
#include "formats/MaterialList.h"
#include "geometry/Lights.h"
#include "geometry/Primitives.h"
#include "geometry/Scene.h"
#include "support/MeshAssertions.h"

namespace brixa {
namespace {

using testing::SoundClosedSolid;

// Loads each built-in prefab by name and checks its primitive type, its exact vertex and polygon
// counts, and that it forms a closed solid. The final size check ties this table to the resource
// registry, so a new built-in resource without a row here makes the test fail.
TEST(BuiltinPrefabTest, EveryMeshIsAClosedOutwardFacingSolidOfItsKindAndSize) {
  // One row per built-in resource: the name passed to the loader, then the expected type and the
  // exact counts.
  struct Case {
    const char* Name;
    TPrimitiveType Type;
    int Vertices, Polygons;
  };
  // The point-light octahedron has its 8 faces: 12 triangles on 6 points
  // cannot close a surface.
  const std::vector<Case> cases = {
      {"gizmo", TPrimitiveType::ptUserDefined, 179, 219},    {"bone", TPrimitiveType::ptCylinder, 24, 14},
      {"joint", TPrimitiveType::ptCube, 50, 48},             {"pointlight", TPrimitiveType::ptPointLight, 6, 8},
      {"spotlight", TPrimitiveType::ptSpotLight, 40, 34},    {"directionallight", TPrimitiveType::ptDirectionalLight, 14, 11}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TMaterialList materials;
    TPrimitive object;
    // With true as the second argument the name is looked up among the built-in resources rather
    // than opened as a file. The missing-resource test shows this, where such a name is reported
    // in quotes. nullptr and {} leave the offset and the texture folder unset.
    TBPFLoader::LoadPrefabInto(c.Name, true, object, materials, nullptr, {});
    EXPECT_EQ(object.PrimitiveType, c.Type);
    EXPECT_EQ(object.Vertices.Count(), c.Vertices);
    EXPECT_EQ(object.Polygons.Count(), c.Polygons);
    EXPECT_TRUE(SoundClosedSolid(object));
  }
  // Only the number of registered names is compared, not the names themselves.
  EXPECT_EQ(BuiltinResourceNames().size(), cases.size());
}

TEST(BuiltinPrefabTest, LookupIgnoresCase) {
  // An upper-case spelling still finds the resource.
  EXPECT_TRUE(BuiltinResource("POINTLIGHT").has_value());
  // Mixed case and lower case must yield equal optional values, so they resolve to the same entry.
  EXPECT_EQ(BuiltinResource("Gizmo"), BuiltinResource("gizmo"));
  // Names are matched whole, and a file extension is not stripped before lookup.
  EXPECT_FALSE(BuiltinResource("gizmo.bpf").has_value());
  // The empty name matches no resource.
  EXPECT_FALSE(BuiltinResource("").has_value());
}

// Both skeleton markers come with one material named "system", in the "System" category. Its first
// layer keeps a backslash-separated path in MissingPath.
TEST(BuiltinPrefabTest, BoneAndJointUseTheSystemMaterial) {
  for (const char* name : {"bone", "joint"}) {
    TMaterialList materials;
    TPrimitive object;
    TBPFLoader::LoadPrefabInto(name, true, object, materials, nullptr, {});
    // The ASSERT guards the [0] accesses below, and the streamed name shows which prefab failed.
    ASSERT_EQ(materials.Count(), 1) << name;
    EXPECT_EQ(materials[0]->Name, "system");
    EXPECT_EQ(materials[0]->Category, "System");
    EXPECT_EQ(materials[0]->GetLayer(0)->MissingPath, "System\\system.bmp");
  }
}

// LoadGizmo keeps one material per handle in the gizmo's own HandleMaterials list, in a fixed
// order. The polygons of each handle carry that material, which is how the test groups them.
TEST(BuiltinPrefabTest, GizmoHandlesAreTellApartByMaterial) {
  TScene scene;
  scene.LoadGizmo();
  const TMaterialList& handles = *scene.Gizmo->HandleMaterials;
  // The order is fixed: index i must carry names[i].
  ASSERT_EQ(handles.Count(), 7);
  const std::vector<std::string> names = {"view", "xy", "x", "zy", "y", "xz", "z"};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(handles[i]->Name, names[std::size_t(i)]);
    EXPECT_EQ(handles[i]->Category, "System");
  }
  EXPECT_EQ(scene.Gizmo->PrimitiveType, TPrimitiveType::ptUserDefined);
  // Handle materials are kept out of the scene's material list, which stays empty.
  EXPECT_EQ(scene.Materials->Count(), 0);

  // Every handle has polygons; the view handle sits at the hub (the origin
  // once loaded), each arrow reaches out along its own axis.
  std::map<std::string, TPoint3D> reach;
  // For each handle material this keeps the largest corner coordinate per axis. It starts from the
  // default-constructed TPoint3D that the map inserts, so only upper bounds are meaningful.
  for (TPolygon* p : scene.Gizmo->Polygons) {
    ASSERT_NE(p->Material, nullptr);
    TPoint3D& r = reach[p->Material->Name];
    for (TVertice* v : p->Vertices) r = {std::max(r.x, v->X), std::max(r.y, v->Y), std::max(r.z, v->Z)};
  }
  // Seven keys means each of the seven handles owns at least one polygon.
  ASSERT_EQ(reach.size(), 7u);
  // Arrow handles must pass 40 on their own axis and stay under 10 on another, so "x" needs x > 40
  // and y < 10. The plane handles xy, zy and xz stay under 5 on the axis their name lacks.
  EXPECT_LT(reach["view"].x, 10);
  EXPECT_GT(reach["x"].x, 40);
  EXPECT_LT(reach["x"].y, 10);
  EXPECT_GT(reach["y"].y, 40);
  EXPECT_LT(reach["y"].z, 10);
  EXPECT_GT(reach["z"].z, 40);
  EXPECT_LT(reach["z"].x, 10);
  EXPECT_LT(reach["xy"].z, 5);
  EXPECT_LT(reach["zy"].x, 5);
  EXPECT_LT(reach["xz"].y, 5);

  // Loading again replaces the mesh rather than adding a second one.
  const int polygons = scene.Gizmo->Polygons.Count();
  // A second LoadGizmo on the same scene.
  scene.LoadGizmo();
  EXPECT_EQ(scene.Gizmo->Polygons.Count(), polygons);
  // The handle list is also rebuilt to seven entries, not grown to fourteen.
  EXPECT_EQ(scene.Gizmo->HandleMaterials->Count(), 7);
}

// LoadLightMarker replaces the light's mesh with a marker of the matching type placed around the
// light. It keeps the light's name and orients spot and directional markers along Direction.
TEST(BuiltinPrefabTest, LightMarkersSitAtTheLightAndPointItsWay) {
  TMaterialList materials;
  TPointLight point;
  point.Name = "lamp";
  point.LightPosition.X = 100;
  point.LightPosition.Y = 50;
  point.LightPosition.Z = -20;
  LoadLightMarker(point, materials);
  EXPECT_EQ(point.Name, "lamp");
  EXPECT_EQ(point.PrimitiveType, TPrimitiveType::ptPointLight);
  EXPECT_EQ(point.Vertices.Count(), 6);
  // The bounds follow from the position (100, 50, -20). In x the box spans 68..132, which is 32
  // either side. In y it spans 26..74, which is 24 either side. Max Z of 12 lies 32 above -20.
  EXPECT_DOUBLE_EQ(point.BoundingBox.Min.X, 68);
  EXPECT_DOUBLE_EQ(point.BoundingBox.Max.X, 132);
  EXPECT_DOUBLE_EQ(point.BoundingBox.Min.Y, 26);
  EXPECT_DOUBLE_EQ(point.BoundingBox.Max.Y, 74);
  EXPECT_DOUBLE_EQ(point.BoundingBox.Max.Z, 12);
  EXPECT_TRUE(SoundClosedSolid(point));
  // A second call on the same light rebuilds rather than appends, so the count stays at six.
  LoadLightMarker(point, materials);
  EXPECT_EQ(point.Vertices.Count(), 6);

  // A spot light shining along +x: its marker is longer in x than in y.
  TSpotLight spot;
  // Only X and Y are set, and Z keeps its default value.
  spot.Direction.X = 1;
  spot.Direction.Y = 0;
  LoadLightMarker(spot, materials);
  // The extent along the beam (x) must be more than 1.2 times the width in y.
  EXPECT_GT(spot.SizeX(), spot.SizeY() * 1.2);
  // The box must reach further along +x than it reaches along -x.
  EXPECT_GT(spot.BoundingBox.Max.X, -spot.BoundingBox.Min.X);  // the wide end is ahead
  EXPECT_TRUE(SoundClosedSolid(spot));

  TDirectionalLight sun;
  // Only Y is set, pointing straight down.
  sun.Direction.Y = -1;
  LoadLightMarker(sun, materials);
  // The box must reach further below zero than it reaches above.
  EXPECT_LT(sun.BoundingBox.Min.Y, -sun.BoundingBox.Max.Y);  // the tip points down
  EXPECT_TRUE(SoundClosedSolid(sun));
}

}  // namespace
}  // namespace brixa
