// brixa-cli info FILE: what a scene (.bxs) or a prefab (.bpf) holds, as text
// or, with --json, as one JSON object whose keys are kept stable.
#include <algorithm>
#include <charconv>
#include <filesystem>
#include <ostream>
#include <string>

#include "cli/Command.h"
#include "cli/Json.h"
#include "cli/SceneFiles.h"
#include "formats/MaterialList.h"
#include "formats/Materials.h"
#include "geometry/Lights.h"
#include "geometry/Paths.h"
#include "geometry/Primitives.h"
#include "geometry/Scene.h"
#include "geometry/Types.h"
#include "skeleton/Animation.h"
#include "skeleton/Joint.h"
#include "skeleton/Skeleton.h"

namespace brixa::cli {

namespace {

void PrintInfoHelp(std::ostream& out) {
  out << "Usage: brixa-cli info [--json] [--textures DIR] [--settings FILE] FILE\n"
         "\n"
         "Prints what the scene (.bxs) or prefab (.bpf) FILE holds: settings, objects,\n"
         "materials, skeletons and totals.\n"
         "\n"
         "Options:\n"
         "  --json           one JSON object instead of text (keys documented in README.md)\n"
      << SceneOptionsHelp << "  --help           print this help and exit\n";
}

int Usage(std::ostream& err, const std::string& message) {
  err << "brixa-cli info: " << message << "\nTry 'brixa-cli info --help'.\n";
  return ExitUsage;
}

// One object as info reports it. Lights count no geometry (their marker mesh
// is a display aid) and sit at their position; paths count their control
// points as vertices and the segments between them as edges.
struct TObjectFacts {
  const char* Kind = "mesh";
  int Vertices = 0, Edges = 0, Polygons = 0;
  double Box[6] = {0, 0, 0, 0, 0, 0};
};

// The checks go in order: light first, then path, then everything else is treated as a mesh. A
// class derived from both TLight and TPath would count as a light.
TObjectFacts FactsOf(TBasePrimitive& object) {
  TObjectFacts facts;
  if (auto* light = dynamic_cast<TLight*>(&object)) {
    facts.Kind = "light";
    const TVertice& p = light->LightPosition;
    // A light's box has no extent: min and max are both its position, and all counts stay zero.
    const double box[6] = {p.X, p.Y, p.Z, p.X, p.Y, p.Z};
    std::copy(box, box + 6, facts.Box);
  } else if (auto* path = dynamic_cast<TPath*>(&object)) {
    facts.Kind = "path";
    const int n = path->Count();
    facts.Vertices = n;
    // Fewer than 2 points give no edges. A closed path of n > 2 points also joins its last point
    // to its first, giving n edges. Otherwise there are n - 1. Open with 4 points: 3 edges; closed
    // with 4: 4; closed with 2: 1.
    facts.Edges = n < 2 ? 0 : (path->IsClosed && n > 2 ? n : n - 1);
    for (int i = 0; i < n; ++i) {
      const TVector3f& q = path->Items(i)->PointPosition;
      const double v[3] = {q.x, q.y, q.z};
      for (int a = 0; a < 3; ++a) {
        // The first point seeds both min and max on each axis, so the zero defaults never leak
        // into a non-empty box.
        if (i == 0 || v[a] < facts.Box[a]) facts.Box[a] = v[a];
        if (i == 0 || v[a] > facts.Box[a + 3]) facts.Box[a + 3] = v[a];
      }
    }
  } else {
    facts.Vertices = object.Vertices.Count();
    facts.Edges = object.Edges.Count();
    facts.Polygons = object.Polygons.Count();
    // Same min/max scan as for paths, over the mesh vertices.
    for (int i = 0; i < facts.Vertices; ++i) {
      const TVertice& p = *object.Vertices[i];
      const double v[3] = {p.X, p.Y, p.Z};
      for (int a = 0; a < 3; ++a) {
        if (i == 0 || v[a] < facts.Box[a]) facts.Box[a] = v[a];
        if (i == 0 || v[a] > facts.Box[a + 3]) facts.Box[a + 3] = v[a];
      }
    }
  }
  return facts;
}

const char* LayerTypeName(const TTextureLayer& layer) { return layer.IsTextureLayer() ? "texture" : "color"; }

// Unlisted blend values print as "unknown" rather than failing, so info still reports files with
// unexpected layer data.
const char* BlendName(std::uint8_t blend) {
  switch (blend) {
    case TTextureLayer::BlendIgnore:
      return "ignore";
    case TTextureLayer::BlendReplace:
      return "replace";
    case TTextureLayer::BlendAdd:
      return "add";
    case TTextureLayer::BlendModulate:
      return "modulate";
    case TTextureLayer::BlendAlphaBlend:
      return "alphablend";
    case TTextureLayer::BlendNormalMap:
      return "normalmap";
    default:
      return "unknown";
  }
}

std::string Num(double value) {
  char buffer[64];
  // -0.0 compares equal to 0, so this turns it into +0 and the output never shows "-0".
  if (value == 0) value = 0;
  // to_chars without a format gives the shortest text that reads back as the same double, for
  // example 0.1 rather than 0.10000000000000001. 64 characters is enough for any double.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// Writes one object with the keys settings, objects, materials, skeletons and totals. The vertex,
// edge and polygon totals are summed from the same per-object facts that are printed, so totals
// and objects always agree. The sums are long long, so large scenes do not overflow.
void WriteJson(TScene& scene, std::ostream& out) {
  TJsonWriter json(out);
  long long vertices = 0, edges = 0, polygons = 0;
  json.BeginObject();
  json.Key("settings").BeginObject();
  json.Key("name").String(scene.SceneName);
  json.Key("author").String(scene.Author);
  json.EndObject();
  json.Key("objects").BeginArray();
  for (TBasePrimitive* object : scene.Primitives) {
    const TObjectFacts facts = FactsOf(*object);
    vertices += facts.Vertices;
    edges += facts.Edges;
    polygons += facts.Polygons;
    // The numeric type and its name are both written, so scripts can match on either.
    const int type = static_cast<int>(object->PrimitiveType);
    json.BeginObject();
    json.Key("id").Int(object->ID);
    json.Key("name").String(object->Name);
    json.Key("kind").String(facts.Kind);
    json.Key("type").Int(type);
    json.Key("typeName").String(PrimitiveTypeName(type));
    json.Key("vertices").Int(facts.Vertices);
    json.Key("edges").Int(facts.Edges);
    json.Key("polygons").Int(facts.Polygons);
    json.Key("bbox").BeginArray();
    // Six numbers: min x, y, z, then max x, y, z.
    for (const double v : facts.Box) json.Number(v);
    json.EndArray();
    json.EndObject();
  }
  json.EndArray();
  json.Key("materials").BeginArray();
  for (TMaterial* material : *scene.Materials) {
    json.BeginObject();
    json.Key("id").Int(material->ID);
    json.Key("name").String(material->Name);
    json.Key("category").String(material->Category);
    json.Key("layers").BeginArray();
    for (int slot = 0; slot < material->SlotCount(); ++slot) {
      const TTextureLayer* layer = material->GetLayer(slot);
      // Empty slots are skipped, so "layers" lists only the used slots and not their slot numbers.
      if (layer == nullptr) continue;
      json.BeginObject();
      json.Key("type").String(LayerTypeName(*layer));
      json.Key("blend").String(BlendName(layer->Blend));
      json.EndObject();
    }
    json.EndArray();
    json.EndObject();
  }
  json.EndArray();
  json.Key("skeletons").BeginArray();
  for (TSkeleton* skeleton : *scene.Skeletons) {
    json.BeginObject();
    json.Key("id").Int(skeleton->ID);
    json.Key("name").String(skeleton->Name);
    json.Key("joints").Int(skeleton->Joints.Count());
    json.Key("animations").Int(skeleton->Animations.Count());
    json.EndObject();
  }
  json.EndArray();
  json.Key("totals").BeginObject();
  json.Key("objects").Int(scene.Primitives.Count());
  json.Key("vertices").Int(vertices);
  json.Key("edges").Int(edges);
  json.Key("polygons").Int(polygons);
  json.Key("materials").Int(scene.Materials->Count());
  json.EndObject();
  json.EndObject();
  out << "\n";
}

// Prints the same facts as WriteJson, in the same order, as readable lines, with box corners
// formatted by Num.
void WriteText(TScene& scene, const std::string& file, std::ostream& out) {
  long long vertices = 0, edges = 0, polygons = 0;
  out << "File: " << file << "\n";
  out << "Scene: " << scene.SceneName << "\n";
  out << "Author: " << scene.Author << "\n";
  out << "Objects: " << scene.Primitives.Count() << "\n";
  for (TBasePrimitive* object : scene.Primitives) {
    const TObjectFacts facts = FactsOf(*object);
    vertices += facts.Vertices;
    edges += facts.Edges;
    polygons += facts.Polygons;
    out << "  #" << object->ID << " " << object->Name << " (" << facts.Kind << ", "
        << PrimitiveTypeName(static_cast<int>(object->PrimitiveType)) << "): " << facts.Vertices << " vertices, "
        << facts.Edges << " edges, " << facts.Polygons << " polygons, box (" << Num(facts.Box[0]) << ", "
        << Num(facts.Box[1]) << ", " << Num(facts.Box[2]) << ") - (" << Num(facts.Box[3]) << ", " << Num(facts.Box[4])
        << ", " << Num(facts.Box[5]) << ")\n";
  }
  out << "Materials: " << scene.Materials->Count() << "\n";
  for (TMaterial* material : *scene.Materials) {
    out << "  #" << material->ID << " " << material->Name << " [" << material->Category << "]";
    // The first layer is preceded by ": " and each later one by ", ". A material with no layers
    // ends right after its category.
    const char* separator = ": ";
    for (int slot = 0; slot < material->SlotCount(); ++slot) {
      const TTextureLayer* layer = material->GetLayer(slot);
      if (layer == nullptr) continue;
      out << separator << LayerTypeName(*layer) << "/" << BlendName(layer->Blend);
      separator = ", ";
    }
    out << "\n";
  }
  out << "Skeletons: " << scene.Skeletons->Count() << "\n";
  for (TSkeleton* skeleton : *scene.Skeletons)
    out << "  #" << skeleton->ID << " " << skeleton->Name << ": " << skeleton->Joints.Count() << " joints, "
        << skeleton->Animations.Count() << " animations\n";
  out << "Totals: " << scene.Primitives.Count() << " objects, " << vertices << " vertices, " << edges << " edges, "
      << polygons << " polygons, " << scene.Materials->Count() << " materials\n";
}

}  // namespace

// `--help` is honoured where it appears: `info --help --bogus` prints help, while `info --bogus
// --help` is a usage error. Errors while reading the file are not caught here and reach the
// dispatcher.
int RunInfo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  TSceneOptions options;
  bool asJson = false;
  std::vector<std::string> files;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      PrintInfoHelp(out);
      return ExitOk;
    }
    std::string error;
    const int parsed = ParseSceneOption(args, i, options, error);
    if (parsed < 0) return Usage(err, error);
    if (parsed > 0) continue;
    if (arg == "--json")
      asJson = true;
    else if (!arg.empty() && arg[0] == '-')
      return Usage(err, "unknown option '" + arg + "'");
    else
      files.push_back(arg);
  }
  // Exactly one file is read. A missing file and extra files are both usage errors.
  if (files.size() != 1) return Usage(err, "expected one scene or prefab file");
  TScene scene;
  // The texture directory from `--textures` or `--settings` is used while reading, so material
  // texture paths resolve as they would for the other commands.
  ReadSceneFile(files[0], scene, ResolveTextureDirectory(options));
  if (asJson)
    WriteJson(scene, out);
  else
    WriteText(scene, files[0], out);
  return ExitOk;
}

}  // namespace brixa::cli
