/*
 * Copies the selected polygons of each target object into a new user-defined object added to the
 * scene, optionally deleting the originals. ExtractSelected first maps every used source vertex to
 * one clone, then rebuilds each polygon with the cloned corners, material, lightmap switch, tag
 * and texture coordinates. Execute walks a copy of the targets and records each new object's ID in
 * AffectedIDs. It finally replaces the target list with the new objects. Errors are rethrown with
 * the method name in front.
 */
#include "operations/PolygonExtractor.h"

#include <exception>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "geometry/Errors.h"
#include "geometry/PrimitiveList.h"
#include "geometry/Primitives.h"

namespace brixa {

namespace {

constexpr TParamDeclaration kParameters[] = {
    {"removeFromScene", TParamKind::Boolean, false, "false", "Remove the extracted polygons from their objects"},
};

constexpr const char* kHint = "Polygon extract";
constexpr const char* kDescription = "Extracts selected polygons into new primitives";

// A new object holding copies of the source's selected polygons.
std::unique_ptr<TBasePrimitive> ExtractSelected(const TBasePrimitive& source) {
  auto result = std::make_unique<TUserDefined>();
  // AutoUV and FreeForm follow the source object.
  result->AutoUV = source.AutoUV;
  result->FreeForm = source.FreeForm;
  // Shared corners map to one clone, so the extracted polygons stay connected: two selected quads
  // sharing an edge give six vertices, not eight.
  std::unordered_map<const TVertice*, TVertice*> copies;
  for (const TPolygon* p : source.SelectedPolygons)
    for (const TVertice* v : p->Vertices)
      if (auto [it, added] = copies.try_emplace(v, nullptr); added) {
        // The clone is released and handed to AddVertex.
        it->second = v->Clone().release();
        result->AddVertex(it->second);
      }
  for (const TPolygon* p : source.SelectedPolygons) {
    auto polygon = std::make_unique<TPolygon>();
    polygon->Material = p->Material;
    polygon->UseLightmap = p->UseLightmap;
    polygon->Tag = p->Tag;
    for (int j = 0; j < p->VertexCount(); ++j) {
      // at() finds every corner here, because the first loop cloned every vertex of every selected
      // polygon.
      result->AddPolygonVertex(polygon.get(), copies.at(p->Vertices[j]));
      // The texture coordinates of corner j follow it.
      polygon->CopyUVFrom(*p, j);
    }
    result->AddPolygon(polygon.release());
  }
  result->Update(true);
  return result;
}

}  // namespace

TPolygonExtractor::TPolygonExtractor(std::uint8_t undoMode) : TPrimitiveTool(undoMode) {
  Hint = kHint;
  Description = kDescription;
}

void TPolygonExtractor::Setup(const TParamList&) {
  Hint = kHint;
  Description = kDescription;
}

void TPolygonExtractor::Execute(const TParamList& params) {
  const bool remove = params.GetBoolean("removeFromScene");
  try {
    if (!TargetObjects || !SceneObjects) return;
    // A copy, because the target list is rebuilt at the end.
    const std::vector<TBasePrimitive*> sources(TargetObjects->begin(), TargetObjects->end());
    std::vector<TBasePrimitive*> created;
    for (TBasePrimitive* source : sources) {
      // Objects without geometry or selected polygons give nothing, and they leave the target list
      // below.
      if (!source->HasGeometry || source->SelectedPolygons.Empty()) continue;
      std::unique_ptr<TBasePrimitive> extracted = ExtractSelected(*source);
      if (remove) {
        const std::vector<TPolygon*> doomed(source->SelectedPolygons.begin(), source->SelectedPolygons.end());
        // The selection is emptied before the deletion, so it never holds deleted polygons.
        source->SelectedPolygons.Clear();
        source->DeletePolygons(doomed);
        source->Update(true);
      }
      TBasePrimitive* added = extracted.release();
      SceneObjects->AddPrimitive(added, true, false);
      created.push_back(added);
      // The sources stay among the touched objects (undo puts their snapshots
      // back in their place) and each new object joins them at once, so that
      // undo, redo and the restore after a failure all know it.
      AffectedIDs.Add(added->ID);
    }
    // The target list ends holding only the new objects, or nothing when none was made.
    TargetObjects->Clear();
    for (TBasePrimitive* object : created) TargetObjects->Add(object);
  } catch (const std::exception& e) {
    // Any std::exception from the extraction is rethrown as EBrixaError with this prefix.
    throw EBrixaError(std::string("TPolygonExtractor.Execute: ") + e.what());
  }
}

std::span<const TParamDeclaration> TPolygonExtractor::Parameters() const { return kParameters; }

}  // namespace brixa
