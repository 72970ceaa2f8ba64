#pragma once
// Material lists: TMaterialList (materials plus the two texture lists their
// layers use), TMaterialManager (the scene's list, which also knows the
// scene's objects and keeps the lightmap bookkeeping) and TMaterialMatcher
// (re-links lightmapped materials to their originals after a load).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formats/Materials.h"
#include "formats/Textures.h"
#include "geometry/ObjectList.h"

namespace brixa {

class TPrimitiveList;

// A list of materials, owning or not as chosen at construction. It owns the
// texture list of layer images and colours (mipmaps, repeat, smooth) and the
// lightmap texture list (no mipmaps, clamp to edge, smooth).
class TMaterialList : public TBrixaObjectList<TMaterial> {
 public:
  explicit TMaterialList(bool ownsObjects = true);
  ~TMaterialList() override;

  TTextureList Textures;
  TTextureList Lightmaps;
  // Raised by SetCurrentMaterial.
  std::function<void(TMaterial*)> OnCurrentMaterialChange;

  // Raises "No material found for index %d" outside 0..Count-1.
  TMaterial* Items(int index) const;

  // The highest identifier (-1 for none). Before returning, every material
  // with identifier -1 receives, in list order, the next number after it.
  int HighestID();
  TMaterial* FindByID(int id) const;
  // Exact, case-sensitive.
  TMaterial* FindByName(const std::string& name) const;
  bool IsNameFree(const std::string& name) const { return FindByName(name) == nullptr; }
  // base followed by the material count, counting upward until the name is free.
  std::string UniqueName(const std::string& base) const;

  // The first material equal to the given one, or nullptr.
  TMaterial* FindEqual(const TMaterial& material) const;
  // An existing equal material (the given one is dropped), or the given one appended.
  TMaterial* AddOrFindEqual(std::unique_ptr<TMaterial> material);

  // Distinct categories in order of first occurrence.
  std::vector<std::string> Categories() const;
  bool HasCategory(const std::string& name) const;
  std::unique_ptr<TMaterialList> MaterialsOfCategory(const std::string& name) const;
  // Materials without original (a new non-owning list).
  std::unique_ptr<TMaterialList> OriginalMaterials() const;
  // The material and every material derived from its original.
  std::unique_ptr<TMaterialList> RelatedMaterials(const TMaterial* material) const;

  // Removes a slot's layer from the material; a texture layer's texture is
  // removed from its texture list when this was its only use.
  void RemoveLayer(TMaterial* material, int slot);
  // Removes the texture from its list (freeing it) when no material uses it.
  void RemoveTextureIfUnused(TTexture* texture);
  // Number of occupied slots of all materials whose texture is the same texture.
  int TextureUseCount(const TTexture* texture) const;

  // The chosen material while it is listed, else the first one (nullptr for none).
  TMaterial* CurrentMaterial() const;
  void SetCurrentMaterial(TMaterial* material);

  // Clears the materials, the current material and both texture lists.
  void Clear();

 protected:
  void Freeing(TMaterial* material) override;

 private:
  TMaterial* FCurrent = nullptr;
};

// The scene's material list: knows the scene's objects for the lightmap and
// used-flag bookkeeping.
class TMaterialManager : public TMaterialList {
 public:
  explicit TMaterialManager(TPrimitiveList& objects);

  // A clone of the material with the lightmap texture, derived from the
  // material's original (or the material itself) and not listed; an equal
  // material already in the list is returned instead of the clone.
  TMaterial* DeriveLightmappedMaterial(TMaterial* material, TTexture* lightmapTexture);
  // Lightmap textures referenced by the material of some polygon of some mesh
  // object are in use, every other one is not.
  void ReleaseUnusedLightmaps();
  // Removes every lightmap texture not in use and deletes its file, unless a
  // texture still listed has the same file name. Materials that still refer
  // to a removed texture lose their lightmap layer.
  void DeleteUnusedLightmapFiles();
  // Deletes every lightmap texture's file and clears the lightmap list
  // (materials lose their lightmap layers).
  void DeleteAllLightmaps();
  // Removes and frees every material that has an original. Polygons using
  // one get its original back.
  void RemoveDerivedMaterials();
  // Removes every material for which AllTexturesLoaded is false. Polygons
  // using one get its original back (or no material when it has none).
  void RemoveMaterialsWithUnloadedTextures();
  // Clears every used flag, then sets it for the material of every polygon of
  // every mesh object and for that material's original.
  void UpdateUsedFlags();

  TPrimitiveList& Objects() const { return FObjects; }

  // Lightmap files are only ever deleted inside a directory named "LightMaps"
  // (any case), where the lightmapper writes them; a lightmap path read from
  // a file cannot make the editor delete an image elsewhere.
  static bool IsDeletableLightmapFile(const std::string& fileName);

 private:
  // Removes the materials (freeing them), giving their polygons the original.
  void RemoveMaterials(const std::vector<TMaterial*>& doomed);
  // Takes the lightmap layers referring to the textures out of every material.
  void DropLightmapLayers(const std::vector<TTexture*>& textures);

  TPrimitiveList& FObjects;
};

// Re-links every lightmapped material to the first material without
// lightmap whose layers it carries, and synchronizes it with that original.
class TMaterialMatcher {
 public:
  // "Original material could not be resolved for lightmapped material." when
  // a lightmapped material has no such original.
  static void Run(TMaterialList& list);
};

}  // namespace brixa
