/*
 * Serializes a scene into the XML scene document through a TXMLWriter, one section per Write*
 * method: settings, materials grouped by category, meshes with their vertices and polygons,
 * skeletons with joint trees and key frames, lights, and paths. Each section method except
 * settings takes a subset, where only "all" or "selection" write objects (materials only "all"),
 * and an idsOnly flag that writes bare id elements instead of full ones. The keyword tables turn
 * enum codes into attribute words and back. Mesh, light and path sections all report one highestID
 * taken over their shared identifier space, and texture files are written relative to
 * TextureDirectory.
 */
#include "formats/XMLDataWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "formats/MaterialFiles.h"
#include "formats/Materials.h"
#include "formats/Textures.h"
#include "formats/XMLNode.h"
#include "formats/XMLWriter.h"
#include "geometry/Errors.h"
#include "geometry/Lights.h"
#include "geometry/Paths.h"
#include "geometry/Primitives.h"
#include "geometry/Scene.h"
#include "skeleton/Animation.h"
#include "skeleton/AnimationFrame.h"
#include "skeleton/Joint.h"
#include "skeleton/Skeleton.h"

namespace brixa {

namespace {

// Indexed by snap method code; SnapMethodKeyword falls back to "center" for codes outside the
// table.
constexpr std::array<const char*, 4> kSnapKeywords = {"none", "vertex", "center", "location"};
// Indexed by the primitive type code, so the order of entries fixes the code each word stands for;
// entries must stay lowercase because ObjectTypeFromKeyword compares the lowercased keyword
// exactly.
constexpr std::array<const char*, 23> kObjectTypeKeywords = {
    "rectangle", "cube",   "pyramid", "cylinder", "polyline",   "vertice",   "sphere",     "torus",
    "plane",     "userdefined", "prefab", "undefined", "grid", "pointlight", "directionallight", "spotlight",
    "primitive", "light",  "ellipse", "text",     "joint",      "animation", "path"};
// Indexed by layer blend code; BlendKeyword falls back to "replace" outside the table.
constexpr std::array<const char*, 6> kBlendKeywords = {"ignore", "replace", "add", "modulate", "alphablend", "normalmap"};

// Anything that is not a light, path or joint counts as a mesh. This keeps lights and paths, which
// have their own sections, out of the primitives section.
bool IsMesh(const TBasePrimitive* p) {
  return dynamic_cast<const TLight*>(p) == nullptr && dynamic_cast<const TPath*>(p) == nullptr &&
         dynamic_cast<const TJoint*>(p) == nullptr;
}

// Component x 255, rounded to the nearest integer with halves to even.
float ColourByte(double component) { return static_cast<float>(std::nearbyint(component * 255.0)); }

// For example, a component of 0.5 gives 127.5, which is written as 128.
void WriteRGB(TXMLWriter& writer, const char* name, const TRGBColor& colour) {
  writer.BeginTag(name);
  writer.AddProperty("r", ColourByte(colour.r));
  writer.AddProperty("g", ColourByte(colour.g));
  writer.AddProperty("b", ColourByte(colour.b));
  writer.EndTag(name);
}

// Red sits in the lowest byte: 0x80FF0000 is written as r 0, g 0, b 255 and, with alpha, a 128.
void WritePacked(TXMLWriter& writer, const char* name, std::uint32_t colour, bool withAlpha) {
  writer.BeginTag(name);
  writer.AddProperty("r", static_cast<int>(colour & 0xFF));
  writer.AddProperty("g", static_cast<int>((colour >> 8) & 0xFF));
  writer.AddProperty("b", static_cast<int>((colour >> 16) & 0xFF));
  if (withAlpha) writer.AddProperty("a", static_cast<float>((colour >> 24) & 0xFF));
  writer.EndTag(name);
}

// An empty text writes no element at all, so the element's absence stands for empty text.
void WriteTextElement(TXMLWriter& writer, const char* name, const std::string& text) {
  if (text.empty()) return;
  writer.BeginTag(name);
  writer.AddText(text);
  writer.EndTag(name);
}

// Opens the tag and leaves it open. The caller calls EndTag and may add properties first, as the
// path tangents add "userdefined". upper picks "X", "Y" and "Z" as attribute names.
void WriteXYZ(TXMLWriter& writer, const char* name, double x, double y, double z, bool upper = false) {
  writer.BeginTag(name);
  writer.AddProperty(upper ? "X" : "x", x);
  writer.AddProperty(upper ? "Y" : "y", y);
  writer.AddProperty(upper ? "Z" : "z", z);
}

// Meshes, lights, paths and the skeletons' meshes share one identifier space.
int HighestObjectID(const TScene& scene) {
  // Starts from the scene list's highest ID and raises it by every skeleton mesh's ID.
  int highest = scene.Primitives.HighestID();
  for (const TSkeleton* skeleton : *scene.Skeletons)
    for (const TBasePrimitive* p : skeleton->Primitives) highest = std::max(highest, static_cast<int>(p->ID));
  return highest;
}

// A texture path as written in a layer: relative to the texture directory,
// with ".." steps for a file outside it. Without a texture directory, or when
// no relative form exists, the path is written as it is.
std::string LayerTexturePath(const std::string& fullPath, const std::filesystem::path& textureDirectory) {
  // If RelativeTexturePath produced a different string, that form is used as it is.
  const std::string inside = RelativeTexturePath(fullPath, textureDirectory);
  if (inside != fullPath || textureDirectory.empty() || fullPath.empty()) return inside;
  std::string lookup = fullPath;
  // Turns backslashes into '/' so that paths with backslashes split into components on any
  // platform.
  std::replace(lookup.begin(), lookup.end(), '\\', '/');
  std::error_code ec;
  // A relative file path is resolved against the current directory; lexically_normal removes "."
  // and ".." steps so the comparison below works on components.
  const std::filesystem::path file = std::filesystem::absolute(lookup, ec).lexically_normal();
  if (ec) return fullPath;
  std::filesystem::path base = std::filesystem::absolute(textureDirectory, ec).lexically_normal();
  // A directory given with a trailing separator has an empty filename; dropping it gives the
  // directory itself as the base.
  if (!base.has_filename()) base = base.parent_path();
  // Paths on different roots, such as different drives, have no relative form, so the full path is
  // kept.
  if (ec || file.root_name() != base.root_name()) return fullPath;
  // For example, file /data/shared/a.png with base /data/tex gives "../shared/a.png".
  const std::filesystem::path relative = file.lexically_relative(base);
  if (relative.empty()) return fullPath;
  return relative.generic_string();
}

bool Selected(const TScene& scene, const TBasePrimitive* p) { return scene.SelectedPrimitives.Contains(p); }

}  // namespace

const char* SnapMethodKeyword(int method) {
  return method >= 0 && method < static_cast<int>(kSnapKeywords.size()) ? kSnapKeywords[static_cast<std::size_t>(method)]
                                                                         : "center";
}

// Returns the table index of the first entry that matches under XMLSameText, or -1 when none
// matches.
int SnapMethodFromKeyword(const std::string& keyword) {
  for (std::size_t i = 0; i < kSnapKeywords.size(); ++i)
    if (XMLSameText(keyword, kSnapKeywords[i])) return static_cast<int>(i);
  return -1;
}

const char* ObjectTypeKeyword(int code) {
  return code >= 0 && code < static_cast<int>(kObjectTypeKeywords.size())
             ? kObjectTypeKeywords[static_cast<std::size_t>(code)]
             : "undefined";
}

// Lowercases once and then compares exactly against the lowercase table; unknown words give -1.
int ObjectTypeFromKeyword(const std::string& keyword) {
  const std::string lower = XMLLowerCase(keyword);
  for (std::size_t i = 0; i < kObjectTypeKeywords.size(); ++i)
    if (lower == kObjectTypeKeywords[i]) return static_cast<int>(i);
  return -1;
}

const char* BlendKeyword(int blend) {
  return blend >= 0 && blend < static_cast<int>(kBlendKeywords.size()) ? kBlendKeywords[static_cast<std::size_t>(blend)]
                                                                       : "replace";
}

int BlendFromKeyword(const std::string& keyword) {
  for (std::size_t i = 0; i < kBlendKeywords.size(); ++i)
    if (XMLSameText(keyword, kBlendKeywords[i])) return static_cast<int>(i);
  return -1;
}

TXMLDataWriter::TXMLDataWriter(std::filesystem::path textureDirectory) : TextureDirectory(std::move(textureDirectory)) {}

// --- settings ------------------------------------------------------------------------

void TXMLDataWriter::WriteSettings(TScene& scene, TXMLWriter& writer, bool, const std::string&) {
  // The idsOnly and subset arguments are ignored; the settings section is always written in full.
  writer.BeginTag("settings");
  writer.AddProperty("name", scene.SceneName);
  writer.AddProperty("author", scene.Author);
  writer.AddProperty("comments", scene.SceneComments);
  // The opacity is truncated to an integer.
  writer.AddProperty("shadowOpacity", static_cast<int>(scene.ShadowOpacity));
  WriteRGB(writer, "ambient", scene.Ambient);
  writer.EndTag("settings");
}

// --- materials -----------------------------------------------------------------------

void TXMLDataWriter::WriteMaterials(TScene& scene, TXMLWriter& writer, bool idsOnly, const std::string& subset) {
  TMaterialManager& materials = *scene.Materials;
  const int highest = materials.HighestID();
  // Refreshes each material's Used flag before WriteMaterial writes the "used" attribute; without
  // this call the attribute could be stale.
  materials.UpdateUsedFlags();
  writer.BeginTag("materials");
  writer.AddProperty("highestID", highest);
  // Any subset other than "all" gives a materials element holding only highestID.
  if (subset == "all") {
    if (idsOnly) {
      for (const TMaterial* m : materials) {
        writer.BeginTag("material");
        // This form writes the attribute "ID" in uppercase, while full material elements write
        // "id".
        writer.AddProperty("ID", static_cast<int>(m->ID));
        writer.EndTag("material");
      }
    } else {
      // Collects categories in the order they first appear; the set drops repeats. Each category
      // then scans all materials, so materials keep the manager's order inside their category.
      std::vector<std::string> categories;
      std::unordered_set<std::string> seen;
      for (const TMaterial* m : materials)
        if (seen.insert(m->Category).second) categories.push_back(m->Category);
      for (const std::string& category : categories) {
        writer.BeginTag("category");
        writer.AddProperty("name", category);
        for (const TMaterial* m : materials)
          if (m->Category == category) WriteMaterial(*m, writer);
        writer.EndTag("category");
      }
    }
  }
  writer.EndTag("materials");
}

void TXMLDataWriter::WriteMaterial(const TMaterial& material, TXMLWriter& writer) {
  writer.BeginTag("material");
  writer.AddProperty("id", static_cast<int>(material.ID));
  writer.AddProperty("name", material.Name);
  writer.AddProperty("used", material.Used);
  writer.AddProperty("lightmap", material.OwnReceivesLightmap);
  writer.AddProperty("castShadows", material.OwnCastsShadows);
  writer.AddProperty("receiveShadows", material.OwnReceivesShadows);
  const TMaterialRaytracingProperties& rt = material.Raytracing;
  // The raytracing element appears only when some value differs from the defaults. Each reflection
  // value is written only if it is set, but both packed colours are always written.
  if (!rt.IsDefault()) {
    writer.BeginTag("raytracing");
    writer.AddPropertyIf("ambientReflection", rt.IsAmbientReflectionSet(), rt.AmbientReflection);
    writer.AddPropertyIf("diffuseReflection", rt.IsDiffuseReflectionSet(), rt.DiffuseReflection);
    writer.AddPropertyIf("specularReflection", rt.IsSpecularReflectionSet(), rt.SpecularReflection);
    writer.AddPropertyIf("specularExponent", rt.IsSpecularExponentSet(), rt.SpecularExponent);
    writer.AddPropertyIf("reflection", rt.IsReflectionSet(), rt.Reflection);
    writer.AddPropertyIf("reflectiveExponent", rt.IsReflectiveExponentSet(), rt.ReflectiveExponent);
    writer.AddPropertyIf("transparency", rt.IsTransparencySet(), rt.Transparency);
    writer.AddPropertyIf("refraction", rt.IsRefractionSet(), rt.Refraction);
    WritePacked(writer, "specularColor", rt.SpecularColor, false);
    WritePacked(writer, "reflectiveColor", rt.ReflectiveColor, false);
    writer.EndTag("raytracing");
  }
  WriteTextElement(writer, "tag", material.Tag);
  WriteTextElement(writer, "comments", material.Comments);
  // Empty slots are skipped and the slot number is not written, so the reader tells layers apart
  // by order and by "type".
  for (int slot = 0; slot < material.SlotCount(); ++slot) {
    const TTextureLayer* layer = material.GetLayer(slot);
    if (!layer) continue;
    writer.BeginTag("layer");
    // The lightmap slot is written as "lightmap" whether it holds a texture or a colour.
    const char* type = slot == TMaterial::LightmapSlot ? "lightmap" : layer->IsTextureLayer() ? "texture" : "color";
    writer.AddProperty("type", type);
    writer.AddProperty("blend", BlendKeyword(layer->Blend));
    if (!layer->IsTextureLayer()) {
      WritePacked(writer, "color", layer->Color, true);
    } else {
      // A texture that could not be loaded keeps the path it was read under.
      std::string path = !layer->MissingPath.empty() ? layer->MissingPath
                         : layer->Texture             ? layer->Texture->FileName
                                                      : std::string();
      writer.BeginTag("texture");
      writer.AddProperty("file", LayerTexturePath(path, TextureDirectory));
      writer.EndTag("texture");
    }
    writer.EndTag("layer");
  }
  writer.EndTag("material");
}

// --- primitives ----------------------------------------------------------------------

void TXMLDataWriter::WritePrimitives(TScene& scene, TXMLWriter& writer, bool idsOnly, const std::string& subset) {
  writer.BeginTag("primitives");
  // The same highest identifier as the lights and paths sections, since all three share one
  // identifier space.
  writer.AddProperty("highestID", HighestObjectID(scene));
  auto write = [&](const TBasePrimitive* p) {
    if (idsOnly) {
      writer.BeginTag("primitive");
      writer.AddProperty("id", static_cast<int>(p->ID));
      writer.EndTag("primitive");
    } else {
      WritePrimitive(*p, writer);
    }
  };
  // IsMesh drops lights, paths and joints from the scene list; with "selection" only selected
  // meshes are written.
  if (subset == "all" || subset == "selection")
    for (const TBasePrimitive* p : scene.Primitives)
      if (IsMesh(p) && (subset == "all" || Selected(scene, p))) write(p);
  // Skeleton meshes follow for every subset value, selected or not.
  for (const TSkeleton* skeleton : *scene.Skeletons)
    for (const TBasePrimitive* p : skeleton->Primitives) write(p);
  writer.EndTag("primitives");
}

void TXMLDataWriter::WritePrimitive(const TBasePrimitive& object, TXMLWriter& writer) {
  // Null for objects that are not TPrimitive; such objects get no "sphere" attribute and no
  // lighting element.
  const auto* mesh = dynamic_cast<const TPrimitive*>(&object);
  writer.BeginTag("primitive");
  writer.AddProperty("id", static_cast<int>(object.ID));
  writer.AddProperty("name", object.Name);
  writer.AddProperty("type", ObjectTypeKeyword(static_cast<int>(object.PrimitiveType)));
  writer.AddProperty("visible", object.Visible);
  writer.AddProperty("snap", SnapMethodKeyword(object.SnapMethod));
  writer.AddProperty("autoUV", object.AutoUV);
  writer.AddProperty("groupID", static_cast<int>(object.GroupID));
  writer.AddProperty("skeletonID", static_cast<int>(object.SkeletonID));
  if (mesh && mesh->TrueSphere) writer.AddProperty("sphere", true);
  // Per-object shadow flags are written only when the object overrides its material's lighting.
  if (mesh && mesh->OverrideMaterial) {
    writer.BeginTag("lighting");
    writer.AddProperty("castShadows", mesh->CastShadows);
    writer.AddProperty("receiveShadows", mesh->ReceiveShadows);
    writer.EndTag("lighting");
  }
  WriteTextElement(writer, "comments", object.Comments);
  WriteTextElement(writer, "tag", object.Tag);

  // Maps each vertex pointer to its position in the object's vertex list. Vertex ids in the file
  // are these positions, not stored IDs, and polygon corners refer to them through "vid". If a
  // pointer is listed twice, emplace keeps its first position.
  std::unordered_map<const TVertice*, int> index;
  index.reserve(static_cast<std::size_t>(object.Vertices.Count()));
  writer.BeginTag("vertices");
  for (int i = 0; i < object.Vertices.Count(); ++i) {
    const TVertice* v = object.Vertices[i];
    index.emplace(v, i);
    writer.BeginTag("vertex");
    writer.AddProperty("id", i);
    // A vertex bound to a joint writes its Base coordinates, which are the rest position, instead
    // of its current posed X, Y and Z.
    const bool bound = v->JointID != -1;
    writer.AddProperty("x", bound ? v->BaseX : v->X);
    writer.AddProperty("y", bound ? v->BaseY : v->Y);
    writer.AddProperty("z", bound ? v->BaseZ : v->Z);
    writer.AddProperty("jointID", static_cast<int>(v->JointID));
    WriteTextElement(writer, "tag", v->Tag);
    // A colour of -1 means the vertex has no colour, and then no colour element is written.
    if (v->Color != -1) WritePacked(writer, "color", static_cast<std::uint32_t>(v->Color), true);
    writer.EndTag("vertex");
  }
  writer.EndTag("vertices");

  writer.BeginTag("polygons");
  for (const TPolygon* polygon : object.Polygons) {
    writer.BeginTag("poly");
    // A polygon without a material has no "mid" (any number would name a material).
    if (polygon->Material) writer.AddProperty("mid", static_cast<int>(polygon->Material->ID));
    // Lists the material slots that hold a layer. UV pairs are numbered by position in this list,
    // not by slot: with layers in slots 0 and 2, u0/v0 come from UV layer 0 and u1/v1 from UV
    // layer 2.
    std::vector<int> slots;
    if (polygon->Material)
      for (int s = 0; s < polygon->Material->SlotCount(); ++s)
        if (polygon->Material->HasLayer(s)) slots.push_back(s);
    for (int c = 0; c < polygon->Vertices.Count(); ++c) {
      auto found = index.find(polygon->Vertices[c]);
      // A corner that is not in the object's own vertex list cannot get a vid, so writing stops
      // with an EBrixaError.
      if (found == index.end())
        throw EBrixaError("Polygon corner " + std::to_string(c) + " of object \"" + object.Name +
                          "\" is not in the object's vertex list.");
      writer.BeginTag("vertex");
      writer.AddProperty("vid", found->second);
      for (std::size_t n = 0; n < slots.size(); ++n) {
        const TUVList* layer = polygon->UVLayers.Items(slots[n]);
        const TUVCoord* uv = layer ? layer->Items(c) : nullptr;
        // A missing UV list or coordinate is skipped without renumbering, so a corner may carry u1
        // without u0.
        if (!uv) continue;
        writer.AddProperty("u" + std::to_string(n), uv->U);
        writer.AddProperty("v" + std::to_string(n), uv->V);
      }
      writer.EndTag("vertex");
    }
    WriteTextElement(writer, "tag", polygon->Tag);
    writer.EndTag("poly");
  }
  writer.EndTag("polygons");
  writer.EndTag("primitive");
}

// --- skeletons -----------------------------------------------------------------------

void TXMLDataWriter::WriteSkeletons(TScene& scene, TXMLWriter& writer, bool idsOnly, const std::string& subset) {
  writer.BeginTag("skeletons");
  if (subset == "all" || subset == "selection")
    for (TSkeleton* skeleton : *scene.Skeletons) {
      // With "selection", only skeletons in SelectedSkeletons are written.
      if (subset == "selection" && !scene.SelectedSkeletons->Contains(skeleton)) continue;
      if (idsOnly) {
        writer.BeginTag("skeleton");
        writer.AddProperty("id", static_cast<int>(skeleton->ID));
        writer.EndTag("skeleton");
      } else {
        WriteSkeleton(*skeleton, writer);
      }
    }
  writer.EndTag("skeletons");
}

void TXMLDataWriter::WriteSkeleton(TSkeleton& skeleton, TXMLWriter& writer) {
  writer.BeginTag("skeleton");
  writer.AddProperty("id", static_cast<int>(skeleton.ID));
  writer.AddProperty("name", skeleton.Name);
  writer.AddProperty("author", skeleton.Author);
  writer.AddProperty("visible", skeleton.Visible);
  writer.AddProperty("jointsize", static_cast<int>(skeleton.JointSize));
  writer.BeginTag("joints");
  // Joints are written as one nested tree from the root; a skeleton without a root gets an empty
  // joints element.
  if (const TJoint* root = skeleton.Root()) WriteJoint(skeleton, *root, writer);
  writer.EndTag("joints");
  writer.BeginTag("animations");
  for (TAnimation* animation : skeleton.Animations) WriteAnimation(*animation, writer);
  writer.EndTag("animations");
  writer.EndTag("skeleton");
}

void TXMLDataWriter::WriteJoint(const TSkeleton& skeleton, const TJoint& joint, TXMLWriter& writer) {
  writer.BeginTag("joint");
  writer.AddProperty("id", static_cast<int>(joint.JointID));
  writer.AddProperty("name", joint.JointName);
  // Looks up the joint in the base frame. A joint without a location there is written at 0, 0, 0.
  const TJointLocation* location = skeleton.BaseFrame.FindLocation(joint.JointID);
  // The joint's rest position in the skeleton's base frame.
  writer.AddProperty("x", location ? location->Position.X : 0.0);
  writer.AddProperty("y", location ? location->Position.Y : 0.0);
  writer.AddProperty("z", location ? location->Position.Z : 0.0);
  // The childJoints element appears only for joints that have children, and WriteJoint recurses
  // into each child.
  if (joint.ChildJoints.Count() > 0) {
    writer.BeginTag("childJoints");
    for (const TJoint* child : joint.ChildJoints) WriteJoint(skeleton, *child, writer);
    writer.EndTag("childJoints");
  }
  writer.EndTag("joint");
}

void TXMLDataWriter::WriteAnimation(TAnimation& animation, TXMLWriter& writer) {
  // Frames are renumbered before any frame ID is read, so the written ids are the renumbered ones.
  animation.Frames.Renumber();
  writer.BeginTag("animation");
  writer.AddProperty("id", static_cast<int>(animation.ID));
  writer.AddProperty("name", animation.Name);
  writer.AddProperty("author", animation.Author);
  // NOF counts every frame, while only key frames are written below.
  writer.AddProperty("NOF", animation.FrameCount());
  writer.AddProperty("FPS", static_cast<int>(animation.FPS));
  WriteTextElement(writer, "tag", animation.Tag);
  writer.BeginTag("keyframes");
  for (int i = 0; i < animation.Frames.Count(); ++i) {
    const TAnimationFrame* frame = animation.Frames[i];
    // The first frame is always written; every later frame only if it is a key frame.
    if (i > 0 && !frame->IsKeyFrame) continue;
    writer.BeginTag("keyframe");
    writer.AddProperty("id", static_cast<int>(frame->ID));
    writer.AddProperty("isBaseFrame", frame->IsBaseFrame);
    writer.AddProperty("isKeyFrame", frame->IsKeyFrame);
    writer.BeginTag("jointLocations");
    for (const TJointLocation* location : frame->JointLocations) {
      writer.BeginTag("jointLocation");
      writer.AddProperty("id", static_cast<int>(location->ID));
      writer.AddProperty("lx", location->Location.X);
      writer.AddProperty("ly", location->Location.Y);
      writer.AddProperty("lz", location->Location.Z);
      writer.AddProperty("rx", location->Rotation.X);
      writer.AddProperty("ry", location->Rotation.Y);
      writer.AddProperty("rz", location->Rotation.Z);
      writer.EndTag("jointLocation");
    }
    writer.EndTag("jointLocations");
    writer.EndTag("keyframe");
  }
  writer.EndTag("keyframes");
  writer.EndTag("animation");
}

// --- lights --------------------------------------------------------------------------

void TXMLDataWriter::WriteLights(TScene& scene, TXMLWriter& writer, bool idsOnly, const std::string& subset) {
  writer.BeginTag("lights");
  writer.AddProperty("highestID", HighestObjectID(scene));
  if (subset == "all" || subset == "selection")
    for (const TBasePrimitive* p : scene.Primitives) {
      const auto* light = dynamic_cast<const TLight*>(p);
      if (!light || (subset == "selection" && !Selected(scene, p))) continue;
      if (idsOnly) {
        writer.BeginTag("light");
        writer.AddProperty("id", static_cast<int>(light->ID));
        writer.EndTag("light");
      } else {
        WriteLight(*light, writer);
      }
    }
  writer.EndTag("lights");
}

void TXMLDataWriter::WriteLight(const TLight& light, TXMLWriter& writer) {
  const auto* spot = dynamic_cast<const TSpotLight*>(&light);
  const bool directional = dynamic_cast<const TDirectionalLight*>(&light) != nullptr;
  writer.BeginTag("light");
  writer.AddProperty("id", static_cast<int>(light.ID));
  // Spot is tested first and directional second; any other light is written as "point".
  writer.AddProperty("type", spot ? "spot" : directional ? "directional" : "point");
  writer.AddProperty("name", light.Name);
  writer.AddProperty("visible", light.Visible);
  writer.AddProperty("range", static_cast<int>(light.Range));
  writer.AddProperty("active", light.Active);
  writer.AddProperty("castShadows", light.LightCastShadows);
  writer.AddProperty("snap", light.LightSnap);
  writer.AddProperty("intensity", static_cast<int>(light.Intensity));
  WriteTextElement(writer, "tag", light.Tag);
  WriteTextElement(writer, "comments", light.Comments);
  WriteRGB(writer, "diffuse", light.Diffuse);
  WriteRGB(writer, "specular", light.Specular);
  // WriteXYZ leaves the tag open, so the EndTag that follows closes it.
  WriteXYZ(writer, "position", light.LightPosition.X, light.LightPosition.Y, light.LightPosition.Z);
  writer.EndTag("position");
  // Only spot and directional lights get a direction element.
  if (spot || directional) {
    WriteXYZ(writer, "direction", light.Direction.X, light.Direction.Y, light.Direction.Z);
    writer.EndTag("direction");
  }
  // Point and spot lights get attenuation values; directional lights do not.
  if (!directional) {
    writer.BeginTag("attenuation");
    writer.AddProperty("constant", light.AttenuationConstant);
    writer.AddProperty("linear", light.AttenuationLinear);
    writer.AddProperty("quadratic", light.AttenuationQuadratic);
    writer.EndTag("attenuation");
  }
  if (spot) {
    writer.BeginTag("cone");
    // The cone angles and falloff are truncated to integers.
    writer.AddProperty("inner", static_cast<int>(spot->ConeInner));
    writer.AddProperty("outer", static_cast<int>(spot->ConeOuter));
    writer.AddProperty("falloff", static_cast<int>(spot->ConeFalloff));
    writer.EndTag("cone");
  }
  writer.EndTag("light");
}

// --- paths ---------------------------------------------------------------------------

void TXMLDataWriter::WritePaths(TScene& scene, TXMLWriter& writer, bool idsOnly, const std::string& subset) {
  writer.BeginTag("paths");
  writer.AddProperty("highestID", HighestObjectID(scene));
  if (subset == "all" || subset == "selection")
    for (const TBasePrimitive* p : scene.Primitives) {
      const auto* path = dynamic_cast<const TPath*>(p);
      if (!path || (subset == "selection" && !Selected(scene, p))) continue;
      if (idsOnly) {
        writer.BeginTag("path");
        writer.AddProperty("id", static_cast<int>(path->ID));
        writer.EndTag("path");
      } else {
        WritePath(*path, writer);
      }
    }
  writer.EndTag("paths");
}

void TXMLDataWriter::WritePath(const TPath& path, TXMLWriter& writer) {
  writer.BeginTag("path");
  writer.AddProperty("id", static_cast<int>(path.ID));
  writer.AddProperty("name", path.Name);
  writer.AddProperty("type", PathTypeName(path.InterpolationType));
  writer.AddProperty("isclosed", path.IsClosed);
  writer.AddProperty("visible", path.Visible);
  writer.AddProperty("snap", SnapMethodKeyword(path.SnapMethod));
  writer.AddProperty("groupID", static_cast<int>(path.GroupID));
  WriteTextElement(writer, "comments", path.Comments);
  WriteTextElement(writer, "tag", path.Tag);
  writer.BeginTag("controlpoints");
  for (int i = 0; i < path.Count(); ++i) {
    const TPathControlPoint* point = path.Items(i);
    writer.BeginTag("controlpoint");
    // The control point's "ID" is its index in the path, not a stored identifier.
    writer.AddProperty("ID", i);
    WriteTextElement(writer, "tag", point->PointTag);
    // Path vectors use uppercase "X", "Y" and "Z" attribute names, unlike the lowercase names used
    // for lights.
    WriteXYZ(writer, "position", point->PointPosition.x, point->PointPosition.y, point->PointPosition.z, true);
    writer.EndTag("position");
    WriteXYZ(writer, "up", point->Up.x, point->Up.y, point->Up.z, true);
    writer.EndTag("up");
    WriteXYZ(writer, "tangent1", point->Tangent1.x, point->Tangent1.y, point->Tangent1.z, true);
    // Added while the tangent tag is still open from WriteXYZ, so it lands on the tangent element
    // itself.
    writer.AddProperty("userdefined", point->Tangent1UserDefined);
    writer.EndTag("tangent1");
    WriteXYZ(writer, "tangent2", point->Tangent2.x, point->Tangent2.y, point->Tangent2.z, true);
    writer.AddProperty("userdefined", point->Tangent2UserDefined);
    writer.EndTag("tangent2");
    writer.EndTag("controlpoint");
  }
  writer.EndTag("controlpoints");
  writer.EndTag("path");
}

}  // namespace brixa
