/*
 * Reads an XML scene document and merges it into an existing scene. LoadDocument walks the root's
 * sections in document order, and each section reader fills a TStaging area with new materials, a
 * map from material ids as written to the material finally used, objects whose identifiers are
 * made unique against the scene, and skeletons. Order matters: a skeleton can only take primitives
 * staged before it, and polygons find materials by written id only after a materials section. If
 * anything throws, the staging area is dropped, the scene's texture lists are trimmed back and the
 * error is rethrown. Otherwise Commit moves everything into the scene, and progress follows the
 * sections' byte positions.
 */
#include "formats/XMLDataReader.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>

#include "formats/BPFLoader.h"
#include "formats/MaterialFiles.h"
#include "formats/Materials.h"
#include "formats/TextureLoader.h"
#include "formats/Textures.h"
#include "formats/XMLDataWriter.h"
#include "formats/XMLNode.h"
#include "formats/XMLReader.h"
#include "geometry/Errors.h"
#include "geometry/Lights.h"
#include "geometry/Paths.h"
#include "geometry/Primitives.h"
#include "geometry/Progress.h"
#include "geometry/Scene.h"
#include "skeleton/Animation.h"
#include "skeleton/AnimationFrame.h"
#include "skeleton/Bone.h"
#include "skeleton/Joint.h"
#include "skeleton/Skeleton.h"

namespace brixa {

namespace {

// Returns the first direct child whose name XMLSameText matches, or nullptr when none does; deeper
// descendants are not searched.
const TXMLNode* FirstChild(const TXMLNode& node, std::string_view name) {
  for (int i = 0; i < node.ChildCount(); ++i)
    if (XMLSameText(node.Children(i)->Name, name)) return node.Children(i);
  return nullptr;
}

// The fallback is used only when the child is absent; a present but empty child gives its empty
// text.
std::string ChildText(const TXMLNode& node, std::string_view name, const std::string& fallback) {
  const TXMLNode* child = FirstChild(node, name);
  return child ? child->Text : fallback;
}

// Each 0..255 integer attribute is divided by 255, so r="255" gives 1.0 and r="128" about 0.502.
TRGBColor ReadRGB(const TXMLNode& node) {
  return {node.GetPropertyAsInteger("r") / 255.0, node.GetPropertyAsInteger("g") / 255.0,
          node.GetPropertyAsInteger("b") / 255.0};
}

// Packs red into the low byte, then green and blue; for example r=1, g=2, b=3 gives 0x00030201, or
// 0xFF030201 with alpha.
std::uint32_t ReadPacked(const TXMLNode& node, bool withAlpha) {
  // Only the low 8 bits of each channel are kept, so 300 becomes 44.
  auto byte = [](int value) { return static_cast<std::uint32_t>(value) & 0xFFu; };
  std::uint32_t colour = byte(node.GetPropertyAsInteger("r")) | (byte(node.GetPropertyAsInteger("g")) << 8) |
                         (byte(node.GetPropertyAsInteger("b")) << 16);
  if (withAlpha) {
    // Without an "a" attribute the colour is opaque.
    std::uint32_t alpha = 0xFFu;
    if (node.HasProperty("a")) {
      // Written as a float; anything outside 0..255 is clamped rather than converted blindly.
      const float a = node.GetPropertyAsFloat("a");
      // Worked cases: "127.9" truncates to 127, "-3" gives 0 and "300" gives 255.
      alpha = a >= 255.0f ? 0xFFu : a > 0.0f ? static_cast<std::uint32_t>(a) : 0u;
    }
    colour |= alpha << 24;
  }
  return colour;
}

// The texture of a layer's `texture` element, from the list (the lightmap list
// for a lightmap layer). A file that is missing, of a format the loader does
// not read, or that fails to load gives a warning and an in-memory
// placeholder (white for a lightmap, a grey otherwise); the layer keeps the
// full path in missingPath, so that saving the scene writes the reference back.
TTexture* ResolveLayerTexture(const std::string& file, TTextureList& list, bool lightmap,
                              const std::filesystem::path& textureDirectory, std::vector<std::string>& warnings,
                              std::string& missingPath) {
  // Cleared first, so a texture that loads leaves the layer with no missing path.
  missingPath.clear();
  const std::string fullPath = JoinTexturePath(textureDirectory, file);
  std::string lookup = fullPath;
  // The joined path keeps its backslashes for messages and the stored reference, while the lookup
  // copy uses forward slashes so that backslash-separated references still name the file.
  std::replace(lookup.begin(), lookup.end(), '\\', '/');
  const std::filesystem::path path(lookup);
  const std::string extension = LowerExtension(path);
  // The error_code overload makes an inaccessible path count as not found instead of throwing.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    warnings.push_back("Texture \"" + fullPath + "\" not found.");
  } else if (!TTextureLoader::CanLoad(extension)) {
    warnings.push_back("Could not load texture \"" + fullPath + "\" (format \"" + extension + "\" not supported).");
  } else {
    try {
      // Decoding errors from AddFile are turned into a warning below rather than ending the load.
      return list.AddFile(path);
    } catch (const std::exception& e) {
      warnings.push_back("Could not load texture " + fullPath + ": " + e.what() + ".");
    }
  }
  missingPath = fullPath;
  // The placeholder is named by the slash-normalised path; a lightmap gets white with a zero alpha
  // byte.
  return DummyTexture(list, path.string(), lightmap ? 0x00FFFFFFu : DummyGrey(fullPath), {});
}

// Calls the setter only when the attribute is present, so the target keeps its default otherwise.
template <class F>
void ReadOptionalBool(const TXMLNode& node, std::string_view name, F&& set) {
  if (node.HasProperty(name)) set(node.GetPropertyAsBoolean(name));
}

}  // namespace

// Holds everything a document produces until Commit; whatever Commit has not taken is destroyed
// with it.
struct TXMLDataReader::TStaging {
  explicit TStaging(TScene& target) : Target(target) {}
  ~TStaging() {
    // Objects first: their polygons refer to the staged materials.
    Objects.Clear();
    // Skeletons also go before the materials, since the primitives they took refer to staged
    // materials.
    Skeletons.clear();
    NewMaterials.Clear();
  }

  TScene& Target;
  std::string Source;
  // New materials of the document, owned until the commit.
  TMaterialList NewMaterials{true};
  // Material identifier as written in the file -> material finally used.
  std::unordered_map<std::string, TMaterial*> MaterialMap;
  TPrimitiveList Objects{true, true};
  std::vector<std::unique_ptr<TSkeleton>> Skeletons;
  // Identifiers of the scene's objects and of objects already read; every value in it is at most
  // Highest.
  std::unordered_set<int> UsedIDs;
  int Highest = 0;
  bool HasSettings = false;
  std::string Name, Author, Comments;
  int ShadowOpacity = 0;
  bool HasAmbient = false;
  TRGBColor Ambient{1, 1, 1};
  // Sizes of the scene's texture and lightmap lists before reading, the counts they are trimmed
  // back to on failure.
  int TexturesBefore = 0;
  int LightmapsBefore = 0;

  // The identifier an object of the document keeps or, on a clash with the
  // scene or an earlier object, the next free one.
  int ClaimID(int id) {
    // Because every used id is at most Highest, Highest + 1 is always free. Example: scene ids 1,
    // 2, 5 give Highest 5; a document object with id 2 becomes 6, a later one with id 6 becomes 7,
    // and id -1 becomes 8.
    if (id < 0 || UsedIDs.count(id)) id = Highest + 1;
    UsedIDs.insert(id);
    Highest = std::max(Highest, id);
    return id;
  }
};

TXMLDataReader::TXMLDataReader(TProgress* progress, std::filesystem::path textureDirectory)
    : TextureDirectory(std::move(textureDirectory)), Progress(progress) {}

TXMLDataReader::~TXMLDataReader() = default;

// Positions reported while loading are byte offsets into the text, so its length is the progress
// total; the source name is empty.
void TXMLDataReader::LoadFromString(const std::string& text, TScene& scene) {
  TXMLStringReader reader(text);
  std::unique_ptr<TXMLNode> root = reader.TakeRootNode();
  LoadDocument(*root, scene, "", static_cast<std::int64_t>(text.size()));
}

void TXMLDataReader::StartProgress(const std::string& sourceName, std::int64_t total) {
  // At least 1, so the divisions in ReportPosition never divide by zero.
  FTotal = std::max<std::int64_t>(1, total);
  FShown = 0;
  if (!Progress) return;
  // The bar runs 0..1000 over the document's byte positions.
  Progress->Start("Loading...", "Loading " + std::filesystem::path(sourceName).filename().string(), 1000);
  Progress->SetObjectLine("Loading XML");
  FProgressStarted = true;
}

void TXMLDataReader::FinishProgress() {
  if (Progress && FProgressStarted) Progress->Finish();
  FProgressStarted = false;
}

// With FTotal 50000 the step is 50: moves of under 50 bytes since the last shown position are
// skipped, and position 25000 shows as 500 of 1000. Positions past the total are clamped to 1000.
void TXMLDataReader::ReportPosition(std::int64_t position) {
  if (!Progress) return;
  // About one step per pixel of a bar a thousand pixels wide.
  const std::int64_t step = std::max<std::int64_t>(1, FTotal / 1000);
  if (std::abs(position - FShown) < step) return;
  FShown = position;
  Progress->SetPosition(static_cast<int>(std::clamp<std::int64_t>(position, 0, FTotal) * 1000 / FTotal));
}

void TXMLDataReader::LoadDocument(const TXMLNode& root, TScene& scene, const std::string& sourceName,
                                  std::int64_t totalLength) {
  TStaging s(scene);
  s.Source = sourceName;
  // Skinned meshes live in their skeletons but share the identifier space.
  s.Highest = std::max(0, scene.Primitives.HighestID());
  for (const TBasePrimitive* p : scene.Primitives) s.UsedIDs.insert(p->ID);
  for (const TSkeleton* skeleton : *scene.Skeletons)
    for (const TBasePrimitive* p : skeleton->Primitives) {
      s.UsedIDs.insert(p->ID);
      s.Highest = std::max(s.Highest, static_cast<int>(p->ID));
    }
  TMaterialManager& materials = *scene.Materials;
  // Recorded before any section is read, as the rollback targets used in the catch block.
  s.TexturesBefore = materials.Textures.Count();
  s.LightmapsBefore = materials.Lightmaps.Count();
  try {
    const int count = root.ChildCount();
    // Without a known length the last section's position plus one serves, for example 9001 when
    // the last section starts at byte 9000; an empty root gives 1.
    const std::int64_t total = totalLength > 0 ? totalLength : (count > 0 ? root.Children(count - 1)->Position + 1 : 1);
    // When progress was already started, only the total is replaced, so the running bar keeps its
    // caption.
    if (FProgressStarted)
      FTotal = std::max<std::int64_t>(1, total);
    else
      StartProgress(sourceName, total);
    for (int i = 0; i < count; ++i) {
      const TXMLNode& section = *root.Children(i);
      // Section names are compared in lower case; unknown sections are skipped without a warning.
      const std::string name = XMLLowerCase(section.Name);
      ReportPosition(section.Position);
      if (name == "settings") {
        if (Progress) Progress->SetObjectLine("Loading settings.");
        ReadSettings(section, s);
      } else if (name == "materials") {
        if (Progress) Progress->SetObjectLine("Loading Materials.");
        ReadMaterials(section, s);
      } else if (name == "primitives") {
        if (Progress) Progress->SetObjectLine("Loading Primitives.");
        ReadPrimitives(section, s);
      } else if (name == "skeletons") {
        if (Progress) Progress->SetObjectLine("Loading Skeletons.");
        ReadSkeletons(section, s);
      } else if (name == "lights") {
        if (Progress) Progress->SetObjectLine("Loading Lights.");
        ReadLights(section, s);
      } else if (name == "paths") {
        if (Progress) Progress->SetObjectLine("Loading Paths.");
        ReadPaths(section, s);
      }
    }
    // Lightmapped materials of the document find their originals among the
    // document's and the scene's materials; the scene's own are not touched.
    TMaterialList candidates(false);
    for (TMaterial* m : *scene.Materials)
      if (!m->HasLightmap()) candidates.Add(m);
    for (TMaterial* m : s.NewMaterials) candidates.Add(m);
    TMaterialMatcher::Run(candidates);
  } catch (...) {
    // Take back the textures this document added to the scene's lists; the
    // staged materials that used them go with the staging area.
    s.Objects.Clear();
    s.Skeletons.clear();
    s.NewMaterials.Clear();
    while (materials.Textures.Count() > s.TexturesBefore) materials.Textures.Remove(materials.Textures.Last());
    while (materials.Lightmaps.Count() > s.LightmapsBefore) materials.Lightmaps.Remove(materials.Lightmaps.Last());
    FinishProgress();
    // Progress is finished first, so a failed load does not leave the bar open.
    throw;
  }
  // Reached only when every section was read without an exception.
  Commit(s);
  FinishProgress();
}

// --- settings ------------------------------------------------------------------------

void TXMLDataReader::ReadSettings(const TXMLNode& node, TStaging& s) {
  // These four replace the scene's values at commit only because a settings section was present.
  s.Name = node.GetProperty("name");
  s.Author = node.GetProperty("author");
  s.Comments = node.GetProperty("comments");
  s.ShadowOpacity = node.GetPropertyAsInteger("shadowOpacity");
  s.HasSettings = true;
  // The ambient colour is taken only when an ambient child exists; otherwise the scene keeps its
  // own.
  if (const TXMLNode* ambient = FirstChild(node, "ambient")) {
    s.Ambient = ReadRGB(*ambient);
    s.HasAmbient = true;
  }
}

// --- materials -----------------------------------------------------------------------

void TXMLDataReader::ReadMaterials(const TXMLNode& node, TStaging& s) {
  TMaterialManager& target = *s.Target.Materials;
  for (int c = 0; c < node.ChildCount(); ++c) {
    const TXMLNode& category = *node.Children(c);
    // Only category children are read; the category name is copied onto each of its materials.
    if (!XMLSameText(category.Name, "category")) continue;
    const std::string categoryName = category.GetProperty("name");
    for (int m = 0; m < category.ChildCount(); ++m) {
      const TXMLNode& element = *category.Children(m);
      if (!XMLSameText(element.Name, "material")) continue;
      const std::string idText = element.GetProperty("id");
      auto material = std::make_unique<TMaterial>();
      material->Category = categoryName;
      // The numeric id may be changed below, but MaterialMap is keyed by this original text.
      material->ID = XMLTextToInteger(idText);
      material->Name = element.GetProperty("name");
      material->Used = element.GetPropertyAsBoolean("used");
      ReadOptionalBool(element, "lightmap", [&](bool v) { material->OwnReceivesLightmap = v; });
      ReadOptionalBool(element, "castShadows", [&](bool v) { material->OwnCastsShadows = v; });
      ReadOptionalBool(element, "receiveShadows", [&](bool v) { material->OwnReceivesShadows = v; });
      // A lightmap layer must be the material's last layer and may appear once; the checks below
      // enforce both.
      bool lightmapSeen = false;
      for (int k = 0; k < element.ChildCount(); ++k) {
        const TXMLNode& child = *element.Children(k);
        const std::string name = XMLLowerCase(child.Name);
        if (name == "tag") {
          material->Tag = child.Text;
        } else if (name == "comments") {
          material->Comments = child.Text;
        } else if (name == "raytracing") {
          TMaterialRaytracingProperties& rt = material->Raytracing;
          auto f = [&](std::string_view key, float& value) {
            if (child.HasProperty(key)) value = child.GetPropertyAsFloat(key);
          };
          f("ambientReflection", rt.AmbientReflection);
          f("diffuseReflection", rt.DiffuseReflection);
          f("specularReflection", rt.SpecularReflection);
          f("specularExponent", rt.SpecularExponent);
          f("reflection", rt.Reflection);
          f("reflectiveExponent", rt.ReflectiveExponent);
          f("transparency", rt.Transparency);
          f("refraction", rt.Refraction);
          if (const TXMLNode* sc = FirstChild(child, "specularColor")) rt.SpecularColor = ReadPacked(*sc, false);
          if (const TXMLNode* rc = FirstChild(child, "reflectiveColor")) rt.ReflectiveColor = ReadPacked(*rc, false);
        } else if (name == "layer") {
          const std::string type = XMLLowerCase(child.GetProperty("type"));
          if (type != "texture" && type != "lightmap" && type != "color")
            throw EBrixaError("Unknown layer type \"" + child.GetProperty("type") + "\".");
          const bool lightmap = type == "lightmap";
          if (lightmapSeen && lightmap)
            throw EBrixaError("Multiple lightmaps encountered for material \"" + material->Name + "\"");
          if (lightmapSeen)
            throw EBrixaError("Layers encountered after lightmap for material \"" + material->Name + "\"");
          // A negative result from BlendFromKeyword means the keyword is unknown.
          const int blend = BlendFromKeyword(child.GetProperty("blend"));
          if (blend < 0) throw EBrixaError("Unknown blend operation \"" + child.GetProperty("blend") + "\".");
          auto layer = std::make_unique<TTextureLayer>();
          layer->Kind = type == "color" ? TTextureLayer::KindColor : TTextureLayer::KindTexture;
          layer->Blend = static_cast<std::uint8_t>(blend);
          // A color child makes the layer a colour layer even when its type says texture or
          // lightmap.
          if (const TXMLNode* colour = FirstChild(child, "color")) {
            layer->Kind = TTextureLayer::KindColor;
            layer->Color = ReadPacked(*colour, true);
          }
          if (const TXMLNode* texture = FirstChild(child, "texture"); texture && layer->IsTextureLayer()) {
            // Lightmap layers resolve their file through the lightmap list, other layers through
            // the texture list.
            TTextureList& list = lightmap ? target.Lightmaps : target.Textures;
            layer->Texture = ResolveLayerTexture(texture->GetProperty("file"), list, lightmap, TextureDirectory,
                                                 Warnings, layer->MissingPath);
          }
          if (layer->IsTextureLayer() && !layer->Texture) {
            // A texture layer that names no file shows a plain colour instead.
            layer->SetKind(TTextureLayer::KindColor);
            // The substitute colour is opaque: white for a lightmap, otherwise a grey from the
            // material name and id text, for example the key "Brick/3".
            layer->Color = lightmap ? 0xFFFFFFFFu : 0xFF000000u | (DummyGrey(material->Name + "/" + idText) & 0xFFFFFFu);
          }
          // Colour layers share the single-colour texture of their colour.
          if (!layer->IsTextureLayer()) layer->Texture = target.Textures.AddColour(layer->Color);
          if (lightmap) {
            lightmapSeen = true;
            while (material->SlotCount() < TMaterial::LightmapSlot) material->AddEmptySlot();
          }
          material->AddLayer(std::move(layer));
        }
      }
      TMaterial* used = nullptr;
      // A material of the same name is looked for in the scene first, then among the document's
      // earlier materials.
      TMaterial* sameName = target.FindByName(material->Name);
      if (!sameName) sameName = s.NewMaterials.FindByName(material->Name);
      if (sameName && sameName->Equals(*material)) {
        // An equal material is reused, and the freshly read one is freed when the unique_ptr goes
        // out of scope.
        used = sameName;
      } else {
        if (sameName) {
          int n = 2;
          std::string candidate;
          do {
            // Tries "Brick (2)", "Brick (3)" and so on until the name is free in both the scene
            // and the staged materials.
            candidate = material->Name + " (" + std::to_string(n++) + ")";
          } while (target.FindByName(candidate) || s.NewMaterials.FindByName(candidate));
          material->Name = candidate;
        }
        // Identifiers stay unique across the scene's and the document's materials.
        const bool clash = material->ID < 0 || target.FindByID(material->ID) || s.NewMaterials.FindByID(material->ID);
        // For example, a scene highest of 10 and a staged highest of 12 give the new material id
        // 13.
        if (clash) material->ID = std::max(target.HighestID(), s.NewMaterials.HighestID()) + 1;
        used = material.get();
        s.NewMaterials.Add(material.release());
      }
      s.MaterialMap[idText] = used;
    }
  }
}

// --- primitives ----------------------------------------------------------------------

void TXMLDataReader::ReadPrimitives(const TXMLNode& node, TStaging& s) {
  for (int i = 0; i < node.ChildCount(); ++i) {
    const TXMLNode& child = *node.Children(i);
    if (!XMLSameText(child.Name, "primitive")) continue;
    // Progress advances per primitive, which matters for large primitive sections.
    ReportPosition(child.Position);
    ReadPrimitive(child, s);
  }
}

void TXMLDataReader::ReadPrimitive(const TXMLNode& node, TStaging& s) {
  auto object = std::make_unique<TPrimitive>();
  // The written id is applied only at the end through ClaimID, once the object has been read.
  const int fileID = node.GetPropertyAsInteger("id");
  object->Name = node.GetProperty("name");
  const std::string& type = node.GetProperty("type");
  const int code = ObjectTypeFromKeyword(type);
  if (code < 0) throw EBrixaError("Unknown object type \"" + type + "\".");
  object->PrimitiveType = static_cast<TPrimitiveType>(code);
  object->Visible = node.GetPropertyAsBoolean("visible");
  const std::string& snap = node.GetProperty("snap");
  const int snapMethod = SnapMethodFromKeyword(snap);
  if (snapMethod < 0) throw EBrixaError("Unknown snap method \"" + snap + "\".");
  object->SnapMethod = static_cast<std::uint8_t>(snapMethod);
  object->AutoUV = node.GetPropertyAsBoolean("autoUV");
  if (node.HasProperty("groupID")) object->GroupID = node.GetPropertyAsInteger("groupID");
  if (node.HasProperty("skeletonID")) object->SkeletonID = node.GetPropertyAsInteger("skeletonID");
  if (node.HasProperty("sphere")) object->TrueSphere = node.GetPropertyAsBoolean("sphere");

  // Maps vertex id text to this primitive's vertices, so polygons can only use vertices of the
  // same primitive that appear in an earlier vertices element.
  std::unordered_map<std::string, TVertice*> vertices;
  for (int i = 0; i < node.ChildCount(); ++i) {
    const TXMLNode& child = *node.Children(i);
    const std::string name = XMLLowerCase(child.Name);
    if (name == "comments") {
      object->Comments = child.Text;
    } else if (name == "tag") {
      object->Tag = child.Text;
    } else if (name == "lighting") {
      // A lighting element alone switches the object to its own shadow settings; absent attributes
      // keep their defaults.
      object->OverrideMaterial = true;
      ReadOptionalBool(child, "castShadows", [&](bool v) { object->CastShadows = v; });
      ReadOptionalBool(child, "receiveShadows", [&](bool v) { object->ReceiveShadows = v; });
    } else if (name == "vertices") {
      vertices.reserve(static_cast<std::size_t>(child.ChildCount()));
      for (int k = 0; k < child.ChildCount(); ++k) {
        const TXMLNode& element = *child.Children(k);
        if (!XMLSameText(element.Name, "vertex")) continue;
        auto v = std::make_unique<TVertice>(element.GetPropertyAsFloat("x"), element.GetPropertyAsFloat("y"),
                                            element.GetPropertyAsFloat("z"));
        if (element.HasProperty("jointID")) v->JointID = element.GetPropertyAsInteger("jointID");
        v->Tag = ChildText(element, "tag", "");
        if (const TXMLNode* colour = FirstChild(element, "color"))
          v->SetColor(static_cast<std::int32_t>(ReadPacked(*colour, true)));
        const std::string& id = element.GetProperty("id");
        // On a duplicate the vertex is still held by the unique_ptr and is freed when the error is
        // thrown.
        if (!vertices.emplace(id, v.get()).second) throw EBrixaError("Duplicate vertex id \"" + id + "\".");
        object->AddVertex(v.release());
      }
    } else if (name == "polygons") {
      for (int k = 0; k < child.ChildCount(); ++k) {
        const TXMLNode& element = *child.Children(k);
        if (!XMLSameText(element.Name, "poly")) continue;
        // Without "mid" the polygon has no material (the writer leaves it out then).
        TMaterial* material = nullptr;
        if (element.HasProperty("mid")) {
          std::string mid = element.GetProperty("mid");
          // An empty or negative id such as "-1" is looked up as "0".
          if (mid.empty() || mid[0] == '-') mid = "0";
          // The id text as written is tried first; failing that, the number is searched among the
          // scene's materials, then the staged ones.
          if (auto found = s.MaterialMap.find(mid); found != s.MaterialMap.end()) {
            material = found->second;
          } else {
            const int id = XMLTextToInteger(mid);
            material = s.Target.Materials->FindByID(id);
            if (!material) material = s.NewMaterials.FindByID(id);
          }
          if (!material) throw EBrixaError("No material found for id \"" + mid + "\".");
        }
        // Collects the slots that have layers. UV attributes are numbered by position in this
        // list, not by slot number: layers in slots 0 and 3 read u0/v0 and u1/v1.
        std::vector<int> slots;
        const int slotCount = material ? material->SlotCount() : 0;
        for (int slot = 0; slot < slotCount; ++slot)
          if (material->HasLayer(slot)) slots.push_back(slot);
        auto polygon = std::make_unique<TPolygon>();
        polygon->Material = material;
        std::vector<TVertice*> corners;
        std::unordered_set<const TVertice*> seen;
        std::vector<std::vector<TPoint2D>> uvs(slots.size());
        for (int c = 0; c < element.ChildCount(); ++c) {
          const TXMLNode& corner = *element.Children(c);
          const std::string cname = XMLLowerCase(corner.Name);
          if (cname == "tag") {
            polygon->Tag = corner.Text;
            continue;
          }
          if (cname != "vertex") continue;
          const std::string& vid = corner.GetProperty("vid");
          auto found = vertices.find(vid);
          if (found == vertices.end()) throw EBrixaError("No vertex found for id \"" + vid + "\".");
          // A vertex repeated within one polygon is an error rather than a degenerate corner.
          if (!seen.insert(found->second).second)
            throw EBrixaError("Polygon of object \"" + object->Name + "\" uses vertex \"" + vid + "\" twice.");
          corners.push_back(found->second);
          for (std::size_t n = 0; n < slots.size(); ++n) {
            const std::string u = "u" + std::to_string(n), v = "v" + std::to_string(n);
            // A corner without both coordinates of a pair gets (0, 0), so every layer list holds
            // one UV per corner.
            if (corner.HasProperty(u) && corner.HasProperty(v))
              uvs[n].push_back({corner.GetPropertyAsFloat(u), corner.GetPropertyAsFloat(v)});
            else
              uvs[n].push_back({0, 0});
          }
        }
        // Corners are attached only after all of them were checked, so a failed polygon is freed
        // before touching the object.
        for (TVertice* v : corners) object->AddPolygonVertex(polygon.get(), v);
        // Every slot of the material gets a UV list; slots without a layer get an empty one.
        for (int slot = 0; slot < slotCount; ++slot) {
          auto list = std::make_unique<TUVList>();
          auto at = std::find(slots.begin(), slots.end(), slot);
          if (at != slots.end())
            for (const TPoint2D& p : uvs[static_cast<std::size_t>(at - slots.begin())]) list->AddUV(p.x, p.y);
          polygon->SetUVLayer(slot, std::move(list));
        }
        object->AddPolygon(polygon.release());
      }
    }
  }
  object->ID = s.ClaimID(fileID);
  s.Objects.AddIfAbsent(object.release());
}

// --- skeletons -----------------------------------------------------------------------

namespace {

// Reads one joint and, recursively, its children. Each joint gets a base-frame location under its
// parent's location, and each non-root joint gets a bone from the parent's location to its own,
// stored on the parent.
void ReadJoint(const TXMLNode& node, TSkeleton& skeleton, TJoint* parent, TJointLocation* parentLocation) {
  const int id = node.GetPropertyAsInteger("id");
  // Joint ids must be unique within the skeleton, across all depths.
  if (skeleton.Joints.JointByID(id)) throw EBrixaError("Duplicate joint id " + std::to_string(id) + ".");
  const TVertice centre(node.GetPropertyAsFloat("x"), node.GetPropertyAsFloat("y"), node.GetPropertyAsFloat("z"));
  std::unique_ptr<TJoint> built = TJointBuilder::Build(centre, nullptr);
  TJoint* joint = built.get();
  joint->JointID = id;
  joint->JointName = node.GetProperty("name");
  joint->Skeleton = &skeleton;
  joint->Parent = parent;
  skeleton.Joints.AppendJoint(built.release());
  if (parent) parent->ChildJoints.Add(joint);
  auto* location = new TJointLocation(id);
  location->Position.SetXYZ(centre.X, centre.Y, centre.Z);
  skeleton.BaseFrame.AddLocation(location, parentLocation);
  if (parent && parentLocation)
    parent->Bones.Add(TBoneBuilder::Build(*parentLocation, *location, nullptr, skeleton.JointSize).release());
  // Children are read only when the joint's sole child element is childJoints; any other layout
  // yields a leaf joint.
  if (node.ChildCount() == 1 && XMLSameText(node.Children(0)->Name, "childJoints")) {
    const TXMLNode& children = *node.Children(0);
    for (int i = 0; i < children.ChildCount(); ++i)
      if (XMLSameText(children.Children(i)->Name, "joint")) ReadJoint(*children.Children(i), skeleton, joint, location);
  }
}

}  // namespace

void TXMLDataReader::ReadSkeletons(const TXMLNode& node, TStaging& s) {
  for (int i = 0; i < node.ChildCount(); ++i) {
    const TXMLNode& element = *node.Children(i);
    if (!XMLSameText(element.Name, "skeleton")) continue;
    ReportPosition(element.Position);
    auto skeleton = std::make_unique<TSkeleton>();
    // The written id is kept here; a clash with the scene's skeletons is settled in Commit.
    skeleton->ID = element.GetPropertyAsInteger("id");
    skeleton->Name = element.GetProperty("name");
    skeleton->Author = element.GetProperty("author");
    skeleton->Visible = element.GetPropertyAsBoolean("visible");
    // Read before the joints, because ReadJoint uses the joint size to build bones.
    if (element.HasProperty("jointsize")) skeleton->JointSize = element.GetPropertyAsInteger("jointsize");
    if (const TXMLNode* joints = FirstChild(element, "joints"))
      for (int k = 0; k < joints->ChildCount(); ++k)
        if (XMLSameText(joints->Children(k)->Name, "joint")) ReadJoint(*joints->Children(k), *skeleton, nullptr, nullptr);
    if (const TXMLNode* animations = FirstChild(element, "animations"))
      for (int k = 0; k < animations->ChildCount(); ++k) {
        const TXMLNode& a = *animations->Children(k);
        if (!XMLSameText(a.Name, "animation")) continue;
        TAnimation* animation =
            TAnimationBuilder::Build(*skeleton, a.GetPropertyAsInteger("NOF"), a.GetPropertyAsInteger("FPS"));
        // An animation the builder cannot create is skipped together with its keyframes.
        if (!animation) continue;
        skeleton->CurrentAnimation = nullptr;
        animation->ID = a.GetPropertyAsInteger("id");
        animation->Name = a.GetProperty("name");
        animation->Author = a.GetProperty("author");
        animation->Tag = ChildText(a, "tag", "");
        // Frames are renumbered before keyframes look them up by number.
        animation->Frames.Renumber();
        if (const TXMLNode* keyframes = FirstChild(a, "keyframes"))
          for (int f = 0; f < keyframes->ChildCount(); ++f) {
            const TXMLNode& kf = *keyframes->Children(f);
            if (!XMLSameText(kf.Name, "keyframe")) continue;
            TAnimationFrame* frame = animation->FrameByNumber(kf.GetPropertyAsInteger("id"));
            frame->IsBaseFrame = kf.GetPropertyAsBoolean("isBaseFrame");
            frame->IsKeyFrame = kf.GetPropertyAsBoolean("isKeyFrame");
            // A keyframe whose sole child is not jointLocations keeps only its two flags.
            if (kf.ChildCount() != 1 || !XMLSameText(kf.Children(0)->Name, "jointLocations")) continue;
            const TXMLNode& locations = *kf.Children(0);
            for (int l = 0; l < locations.ChildCount(); ++l) {
              const TXMLNode& jl = *locations.Children(l);
              const int id = jl.GetPropertyAsInteger("id");
              TJointLocation* location = frame->FindLocation(id);
              if (!location) throw EBrixaError("Unable to find specified jointlocation with ID " + std::to_string(id));
              location->Location.SetXYZ(jl.GetPropertyAsFloat("lx"), jl.GetPropertyAsFloat("ly"),
                                        jl.GetPropertyAsFloat("lz"));
              location->Rotation.SetXYZ(jl.GetPropertyAsFloat("rx"), jl.GetPropertyAsFloat("ry"),
                                        jl.GetPropertyAsFloat("rz"));
            }
          }
        // Runs after all keyframes are set, so the update sees the final key locations.
        animation->Update(true);
      }
    // Only objects staged before this point are offered, so meshes from a later primitives section
    // are not taken.
    skeleton->TakePrimitives(s.Objects);
    s.Skeletons.push_back(std::move(skeleton));
  }
}

// --- lights --------------------------------------------------------------------------

void TXMLDataReader::ReadLights(const TXMLNode& node, TStaging& s) {
  for (int i = 0; i < node.ChildCount(); ++i) {
    const TXMLNode& element = *node.Children(i);
    if (!XMLSameText(element.Name, "light")) continue;
    ReportPosition(element.Position);
    const std::string type = XMLLowerCase(element.GetProperty("type"));
    std::unique_ptr<TLight> light;
    if (type == "point") light = std::make_unique<TPointLight>();
    else if (type == "directional") light = std::make_unique<TDirectionalLight>();
    else if (type == "spot") light = std::make_unique<TSpotLight>();
    else throw EBrixaError("Unknown light class \"" + element.GetProperty("type") + "\".");
    // The written id is applied after all children are read, through ClaimID.
    const int fileID = element.GetPropertyAsInteger("id");
    light->Name = element.GetProperty("name");
    ReadOptionalBool(element, "visible", [&](bool v) { light->Visible = v; });
    light->Range = element.GetPropertyAsInteger("range");
    light->Active = element.GetPropertyAsBoolean("active");
    ReadOptionalBool(element, "castShadows", [&](bool v) { light->LightCastShadows = v; });
    ReadOptionalBool(element, "snap", [&](bool v) { light->LightSnap = v; });
    light->Intensity = element.GetPropertyAsInteger("intensity");
    for (int k = 0; k < element.ChildCount(); ++k) {
      const TXMLNode& child = *element.Children(k);
      const std::string name = XMLLowerCase(child.Name);
      auto xyz = [&](TVertice& v) {
        v.SetXYZ(child.GetPropertyAsFloat("x"), child.GetPropertyAsFloat("y"), child.GetPropertyAsFloat("z"));
      };
      if (name == "tag") light->Tag = child.Text;
      else if (name == "comments") light->Comments = child.Text;
      else if (name == "diffuse") light->Diffuse = ReadRGB(child);
      else if (name == "specular") light->Specular = ReadRGB(child);
      else if (name == "position") xyz(light->LightPosition);
      else if (name == "direction") xyz(light->Direction);
      else if (name == "attenuation") {
        light->AttenuationConstant = child.GetPropertyAsFloat("constant");
        light->AttenuationLinear = child.GetPropertyAsFloat("linear");
        light->AttenuationQuadratic = child.GetPropertyAsFloat("quadratic");
      } else if (name == "cone") {
        auto* spot = dynamic_cast<TSpotLight*>(light.get());
        // A cone element on a point or directional light is an error rather than ignored.
        if (!spot) throw EBrixaError("Cone properties only supported for spotlights.");
        spot->ConeInner = child.GetPropertyAsInteger("inner");
        spot->ConeOuter = child.GetPropertyAsInteger("outer");
        spot->ConeFalloff = child.GetPropertyAsInteger("falloff");
      }
    }
    light->ID = s.ClaimID(fileID);
    s.Objects.AddIfAbsent(light.release());
  }
}

// --- paths ---------------------------------------------------------------------------

void TXMLDataReader::ReadPaths(const TXMLNode& node, TStaging& s) {
  for (int i = 0; i < node.ChildCount(); ++i) {
    const TXMLNode& element = *node.Children(i);
    if (!XMLSameText(element.Name, "path")) continue;
    ReportPosition(element.Position);
    auto path = std::make_unique<TPath>();
    const int fileID = element.GetPropertyAsInteger("id");
    path->Name = element.GetProperty("name");
    const std::string type = XMLLowerCase(element.GetProperty("type"));
    // The type is checked against the four names before ParsePathType converts it.
    if (type != "linear" && type != "catmullrom" && type != "cubicbezier" && type != "hermite")
      throw EBrixaError("\"" + element.GetProperty("type") + "\" is not a valid path-type");
    path->InterpolationType = ParsePathType(type);
    path->IsClosed = element.GetPropertyAsBoolean("isclosed");
    path->Visible = element.GetPropertyAsBoolean("visible");
    const std::string& snap = element.GetProperty("snap");
    const int snapMethod = SnapMethodFromKeyword(snap);
    if (snapMethod < 0) throw EBrixaError("Unknown snap method \"" + snap + "\".");
    path->SnapMethod = static_cast<std::uint8_t>(snapMethod);
    // Unlike primitives, a path always sets its group id from the attribute.
    path->GroupID = element.GetPropertyAsInteger("groupID");
    path->Comments = ChildText(element, "comments", "");
    path->Tag = ChildText(element, "tag", "");
    if (const TXMLNode* points = FirstChild(element, "controlpoints"))
      for (int k = 0; k < points->ChildCount(); ++k) {
        const TXMLNode& cp = *points->Children(k);
        auto point = std::make_unique<TPathControlPoint>(path.get());
        point->PointTag = ChildText(cp, "tag", "");
        // Reads the child's upper-case X, Y and Z attributes; a missing child leaves the vector at
        // its default, and only the tangents carry a userdefined flag.
        auto read = [&](const char* name, TVector3f& v, bool* userDefined) {
          const TXMLNode* child = FirstChild(cp, name);
          if (!child) return;
          v = {child->GetPropertyAsFloat("X"), child->GetPropertyAsFloat("Y"), child->GetPropertyAsFloat("Z")};
          if (userDefined && child->HasProperty("userdefined")) *userDefined = child->GetPropertyAsBoolean("userdefined");
        };
        read("position", point->PointPosition, nullptr);
        read("up", point->Up, nullptr);
        read("tangent1", point->Tangent1, &point->Tangent1UserDefined);
        read("tangent2", point->Tangent2, &point->Tangent2UserDefined);
        path->ControlPoints.Add(point.release());
      }
    path->ID = s.ClaimID(fileID);
    s.Objects.AddIfAbsent(path.release());
  }
}

// --- commit --------------------------------------------------------------------------

void TXMLDataReader::Commit(TStaging& s) {
  TScene& scene = s.Target;
  TMaterialManager& materials = *scene.Materials;
  if (s.HasSettings) {
    scene.SceneName = s.Name;
    scene.Author = s.Author;
    scene.SceneComments = s.Comments;
    scene.ShadowOpacity = s.ShadowOpacity;
  }
  if (s.HasAmbient) scene.Ambient = s.Ambient;
  // Taken from the back of the staging lists (cheap), added in document order.
  std::vector<TMaterial*> newMaterials;
  // Taking from the back is cheap; adding the collected items in reverse restores document order.
  while (s.NewMaterials.Count() > 0) {
    TMaterial* m = s.NewMaterials.Last();
    s.NewMaterials.Extract(m);
    newMaterials.push_back(m);
  }
  for (auto it = newMaterials.rbegin(); it != newMaterials.rend(); ++it) materials.Add(*it);
  std::vector<TBasePrimitive*> objects;
  while (s.Objects.Count() > 0) objects.push_back(s.Objects.ExtractAt(s.Objects.Count() - 1));
  for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
    TBasePrimitive* p = *it;
    // Identifiers were made unique against the scene while reading.
    scene.Primitives.AddIfAbsent(p);
    if (auto* light = dynamic_cast<TLight*>(p)) {
      // The name read from the file is restored, whatever LoadLightMarker sets.
      const std::string name = light->Name;
      LoadLightMarker(*light, materials);
      light->Name = name;
    }
  }
  for (auto& skeleton : s.Skeletons) {
    // A negative id, or one already used in the scene, lets AddSkeleton handle the skeleton.
    bool clash = skeleton->ID < 0;
    for (const TSkeleton* other : *scene.Skeletons) clash = clash || other->ID == skeleton->ID;
    TSkeleton* raw = skeleton.release();
    if (clash) {
      scene.Skeletons->AddSkeleton(raw);
    } else {
      scene.Skeletons->Add(raw);
      // The counter is raised to at least this id; for example, a counter of 3 and an id of 7 give
      // 7.
      scene.Skeletons->Counter = std::max(scene.Skeletons->Counter, raw->ID);
    }
  }
  // Only released, empty pointers remain; clearing them leaves the staging destructor nothing to
  // free.
  s.Skeletons.clear();
  // Called once, after all the document's content is in the scene.
  scene.WatchModifications();
}

}  // namespace brixa
