#pragma once
// The scene the face-tool tests run in: the operations scene plus textured
// materials (a texture of known size in slot 0) and helpers to set and read
// the texture coordinates of a polygon.

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "formats/Textures.h"
#include "operations/OperationsFixture.h"

namespace brixa::operations_test {

using TUVs = std::vector<std::pair<double, double>>;

class FaceTest : public OperationsTest {
 protected:
  // A material whose slots hold the texture (true) or are empty (false).
  TMaterial* Textured(const char* name, std::initializer_list<bool> slots, int width = 256, int height = 128) {
    auto texture = std::make_unique<TTexture>();
    texture->Width = width;
    texture->Height = height;
    auto material = std::make_unique<TMaterial>(name);
    int slot = 0;
    for (bool filled : slots) {
      if (filled) {
        auto layer = std::make_unique<TTextureLayer>();
        layer->Texture = texture.get();
        material->SetLayer(slot, std::move(layer));
      } else {
        material->SetLayer(slot, nullptr);
      }
      ++slot;
    }
    Textures.push_back(std::move(texture));
    Materials.push_back(std::move(material));
    return Materials.back().get();
  }

  // A 64 x 64 quad in the y = 0 plane facing up.
  TBasePrimitive* AddQuad(TMaterial* material) {
    return AddMesh({{0, 0, 0}, {64, 0, 0}, {64, 0, 64}, {0, 0, 64}}, {{0, 1, 2, 3}}, material);
  }

  // Sets every corner's coordinate in a layer; the object keeps them (AutoUV off).
  static void SetUVs(TBasePrimitive& object, int polygon, int layer, const TUVs& uvs) {
    object.AutoUV = false;
    TUVList* list = object.Polygons[polygon]->UVLayer(layer);
    while (list->Count() < static_cast<int>(uvs.size())) list->AddUV(0, 0);
    for (std::size_t i = 0; i < uvs.size(); ++i) {
      (*list)[static_cast<int>(i)]->U = uvs[i].first;
      (*list)[static_cast<int>(i)]->V = uvs[i].second;
    }
  }

  static TUVs UVs(const TBasePrimitive& object, int polygon, int layer = 0) {
    TUVs out;
    for (const TUVCoord* uv : *object.Polygons[polygon]->UVLayers.Items(layer)) out.emplace_back(uv->U, uv->V);
    return out;
  }

  // Every coordinate of every layer of the object is a finite number.
  static bool AllFinite(const TBasePrimitive& object) {
    for (const TPolygon* p : object.Polygons)
      for (const TUVList* layer : p->UVLayers)
        for (const TUVCoord* uv : *layer)
          if (!std::isfinite(uv->U) || !std::isfinite(uv->V)) return false;
    return true;
  }

  static void ExpectUVs(const TUVs& actual, const TUVs& expected, double tolerance = 1e-5) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
      EXPECT_NEAR(actual[i].first, expected[i].first, tolerance) << "corner " << i << " u";
      EXPECT_NEAR(actual[i].second, expected[i].second, tolerance) << "corner " << i << " v";
    }
  }

  std::vector<std::unique_ptr<TTexture>> Textures;
  std::vector<std::unique_ptr<TMaterial>> Materials;
};

}  // namespace brixa::operations_test
