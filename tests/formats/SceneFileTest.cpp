// XML scene files: write, read back, merge, and the failure paths that must
// leave the user's file and the open scene alone.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "MaterialTestSupport.h"
#include "formats/MaterialList.h"
#include "formats/Materials.h"
#include "formats/XMLSceneReader.h"
#include "formats/XMLSceneWriter.h"
#include "formats/XMLWriter.h"
#include "geometry/Errors.h"
#include "geometry/Lights.h"
#include "geometry/Paths.h"
#include "geometry/Progress.h"
#include "geometry/Primitives.h"
#include "geometry/Scene.h"
#include "skeleton/Animation.h"
#include "skeleton/AnimationFrame.h"
#include "skeleton/Bone.h"
#include "skeleton/Joint.h"
#include "skeleton/Skeleton.h"

namespace brixa {
namespace {

using testing::TScratchDir;

// Binary read, so whole-file comparisons see the exact bytes.
std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const std::filesystem::path& file, const std::string& text) {
  // The temporary stream is closed at the end of the statement, so the text is on disk when the
  // function returns.
  std::ofstream(file, std::ios::binary) << text;
}

// Each test gets its own scratch directory. BuildScene creates wood.bmp in it through Dir.Image,
// and Save writes scene files there.
class SceneFileTest : public ::testing::Test {
 protected:
  TScratchDir Dir;

  // Two materials (one colour + missing texture + file texture, one plain
  // colour), two cubes with tags and a vertex colour, a skeleton with a
  // child joint and an animation, a point and a spot light, a path.
  void BuildScene(TScene& scene) {
    // The author and comments contain XML special characters, so escaping has to round-trip.
    scene.SceneName = "Harbour";
    scene.Author = "Ann <a&b>";
    scene.SceneComments = "two \"cubes\"";
    scene.ShadowOpacity = 40;
    // Channels go through 8 bits: 0.25 × 255 = 63.75 is stored as 64, so the loaded green is
    // 64/255.
    scene.Ambient = {0.5, 0.25, 1};
    TMaterialManager& m = *scene.Materials;

    auto stone = std::make_unique<TMaterial>("stone");
    stone->Category = "walls";
    stone->Tag = "rough";
    stone->Raytracing.Reflection = 0.25f;
    auto colour = std::make_unique<TTextureLayer>();
    colour->SetKind(TTextureLayer::KindColor);
    colour->Color = 0x80102030u;
    // The colour layer's texture comes from the manager's texture list, keyed by the colour.
    colour->Texture = m.Textures.AddColour(colour->Color);
    stone->AddLayer(std::move(colour));
    auto missing = std::make_unique<TTextureLayer>();
    // A path under a folder that does not exist, so the layer has no texture and keeps only
    // MissingPath.
    missing->MissingPath = (Dir.Path / "gone" / "brick.png").string();
    missing->Blend = TTextureLayer::BlendModulate;
    stone->AddLayer(std::move(missing));
    auto wood = std::make_unique<TTextureLayer>();
    wood->Texture = m.Textures.AddFile(Dir.Image("wood.bmp"));
    stone->AddLayer(std::move(wood));
    TMaterial* stoneP = stone.get();
    // The raw pointer is taken before release, and Add takes ownership of the material.
    m.Add(stone.release());
    auto glass = std::make_unique<TMaterial>("glass");
    auto plain = std::make_unique<TTextureLayer>();
    plain->SetKind(TTextureLayer::KindColor);
    plain->Texture = m.Textures.AddColour(plain->Color);
    glass->AddLayer(std::move(plain));
    glass->OwnCastsShadows = false;
    TMaterial* glassP = glass.get();
    m.Add(glass.release());

    // The extra decimals test precision, and the round-trip allows 1e-4 on coordinates.
    auto* a = new TCube(0, stoneP, 1, 1, 1, TVertice(0, 0, 0), TVertice(64.123456789, 32, 16));
    a->Name = "crate";
    a->Tag = "box";
    a->Comments = "first";
    a->Vertices[0]->Tag = "corner";
    a->Vertices[1]->SetColor(0x7F0000FF);
    a->Polygons[0]->Tag = "lid";
    a->TrueSphere = true;
    a->OverrideMaterial = true;
    a->CastShadows = false;
    // The order of addition gives the indices used later: 0 crate, 1 pane, 2 lamp, 3 spot, 4
    // route.
    scene.Primitives.AddPrimitive(a, false, false);
    auto* b = new TCube(0, glassP, 1, 1, 1, TVertice(100, 0, 0), TVertice(110, 10, 10));
    b->Name = "pane";
    b->SnapMethod = smVertex;
    b->GroupID = 7;
    scene.Primitives.AddPrimitive(b, false, false);

    auto* point = new TPointLight();
    point->Name = "lamp";
    point->LightPosition.SetXYZ(1, 2, 3);
    point->Diffuse = {1, 0.5, 0};
    point->AttenuationLinear = 0.125f;
    point->Range = 300;
    // Lights live in the same object list as meshes.
    scene.Primitives.AddPrimitive(point, false, false);
    auto* spot = new TSpotLight();
    spot->Name = "spot";
    spot->Direction.SetXYZ(0, -1, 0);
    spot->ConeInner = 12;
    spot->Tag = "stage";
    scene.Primitives.AddPrimitive(spot, false, false);

    auto* path = new TPath();
    path->Name = "route";
    path->SetInterpolation(piCatmullRom);
    // Two control points. The second gets a tag that must survive.
    path->AddControlPoint({0, 0, 0}, false, 8);
    path->AddControlPoint({10.5f, 0, 4}, false, 8);
    path->ControlPoints[1]->PointTag = "end";
    scene.Primitives.AddPrimitive(path, false, false);

    // The builder creates a skeleton whose root joint sits at the origin.
    std::unique_ptr<TSkeleton> s = TSkeletonBuilder::Build(TVertice(0, 0, 0), nullptr);
    s->Name = "rig";
    TJoint* root = s->Root();
    auto joint = TJointBuilder::Build(TVertice(0, 20, 0), nullptr);
    TJoint* child = joint.get();
    // AddJoint stores the joint only. Its name, skeleton, parent and place in the root's child
    // list are wired up by hand below.
    s->Joints.AddJoint(joint.release());
    child->JointName = "elbow";
    child->Skeleton = s.get();
    child->Parent = root;
    root->ChildJoints.Add(child);
    // The child's base-frame location is added under the root's location.
    TJointLocation* rootLocation = s->BaseFrame.FindLocation(root->JointID);
    auto* location = new TJointLocation(child->JointID);
    location->Position.SetXYZ(0, 20, 0);
    s->BaseFrame.AddLocation(location, rootLocation);
    // A bone spans root and child using their base-frame locations, sized by the skeleton's
    // JointSize.
    root->Bones.Add(TBoneBuilder::Build(*rootLocation, *location, nullptr, s->JointSize).release());
    // An animation of four frames on this skeleton.
    TAnimation* walk = TAnimationBuilder::Build(*s, 4, 24);
    walk->Name = "walk";
    walk->Tag = "loop";
    // Frames are renumbered before FrameByNumber looks one up.
    walk->Frames.Renumber();
    TAnimationFrame* key = walk->FrameByNumber(3);
    key->IsKeyFrame = true;
    key->FindLocation(child->JointID)->Rotation.SetXYZ(0, 0, 45);
    walk->Frames[0]->IsKeyFrame = true;
    // Update(true) runs after the key frames are marked.
    walk->Update(true);
    // A skinned mesh: it leaves the object list for the skeleton, keeping its identifier.
    auto* arm = new TCube(0, glassP, 1, 1, 1, TVertice(0, 10, 0), TVertice(4, 30, 4));
    arm->Name = "arm";
    scene.Primitives.AddPrimitive(arm, false, false);
    // ExtractAt takes the arm out of the object list. The comment above says it keeps its
    // identifier, and the round-trip test checks that identifier.
    scene.Primitives.ExtractAt(scene.Primitives.IndexOf(arm));
    // Every vertex is bound to the child joint, and the test checks vertex 0 after loading.
    for (TVertice* v : arm->Vertices) v->JointID = child->JointID;
    s->BindPrimitive(arm);
    // The scene's skeleton list takes ownership.
    scene.Skeletons->AddSkeleton(s.release());
  }

  // Writes the scene to a file in the scratch directory and returns its bytes.
  std::string Save(TScene& scene, const std::string& name) {
    TXMLSceneWriter(Dir.Path).Save(scene, Dir.Path / name);
    return ReadFile(Dir.Path / name);
  }
};

TEST_F(SceneFileTest, RoundTripKeepsEverythingAndWritesTheSameFile) {
  TScene original;
  BuildScene(original);
  const std::string first = Save(original, "a.bxs");
  // Files are written as scene version 1.6.
  ASSERT_NE(first.find("<scene version=\"1.6\""), std::string::npos);
  EXPECT_NE(first.find("name=\"crate\" type=\"cube\""), std::string::npos);

  TScene loaded;
  TXMLSceneReader reader(nullptr, Dir.Path);
  reader.Load(Dir.Path / "a.bxs", loaded);
  const std::string second = Save(loaded, "b.bxs");
  // A byte-identical second save shows that everything written is read back.
  EXPECT_EQ(first, second);

  EXPECT_EQ(loaded.SceneName, "Harbour");
  EXPECT_EQ(loaded.Author, "Ann <a&b>");
  EXPECT_EQ(loaded.ShadowOpacity, 40);
  EXPECT_NEAR(loaded.Ambient.g, 64 / 255.0, 1e-9);
  ASSERT_EQ(loaded.Primitives.Count(), original.Primitives.Count());
  for (int i = 0; i < original.Primitives.Count(); ++i) {
    const TBasePrimitive* o = original.Primitives[i];
    // Objects are matched by identifier.
    const TBasePrimitive* l = loaded.Primitives.FindByID(o->ID);
    ASSERT_NE(l, nullptr) << o->Name;
    EXPECT_EQ(l->Name, o->Name);
    EXPECT_EQ(l->PrimitiveType, o->PrimitiveType);
    // Meshes are compared by PrimitiveType. Lights and paths must also come back as the same
    // dynamic type.
    if (!dynamic_cast<const TPrimitive*>(o)) {
      EXPECT_EQ(typeid(*l), typeid(*o));
    }
  }
  const auto* crate = dynamic_cast<const TPrimitive*>(loaded.Primitives.FindByID(original.Primitives[0]->ID));
  const auto* crateIn = original.Primitives[0];
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(crate->Tag, "box");
  EXPECT_TRUE(crate->TrueSphere);
  EXPECT_FALSE(crate->CastShadows);
  ASSERT_EQ(crate->Vertices.Count(), crateIn->Vertices.Count());
  for (int i = 0; i < crate->Vertices.Count(); ++i) {
    EXPECT_NEAR(crate->Vertices[i]->X, crateIn->Vertices[i]->X, 1e-4);
    EXPECT_NEAR(crate->Vertices[i]->Y, crateIn->Vertices[i]->Y, 1e-4);
  }
  EXPECT_EQ(crate->Vertices[0]->Tag, "corner");
  EXPECT_EQ(crate->Vertices[1]->Color, 0x7F0000FF);
  ASSERT_EQ(crate->Polygons.Count(), crateIn->Polygons.Count());
  EXPECT_EQ(crate->Polygons[0]->Tag, "lid");
  for (int p = 0; p < crate->Polygons.Count(); ++p)
    for (int slot = 0; slot < 3; ++slot) {
      const TUVList* in = crateIn->Polygons[p]->UVLayers.Items(slot);
      const TUVList* out = crate->Polygons[p]->UVLayers.Items(slot);
      ASSERT_NE(out, nullptr);
      if (!in) continue;
      ASSERT_EQ(out->Count(), in->Count());
      for (int k = 0; k < in->Count(); ++k) EXPECT_NEAR((*out)[k]->U, (*in)[k]->U, 1e-5);
    }

  const TMaterial* stone = loaded.Materials->FindByName("stone");
  ASSERT_NE(stone, nullptr);
  EXPECT_EQ(stone->Category, "walls");
  EXPECT_EQ(crate->Polygons[0]->Material, stone);
  ASSERT_EQ(stone->LayerCount(), 3);
  EXPECT_EQ(stone->GetLayer(0)->Color, 0x80102030u);
  EXPECT_NE(stone->GetLayer(1)->MissingPath.find("brick.png"), std::string::npos);
  EXPECT_EQ(stone->GetLayer(1)->Blend, TTextureLayer::BlendModulate);
  // Reading this scene must produce at least one warning.
  EXPECT_FALSE(reader.Warnings.empty());
  EXPECT_FALSE(loaded.Materials->FindByName("glass")->OwnCastsShadows);

  ASSERT_EQ(loaded.Skeletons->Count(), 1);
  const TSkeleton* rig = loaded.Skeletons->First();
  const TSkeleton* rigIn = original.Skeletons->First();
  EXPECT_EQ(rig->Name, "rig");
  ASSERT_EQ(rig->Joints.Count(), 2);
  ASSERT_EQ(rig->Primitives.Count(), 1);
  EXPECT_EQ(rig->Primitives[0]->Name, "arm");
  EXPECT_EQ(rig->Primitives[0]->ID, rigIn->Primitives[0]->ID);
  EXPECT_EQ(rig->Primitives[0]->SkeletonID, rig->ID);
  // The bound mesh keeps its skeleton link and its binding to the child joint, by identifier.
  EXPECT_EQ(rig->Primitives[0]->Vertices[0]->JointID, rigIn->Joints[1]->JointID);
  for (const TJoint* j : rigIn->Joints) {
    const TJoint* copy = rig->Joints.JointByID(j->JointID);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->JointName, j->JointName);
  }
  ASSERT_EQ(rig->Animations.Count(), 1);
  const TAnimation* walk = rig->Animations.First();
  EXPECT_EQ(walk->FrameCount(), 4);
  EXPECT_EQ(walk->Tag, "loop");
  EXPECT_TRUE(walk->FrameByNumber(3)->IsKeyFrame);
  // The 45° rotation of the child in frame 3 survives, within 1e-6.
  EXPECT_NEAR(walk->FrameByNumber(3)->FindLocation(rigIn->Joints[1]->JointID)->Rotation.Z, 45, 1e-6);

  const auto* spot = dynamic_cast<const TSpotLight*>(loaded.Primitives.FindByID(original.Primitives[3]->ID));
  ASSERT_NE(spot, nullptr);
  EXPECT_EQ(spot->ConeInner, 12);
  EXPECT_EQ(spot->Tag, "stage");
  EXPECT_EQ(spot->Name, "spot");
  const auto* route = dynamic_cast<const TPath*>(loaded.Primitives.FindByID(original.Primitives[4]->ID));
  ASSERT_NE(route, nullptr);
  EXPECT_EQ(route->InterpolationType, piCatmullRom);
  ASSERT_EQ(route->Count(), 2);
  // Control points are floats, so the comparison is at float precision.
  EXPECT_FLOAT_EQ(route->Items(1)->PointPosition.x, 10.5f);
  EXPECT_EQ(route->Items(1)->PointTag, "end");
}

// Even an empty scene writes every section header, and the result must read back and write again
// to the same text.
TEST_F(SceneFileTest, EmptySceneWritesAllSectionsAndReadsBack) {
  TScene scene;
  const std::string text = TXMLSceneWriter().SaveToString(scene);
  for (const char* section : {"<settings", "<materials highestID", "<primitives highestID", "<skeletons",
                              "<lights highestID", "<paths highestID"})
    EXPECT_NE(text.find(section), std::string::npos) << section;
  TScene loaded;
  TXMLSceneReader().LoadFromString(text, loaded);
  EXPECT_EQ(TXMLSceneWriter().SaveToString(loaded), text);
}

// Records every progress call so the test can check captions, lines and positions.
struct TRecordingProgress : TProgress {
  std::vector<std::string> Lines;
  std::vector<int> Positions;
  std::string Caption;
  bool Finished = false;
  void Start(const std::string& caption, const std::string&, int) override { Caption = caption; }
  void SetObjectLine(const std::string& text) override { Lines.push_back(text); }
  void SetPosition(int position) override { Positions.push_back(position); }
  void Finish() override { Finished = true; }
};

TEST_F(SceneFileTest, ProgressNamesTheSectionsAndMovesForward) {
  TScene scene;
  BuildScene(scene);
  const std::string text = TXMLSceneWriter(Dir.Path).SaveToString(scene);
  TRecordingProgress progress;
  TScene loaded;
  TXMLSceneReader(&progress, Dir.Path).LoadFromString(text, loaded);
  EXPECT_EQ(progress.Caption, "Loading...");
  EXPECT_EQ(progress.Lines, (std::vector<std::string>{"Loading XML", "Loading settings.", "Loading Materials.", "Loading Primitives.",
                                                      "Loading Skeletons.", "Loading Lights.", "Loading Paths."}));
  ASSERT_FALSE(progress.Positions.empty());
  // Positions never go backwards, and the last one is at most 1000.
  EXPECT_TRUE(std::is_sorted(progress.Positions.begin(), progress.Positions.end()));
  EXPECT_LE(progress.Positions.back(), 1000);
  EXPECT_TRUE(progress.Finished);
}

// The data writer's true flag writes id-only elements, as the expected self-closing tags show.
// "selection" limits objects and lights to the selected pane and spot.
TEST_F(SceneFileTest, SelectionAndIdentifierOnlySubsets) {
  TScene scene;
  BuildScene(scene);
  scene.SelectedPrimitives.Add(scene.Primitives[1]);
  scene.SelectedPrimitives.Add(scene.Primitives[3]);
  TXMLStringWriter writer;
  TXMLDataWriter data;
  data.WritePrimitives(scene, writer, true, "selection");
  data.WriteLights(scene, writer, true, "selection");
  // With "none", the paths section is only its header, still carrying highestID.
  data.WritePaths(scene, writer, false, "none");
  // All materials are written, but only as id-only elements with no category wrappers.
  data.WriteMaterials(scene, writer, true, "all");
  const std::string text = writer.GetText();
  const std::string pane = "<primitive id=\"" + std::to_string(scene.Primitives[1]->ID) + "\" />";
  const std::string spot = "<light id=\"" + std::to_string(scene.Primitives[3]->ID) + "\" />";
  EXPECT_NE(text.find(pane), std::string::npos) << text;
  EXPECT_NE(text.find(spot), std::string::npos) << text;
  EXPECT_EQ(text.find("name=\"crate\""), std::string::npos);
  EXPECT_EQ(text.find("<path "), std::string::npos);
  EXPECT_NE(text.find("<paths highestID=\"6\" />"), std::string::npos) << text;
  EXPECT_NE(text.find("<material ID=\"0\" />"), std::string::npos) << text;
  EXPECT_EQ(text.find("<category"), std::string::npos);
}

// The lightmap goes into its own slot and leaves slots 1 and 2 empty. Only two slots are occupied,
// so a corner's UVs stop at u1: the lightmap U of 0.25 appears as u1 and no u2 is written.
TEST_F(SceneFileTest, LightmapLandsInItsSlotAndCornersCountOccupiedSlots) {
  TScene scene;
  auto lit = std::make_unique<TMaterial>("lit");
  auto base = std::make_unique<TTextureLayer>();
  base->SetKind(TTextureLayer::KindColor);
  lit->AddLayer(std::move(base));
  auto lightmap = std::make_unique<TTextureLayer>();
  lightmap->SetKind(TTextureLayer::KindColor);
  lit->SetLayer(TMaterial::LightmapSlot, std::move(lightmap));
  TMaterial* m = lit.get();
  scene.Materials->Add(lit.release());
  // Its original: the same layers without the lightmap.
  auto original = std::make_unique<TMaterial>("plain");
  auto same = std::make_unique<TTextureLayer>();
  same->SetKind(TTextureLayer::KindColor);
  original->AddLayer(std::move(same));
  // Original is a plain pointer into the same list, and the reader must restore it.
  m->Original = original.get();
  scene.Materials->Add(original.release());
  auto* quad = new TCube(0, m, 1, 1, 1, TVertice(0, 0, 0), TVertice(8, 8, 8));
  scene.Primitives.AddPrimitive(quad, false, false);
  TUVList* uv3 = quad->Polygons[0]->UVLayer(3);
  // Corner U values become 0, 0.25, 0.5 and 0.75.
  for (int k = 0; k < uv3->Count(); ++k) (*uv3)[k]->U = 0.25 * k;
  const std::string text = TXMLSceneWriter().SaveToString(scene);
  EXPECT_NE(text.find("<layer type=\"lightmap\""), std::string::npos);
  EXPECT_NE(text.find("u1=\"0.25\""), std::string::npos) << text;
  EXPECT_EQ(text.find("u2="), std::string::npos);

  TScene loaded;
  TXMLSceneReader().LoadFromString(text, loaded);
  const TMaterial* back = loaded.Materials->FindByName("lit");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Original, loaded.Materials->FindByName("plain"));
  EXPECT_TRUE(back->HasLayer(0));
  EXPECT_FALSE(back->HasLayer(1));
  EXPECT_FALSE(back->HasLayer(2));
  EXPECT_TRUE(back->HasLightmap());
  // The lightmap UVs come back in slot 3.
  EXPECT_DOUBLE_EQ((*loaded.Primitives[0]->Polygons[0]->UVLayers.Items(3))[1]->U, 0.25);
  EXPECT_EQ(TXMLSceneWriter().SaveToString(loaded), text);
}

// Each document is broken in one place; loading reports the message and the
// fresh scene stays empty.
TEST_F(SceneFileTest, MalformedDocumentsFailWithTheirMessageAndLeaveNothing) {
  // %L marks where layer elements go.
  const std::string mat =
      "<materials><category name=\"c\"><material id=\"1\" name=\"m\" used=\"true\">%L</material></category></materials>";
  // Replaces %L with the given layers.
  auto with = [&](const std::string& layers) { return mat.substr(0, mat.find("%L")) + layers + mat.substr(mat.find("%L") + 2); };
  const std::string prim = "<primitives><primitive id=\"1\" name=\"p\" type=\"cube\" visible=\"true\" snap=\"none\" "
                           "autoUV=\"true\"><vertices><vertex id=\"0\" x=\"0\" y=\"0\" z=\"0\"/><vertex id=\"1\" "
                           "x=\"1\" y=\"0\" z=\"0\"/><vertex id=\"2\" x=\"0\" y=\"1\" z=\"0\"/></vertices>"
                           "<polygons><poly mid=\"1\">%C</poly></polygons></primitive></primitives>";
  auto poly = [&](const std::string& corners) {
    // The polygon template follows an empty-layer material with id 1, so mid="1" resolves and only
    // the corners can fail.
    return with("") + prim.substr(0, prim.find("%C")) + corners + prim.substr(prim.find("%C") + 2);
  };
  const std::string skel = "<skeletons><skeleton id=\"1\" name=\"s\" author=\"a\" visible=\"true\"><joints>"
                           "<joint id=\"0\" name=\"r\" x=\"0\" y=\"0\" z=\"0\"/></joints><animations>%A"
                           "</animations></skeleton></skeletons>";
  // Replaces %A with the given animation elements.
  auto anim = [&](const std::string& a) { return skel.substr(0, skel.find("%A")) + a + skel.substr(skel.find("%A") + 2); };
  const struct {
    std::string body;
    std::string message;
  } cases[] = {
      {"<settings name=\"n\" author=\"a\" comments=\"\"/>", "Property \"shadowOpacity\" not found for node \"settings\"."},
      {with("<layer type=\"lightmap\" blend=\"add\"/><layer type=\"color\" blend=\"add\"/>"),
       "Layers encountered after lightmap for material \"m\""},
      {with("<layer type=\"lightmap\" blend=\"add\"/><layer type=\"lightmap\" blend=\"add\"/>"),
       "Multiple lightmaps encountered for material \"m\""},
      {with("<layer type=\"bump\" blend=\"add\"/>"), "Unknown layer type \"bump\"."},
      {with("<layer type=\"color\" blend=\"mix\"/>"), "Unknown blend operation \"mix\"."},
      {poly("<vertex vid=\"0\"/><vertex vid=\"1\"/><vertex vid=\"9\"/>"), "No vertex found for id \"9\"."},
      {"<primitives><primitive id=\"1\" name=\"p\" type=\"blob\" visible=\"1\" snap=\"none\" autoUV=\"1\"/></primitives>",
       "Unknown object type \"blob\"."},
      {"<primitives><primitive id=\"1\" name=\"p\" type=\"cube\" visible=\"1\" snap=\"grid\" autoUV=\"1\"/></primitives>",
       "Unknown snap method \"grid\"."},
      {"<primitives><primitive id=\"1\" name=\"p\" type=\"cube\" visible=\"1\" snap=\"none\" autoUV=\"1\"><vertices>"
       "<vertex id=\"0\" x=\"0\" y=\"0\" z=\"0\"/></vertices><polygons><poly mid=\"4\"><vertex vid=\"0\"/></poly>"
       "</polygons></primitive></primitives>",
       "No material found for id \"4\"."},
      {"<lights><light id=\"1\" type=\"laser\" name=\"l\" range=\"1\" active=\"1\" intensity=\"1\"/></lights>",
       "Unknown light class \"laser\"."},
      {"<lights><light id=\"1\" type=\"point\" name=\"l\" range=\"1\" active=\"1\" intensity=\"1\"><cone inner=\"1\" "
       "outer=\"2\" falloff=\"1\"/></light></lights>",
       "Cone properties only supported for spotlights."},
      {"<paths><path id=\"1\" name=\"p\" type=\"Spline\" isclosed=\"0\" visible=\"1\" snap=\"none\" groupID=\"0\"/></paths>",
       "\"Spline\" is not a valid path-type"},
      {anim("<animation id=\"1\" name=\"a\" author=\"b\" NOF=\"2000000000\" FPS=\"30\"/>"), "number of animation frames"},
      {anim("<animation id=\"1\" name=\"a\" author=\"b\" NOF=\"2\" FPS=\"30\"><keyframes><keyframe id=\"3\" "
            "isBaseFrame=\"0\" isKeyFrame=\"1\"/></keyframes></animation>"),
       "Key frame 3 is outside the frames 1..2 of animation \"a\"."},
      {anim("<animation id=\"1\" name=\"a\" author=\"b\" NOF=\"2\" FPS=\"30\"><keyframes><keyframe id=\"1\" "
            "isBaseFrame=\"0\" isKeyFrame=\"1\"><jointLocations><jointLocation id=\"5\" lx=\"0\" ly=\"0\" lz=\"0\" "
            "rx=\"0\" ry=\"0\" rz=\"0\"/></jointLocations></keyframe></keyframes></animation>"),
       "Unable to find specified jointlocation with ID 5"},
  };
  for (const auto& c : cases) {
    TScene scene;
    // The version is set so that each case fails on its own fault.
    const std::string text = "<scene version=\"1.6\">" + c.body + "</scene>";
    try {
      TXMLSceneReader().LoadFromString(text, scene);
      // Reaching this line means the broken document loaded.
      ADD_FAILURE() << "loaded: " << c.body;
    } catch (const EBrixaError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what() << " / " << c.message;
    }
    // Nothing read before the fault stays in the scene: no objects, materials or skeletons.
    EXPECT_EQ(scene.Primitives.Count(), 0) << c.body;
    EXPECT_EQ(scene.Materials->Count(), 0) << c.body;
    EXPECT_EQ(scene.Skeletons->Count(), 0) << c.body;
  }
}

// Open on a scene that already has content must fail with the file's name and leave the scene
// empty. Compare the failed merge test, where the scene is left as it was.
TEST_F(SceneFileTest, TruncatedFileNamesTheFileAndOpenEndsEmpty) {
  TScene scene;
  BuildScene(scene);
  std::string text = Save(scene, "full.bxs");
  // Cutting the text in half leaves the XML incomplete.
  WriteFile(Dir.Path / "cut.bxs", text.substr(0, text.size() / 2));
  try {
    TXMLSceneReader(nullptr, Dir.Path).Open(Dir.Path / "cut.bxs", scene);
    FAIL();
  } catch (const EBrixaError& e) {
    EXPECT_NE(std::string(e.what()).find("cut.bxs"), std::string::npos) << e.what();
  }
  EXPECT_EQ(scene.Primitives.Count(), 0);
  EXPECT_EQ(scene.Skeletons->Count(), 0);
}

// Merging the scene's own file must renumber every clashing object above the old highest
// identifier. It must share the equal materials, so their count is unchanged, and add a second
// skeleton with a distinct identifier.
TEST_F(SceneFileTest, MergeRenumbersClashingObjectsAndSharesEqualMaterials) {
  TScene scene;
  BuildScene(scene);
  Save(scene, "a.bxs");
  const int objects = scene.Primitives.Count();
  const int materials = scene.Materials->Count();
  const int highest = scene.Primitives.HighestID();
  TXMLSceneReader(nullptr, Dir.Path).Merge(Dir.Path / "a.bxs", scene);
  ASSERT_EQ(scene.Primitives.Count(), 2 * objects);
  std::set<int> ids;
  // Identifiers must be unique across the object list and the meshes bound to skeletons together.
  for (const TBasePrimitive* p : scene.Primitives) EXPECT_TRUE(ids.insert(p->ID).second) << p->ID;
  for (const TSkeleton* skeleton : *scene.Skeletons)
    for (const TBasePrimitive* p : skeleton->Primitives) EXPECT_TRUE(ids.insert(p->ID).second) << p->ID;
  for (int i = objects; i < 2 * objects; ++i) EXPECT_GT(scene.Primitives[i]->ID, highest);
  EXPECT_EQ(scene.Materials->Count(), materials);
  EXPECT_EQ(scene.Skeletons->Count(), 2);
  EXPECT_NE(scene.Skeletons->Items(0)->ID, scene.Skeletons->Items(1)->ID);
}

// The existing "stone" differs from the document's, which sets castShadows to 0. Each load
// therefore adds the document's material under the next free suffix, " (2)" and then " (3)".
TEST_F(SceneFileTest, SameNameDifferentMaterialIsRenamed) {
  TScene scene;
  auto m = std::make_unique<TMaterial>("stone");
  scene.Materials->Add(m.release());
  const std::string doc = "<scene><materials><category name=\"c\"><material id=\"0\" name=\"stone\" used=\"0\" "
                          "castShadows=\"0\"/></category></materials></scene>";
  TXMLSceneReader().LoadFromString(doc, scene);
  TXMLSceneReader().LoadFromString(doc, scene);
  EXPECT_NE(scene.Materials->FindByName("stone (2)"), nullptr);
  EXPECT_NE(scene.Materials->FindByName("stone (3)"), nullptr);
  EXPECT_EQ(scene.Materials->Count(), 3);
}

// Values other tools write: any-case light class, negative material ids,
// colours without alpha, "1"/"yes"/"TRUE" booleans, bound vertices.
TEST_F(SceneFileTest, ReadsTheLenientFormsOfValues) {
  // An unknown element is ignored.
  const std::string doc =
      "<Scene><materials><category name=\"c\"><material id=\"0\" name=\"m\" used=\"yes\"/></category></materials>"
      "<primitives><primitive id=\"4\" name=\"p\" type=\"userdefined\" visible=\"TRUE\" snap=\"none\" "
      "autoUV=\"1\"><vertices><vertex id=\"a\" x=\"0\" y=\"0\" z=\"0\"><color r=\"1\" g=\"2\" b=\"3\"/></vertex>"
      "<vertex id=\"b\" x=\"1\" y=\"0\" z=\"0\"><color r=\"1\" g=\"2\" b=\"3\" a=\"1E30\"/></vertex><vertex id=\"c\" x=\"0\" y=\"1\" z=\"0\"/></vertices>"
      "<polygons><poly mid=\"-5\"><vertex vid=\"a\"/><vertex vid=\"b\"/><vertex vid=\"c\"/></poly></polygons>"
      "</primitive></primitives><lights><light id=\"4\" type=\"Spot\" name=\"s\" range=\"1\" active=\"1\" "
      "intensity=\"5\"><cone inner=\"3\" outer=\"4\" falloff=\"2\"/></light></lights><unknown /></Scene>";
  TScene scene;
  TXMLSceneReader().LoadFromString(doc, scene);
  ASSERT_EQ(scene.Primitives.Count(), 2);
  const TBasePrimitive* mesh = scene.Primitives[0];
  EXPECT_TRUE(mesh->Visible);
  EXPECT_TRUE(mesh->AutoUV);
  // A colour without alpha gets alpha FF and packs red into the low byte: r = 1, g = 2, b = 3
  // gives 0xFF030201. Alpha 1E30 clamps to FF, giving the same value.
  EXPECT_EQ(mesh->Vertices[0]->Color, static_cast<std::int32_t>(0xFF030201u));
  EXPECT_EQ(mesh->Vertices[1]->Color, static_cast<std::int32_t>(0xFF030201u));
  ASSERT_EQ(mesh->Polygons.Count(), 1);
  // The negative mid is accepted and resolves to the only material, "m".
  EXPECT_EQ(mesh->Polygons[0]->Material, scene.Materials->FindByName("m"));
  EXPECT_TRUE(scene.Materials->First()->Used);
  const auto* spot = dynamic_cast<const TSpotLight*>(scene.Primitives[1]);
  ASSERT_NE(spot, nullptr);
  EXPECT_EQ(spot->ConeFalloff, 2);
  // Both objects claimed identifier 4; the light was renumbered.
  EXPECT_EQ(mesh->ID, 4);
  EXPECT_EQ(spot->ID, 5);
}

// Loading a broken document into a full scene must leave it exactly as it was. This is checked by
// comparing the written text and the texture count.
TEST_F(SceneFileTest, FailedMergeLeavesTheSceneAsItWas) {
  TScene scene;
  BuildScene(scene);
  const std::string before = TXMLSceneWriter(Dir.Path).SaveToString(scene);
  const int textures = scene.Materials->Textures.Count();
  // A whole scene of new material, objects and a skeleton, broken at the very end.
  std::string other = before;
  // The material is renamed so it arrives as new, not merged, and would have to be taken back out.
  other.replace(other.find("name=\"stone\""), 12, "name=\"other\"");
  // The bad path type sits at the very end, after materials, objects and the skeleton have been
  // read.
  other.replace(other.rfind("</paths>"), 8, "<path id=\"9\" name=\"x\" type=\"bad\" isclosed=\"0\" visible=\"0\" "
                                             "snap=\"none\" groupID=\"0\"/></paths>");
  EXPECT_THROW(TXMLSceneReader(nullptr, Dir.Path).LoadFromString(other, scene), EBrixaError);
  EXPECT_EQ(TXMLSceneWriter(Dir.Path).SaveToString(scene), before);
  EXPECT_EQ(scene.Materials->Textures.Count(), textures);
}

TEST_F(SceneFileTest, FailedSaveKeepsThePreviousFile) {
  TScene scene;
  BuildScene(scene);
  const std::filesystem::path file = Dir.Path / "keep.bxs";
  WriteFile(file, "old contents");
  // A corner that is not in its object's vertex list makes the whole save fail.
  TBasePrimitive* crate = scene.Primitives[0];
  auto stray = std::make_unique<TVertice>(5, 5, 5);
  // The stray corner is in no vertex list, so writing the crate fails and the error names it.
  crate->Polygons[0]->Vertices.Add(stray.get());
  try {
    TXMLSceneWriter(Dir.Path).Save(scene, file);
    FAIL();
  } catch (const EBrixaError& e) {
    EXPECT_NE(std::string(e.what()).find("crate"), std::string::npos);
  }
  // The corner is taken back out before the unique_ptr frees it, so the polygon is not left
  // pointing at freed memory.
  crate->Polygons[0]->Vertices.Remove(stray.get());
  EXPECT_EQ(ReadFile(file), "old contents");
  // Only keep.bxs and wood.bmp remain, with no temporary file left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.Path), {}), 2);  // keep.bxs, wood.bmp

  // Root ignores directory permissions, so this part is skipped when running as root.
  if (::geteuid() != 0) {
    ::chmod(Dir.Path.c_str(), 0500);
    EXPECT_THROW(TXMLSceneWriter(Dir.Path).Save(scene, file), EBrixaError);
    ::chmod(Dir.Path.c_str(), 0700);
    EXPECT_EQ(ReadFile(file), "old contents");
  }
  // With the stray corner removed and permissions restored, saving succeeds and replaces the file.
  TXMLSceneWriter(Dir.Path).Save(scene, file);
  EXPECT_NE(ReadFile(file), "old contents");
}

}  // namespace
}  // namespace brixa
