/*
 * Keeps a list of materials together with the two texture lists their layers point into, and
 * builds the scene's bookkeeping on top of it. TMaterialList handles lookups, builds non-owning
 * sublists and removes a texture once no layer counts it. It tracks a current material, which
 * Freeing and Clear reset so it never points at a removed entry. TMaterialManager walks the
 * polygons of the mesh objects in its object list to mark lightmaps and materials as used, and
 * moves those polygons onto surviving originals before it removes materials. TMaterialMatcher
 * re-links lightmapped materials to their originals after a load and copies the original's layers
 * into them.
 */
#include "formats/MaterialList.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <unordered_set>

#include "geometry/Errors.h"
#include "geometry/PrimitiveList.h"
#include "geometry/Primitives.h"

namespace brixa {

// --- TMaterialList -------------------------------------------------------------

TMaterialList::TMaterialList(bool ownsObjects) : TBrixaObjectList<TMaterial>(ownsObjects, true) {
  Textures.Mipmaps = true;
  Textures.WrapMode = TTexture::WrapRepeat;
  Textures.Smooth = true;
  Lightmaps.Mipmaps = false;
  Lightmaps.WrapMode = TTexture::WrapClampToEdge;
  Lightmaps.Smooth = true;
}

// The materials go before the textures their layers point at.
TMaterialList::~TMaterialList() { TBrixaObjectList<TMaterial>::Clear(); }

TMaterial* TMaterialList::Items(int index) const {
  // A null result from the base lookup becomes an exception, so callers of this overload can use
  // the result without checking it.
  TMaterial* material = TBrixaObjectList<TMaterial>::Items(index);
  if (!material) throw EBrixaError("No material found for index " + std::to_string(index));
  return material;
}

int TMaterialList::HighestID() {
  int highest = -1;
  // Two passes: the maximum over all identifiers is found first, so a number handed out in the
  // second pass never collides with an identifier further down the list. Example: IDs 5, -1, 2, -1
  // give highest 5; the two -1 entries become 6 and 7, and 7 is returned.
  for (const TMaterial* m : *this) highest = std::max(highest, static_cast<int>(m->ID));
  for (TMaterial* m : *this)
    if (m->ID == -1) m->ID = ++highest;
  return highest;
}

TMaterial* TMaterialList::FindByID(int id) const {
  for (TMaterial* m : *this)
    if (m->ID == id) return m;
  return nullptr;
}

TMaterial* TMaterialList::FindByName(const std::string& name) const {
  for (TMaterial* m : *this)
    if (m->Name == name) return m;
  return nullptr;
}

std::string TMaterialList::UniqueName(const std::string& base) const {
  // Counting starts at the material count, not at 0. Example: with three materials and base "Mat"
  // it tries "Mat3", then "Mat4" if that is taken, and so on. The loop ends only on a free name.
  for (long long n = Count();; ++n) {
    std::string name = base + std::to_string(n);
    if (IsNameFree(name)) return name;
  }
}

TMaterial* TMaterialList::FindEqual(const TMaterial& material) const {
  // Identity is tested before Equals, so an object that is already in the list is always found.
  for (TMaterial* m : *this)
    if (m == &material || m->Equals(material)) return m;
  return nullptr;
}

TMaterial* TMaterialList::AddOrFindEqual(std::unique_ptr<TMaterial> material) {
  if (TMaterial* existing = FindEqual(*material)) {
    // The very object may already be listed: then it must not be freed here.
    if (existing == material.get()) (void)material.release();
    // When the match is a different object, the unique_ptr still holds the given duplicate and
    // destroys it on return.
    return existing;
  }
  // The pointer leaves the unique_ptr before AddNew, so it is not destroyed when this function
  // returns.
  TMaterial* added = material.release();
  AddNew(added);
  return added;
}

std::vector<std::string> TMaterialList::Categories() const {
  std::vector<std::string> result;
  for (const TMaterial* m : *this)
    if (std::find(result.begin(), result.end(), m->Category) == result.end()) result.push_back(m->Category);
  return result;
}

bool TMaterialList::HasCategory(const std::string& name) const {
  return std::any_of(begin(), end(), [&](const TMaterial* m) { return m->Category == name; });
}

std::unique_ptr<TMaterialList> TMaterialList::MaterialsOfCategory(const std::string& name) const {
  // The sublist is built with ownsObjects false and points at the same material objects this list
  // holds.
  auto list = std::make_unique<TMaterialList>(false);
  for (TMaterial* m : *this)
    if (m->Category == name) list->AddNew(m);
  return list;
}

std::unique_ptr<TMaterialList> TMaterialList::OriginalMaterials() const {
  auto list = std::make_unique<TMaterialList>(false);
  for (TMaterial* m : *this)
    if (m->IsOriginal()) list->AddNew(m);
  return list;
}

std::unique_ptr<TMaterialList> TMaterialList::RelatedMaterials(const TMaterial* material) const {
  auto list = std::make_unique<TMaterialList>(false);
  if (!material) return list;
  // Only one step of the chain is followed. The result holds the given material plus every other
  // material whose original is root. Root itself is included only when it is the given material.
  const TMaterial* root = material->Original ? material->Original : material;
  for (TMaterial* m : *this)
    if (m == material || (m->Original == root && m != root)) list->AddNew(m);
  return list;
}

int TMaterialList::TextureUseCount(const TTexture* texture) const {
  int n = 0;
  // Each material counts its layers with TTexture::IsSame, not by pointer.
  for (const TMaterial* m : *this) n += m->TextureUseCount(texture);
  return n;
}

void TMaterialList::RemoveLayer(TMaterial* material, int slot) {
  if (!material) return;
  const TTextureLayer* layer = material->GetLayer(slot);
  if (!layer) return;
  // The texture pointer and the count are read before material->RemoveLayer drops the layer, so a
  // count of 1 means this layer was the texture's only use.
  TTexture* texture = layer->IsTextureLayer() ? layer->Texture : nullptr;
  const bool onlyUse = texture && TextureUseCount(texture) <= 1;
  material->RemoveLayer(slot);
  if (onlyUse) {
    // Textures is searched before Lightmaps; the texture is removed from the first list that
    // contains it.
    if (Textures.Contains(texture))
      Textures.Remove(texture);
    else if (Lightmaps.Contains(texture))
      Lightmaps.Remove(texture);
  }
}

void TMaterialList::RemoveTextureIfUnused(TTexture* texture) {
  // A null texture is ignored, and so is a texture still counted by any layer of any material.
  if (!texture || TextureUseCount(texture) > 0) return;
  if (Textures.Contains(texture))
    Textures.Remove(texture);
  else if (Lightmaps.Contains(texture))
    Lightmaps.Remove(texture);
}

TMaterial* TMaterialList::CurrentMaterial() const {
  // The Contains check covers a chosen material that is no longer in this list; the first
  // material, or nullptr when the list is empty, is used instead.
  if (FCurrent && Contains(FCurrent)) return FCurrent;
  return First();
}

void TMaterialList::SetCurrentMaterial(TMaterial* material) {
  FCurrent = material;
  // The callback fires on every call, even when the material is unchanged or nullptr.
  if (OnCurrentMaterialChange) OnCurrentMaterialChange(material);
}

void TMaterialList::Clear() {
  // FCurrent is reset before the materials go, and the materials are cleared before the texture
  // lists, in the same order as the destructor.
  FCurrent = nullptr;
  TBrixaObjectList<TMaterial>::Clear();
  Textures.Clear();
  Lightmaps.Clear();
}

void TMaterialList::Freeing(TMaterial* material) {
  if (material == FCurrent) FCurrent = nullptr;
  // A derived material must not outlive its original as a dangling link.
  for (TMaterial* m : *this)
    if (m->Original == material) m->Original = nullptr;
}

// --- TMaterialManager ----------------------------------------------------------

TMaterialManager::TMaterialManager(TPrimitiveList& objects) : TMaterialList(true), FObjects(objects) {}

namespace {

template <class F>
void ForEachMeshPolygon(TPrimitiveList& objects, F f) {
  for (TBasePrimitive* object : objects) {
    // Only objects that are TPrimitive meshes are visited; every other primitive is skipped.
    if (!dynamic_cast<TPrimitive*>(object)) continue;
    for (TPolygon* polygon : object->Polygons) f(polygon);
  }
}

// Exact, case-sensitive string comparison with no path normalisation.
bool SameFileName(const std::string& a, const std::string& b) { return a == b; }

}  // namespace

TMaterial* TMaterialManager::DeriveLightmappedMaterial(TMaterial* material, TTexture* lightmapTexture) {
  if (!material) return nullptr;
  std::unique_ptr<TMaterial> clone = material->Clone();
  // The clone points at the root original, not at the material passed in, so derived materials
  // stay one level deep. Listed false keeps it out of the material browser.
  clone->Original = material->Original ? material->Original : material;
  clone->SetLightmapTexture(lightmapTexture);
  clone->Listed = false;
  // If an equal material is already listed, the clone is destroyed and the existing material is
  // returned unchanged.
  return AddOrFindEqual(std::move(clone));
}

void TMaterialManager::ReleaseUnusedLightmaps() {
  std::unordered_set<const TTexture*> referenced;
  // InUse is recomputed for every lightmap texture: it is true where some mesh polygon's material
  // carries that texture as its lightmap, false otherwise. Nothing is removed here;
  // DeleteUnusedLightmapFiles acts on these flags.
  ForEachMeshPolygon(FObjects, [&](TPolygon* polygon) {
    if (polygon->Material && polygon->Material->HasLightmap()) referenced.insert(polygon->Material->LightmapTexture());
  });
  for (TTexture* texture : Lightmaps) texture->InUse = referenced.count(texture) > 0;
}

bool TMaterialManager::IsDeletableLightmapFile(const std::string& fileName) {
  std::string text = fileName;
  // Backslashes become slashes so a Windows-style path splits into parts on any platform. Example:
  // "scene\LightMaps\a.png" gives scene, LightMaps and a.png; LightMaps lowercases to lightmaps,
  // so the result is true. A path with no "lightmaps" directory part gives false.
  std::replace(text.begin(), text.end(), '\\', '/');
  const std::filesystem::path path(text);
  for (auto it = path.begin(); it != path.end(); ++it) {
    if (std::next(it) == path.end()) break;  // the file itself
    std::string part = it->string();
    std::transform(part.begin(), part.end(), part.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (part == "lightmaps") return true;
  }
  return false;
}

void TMaterialManager::DropLightmapLayers(const std::vector<TTexture*>& textures) {
  if (textures.empty()) return;
  // The set gives constant-time membership tests; only each material's lightmap slot is checked
  // against it.
  const std::unordered_set<const TTexture*> gone(textures.begin(), textures.end());
  for (TMaterial* m : *this) {
    const TTextureLayer* layer = m->GetLayer(TMaterial::LightmapSlot);
    if (layer && gone.count(layer->Texture)) m->RemoveLayer(TMaterial::LightmapSlot);
  }
}

void TMaterialManager::DeleteUnusedLightmapFiles() {
  std::vector<TTexture*> unused;
  for (TTexture* texture : Lightmaps)
    if (!texture->InUse) unused.push_back(texture);
  if (unused.empty()) return;
  std::vector<std::string> files;
  // File names are copied while the texture objects are still listed; after RemoveAll only these
  // copies are read.
  for (TTexture* texture : unused) files.push_back(texture->FileName);
  // Layers are dropped before the textures leave the list, so no material keeps a pointer to a
  // removed texture.
  DropLightmapLayers(unused);
  Lightmaps.RemoveAll(unused);
  for (const std::string& file : files) {
    // A file still named by a remaining lightmap texture is kept, and so is any path outside a
    // lightmaps directory.
    const bool shared = std::any_of(Lightmaps.begin(), Lightmaps.end(),
                                    [&](const TTexture* t) { return SameFileName(t->FileName, file); });
    if (shared || !IsDeletableLightmapFile(file)) continue;
    // Errors from remove, including a missing file, are ignored.
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
  }
}

void TMaterialManager::DeleteAllLightmaps() {
  // The snapshot serves both the file loop and DropLightmapLayers, which must run before Clear.
  std::vector<TTexture*> all(Lightmaps.begin(), Lightmaps.end());
  for (const TTexture* texture : all) {
    if (!IsDeletableLightmapFile(texture->FileName)) continue;
    std::error_code ignored;
    std::filesystem::remove(texture->FileName, ignored);
  }
  DropLightmapLayers(all);
  Lightmaps.Clear();
}

void TMaterialManager::RemoveMaterials(const std::vector<TMaterial*>& doomed) {
  if (doomed.empty()) return;
  const std::unordered_set<const TMaterial*> gone(doomed.begin(), doomed.end());
  const auto survivor = [&](TMaterial* m) {
    // Follows the original chain past removed materials for at most 64 steps. Example: with B and
    // C doomed, C->Original == B and B->Original == A, a polygon on C gets A. If A is doomed too,
    // the chain ends and the polygon gets nullptr.
    for (int depth = 0; m && gone.count(m) && depth < 64; ++depth) m = m->Original;
    return m && gone.count(m) ? nullptr : m;
  };
  ForEachMeshPolygon(FObjects, [&](TPolygon* polygon) {
    // Polygons are repointed before RemoveAll, so none is left referring to a removed material.
    if (polygon->Material && gone.count(polygon->Material)) polygon->Material = survivor(polygon->Material);
  });
  RemoveAll(doomed);
}

void TMaterialManager::RemoveDerivedMaterials() {
  std::vector<TMaterial*> doomed;
  for (TMaterial* m : *this)
    if (!m->IsOriginal()) doomed.push_back(m);
  RemoveMaterials(doomed);
}

void TMaterialManager::RemoveMaterialsWithUnloadedTextures() {
  std::vector<TMaterial*> doomed;
  for (TMaterial* m : *this)
    if (!m->AllTexturesLoaded()) doomed.push_back(m);
  RemoveMaterials(doomed);
}

void TMaterialManager::UpdateUsedFlags() {
  for (TMaterial* m : *this) m->Used = false;
  ForEachMeshPolygon(FObjects, [](TPolygon* polygon) {
    if (!polygon->Material) return;
    polygon->Material->Used = true;
    // Only one level of Original is marked; clones made by DeriveLightmappedMaterial already point
    // at the root.
    if (polygon->Material->Original) polygon->Material->Original->Used = true;
  });
}

// --- TMaterialMatcher ------------------------------------------------------------

namespace {

// O can be the original of the lightmapped M: every slot of O but the lightmap
// is carried by M, and M has no further layer but the lightmap.
bool CarriesLayersOf(const TMaterial& m, const TMaterial& o) {
  for (int k = 0; k < o.SlotCount(); ++k) {
    if (k == TMaterial::LightmapSlot) continue;
    const TTextureLayer* own = m.GetLayer(k);
    const TTextureLayer* theirs = o.GetLayer(k);
    // When the original's slot is occupied, m needs the same layer there; when it is empty, m's
    // slot must be empty too.
    if (theirs ? !(own && own->IsSame(theirs)) : own != nullptr) return false;
  }
  // Slots m has beyond o's count may hold only the lightmap. Example: o with slots 0 and 1, and m
  // with slots 0, 1, an empty 2 and a lightmap in 3, passes when slots 0 and 1 match.
  for (int k = o.SlotCount(); k < m.SlotCount(); ++k)
    if (k != TMaterial::LightmapSlot && m.HasLayer(k)) return false;
  return true;
}

}  // namespace

void TMaterialMatcher::Run(TMaterialList& list) {
  for (TMaterial* m : list) {
    if (!m->HasLightmap()) continue;
    TMaterial* found = nullptr;
    // The first material without a lightmap that passes wins, in list order, so identical
    // originals resolve to the earlier one.
    for (TMaterial* o : list)
      if (o != m && !o->HasLightmap() && CarriesLayersOf(*m, *o)) {
        found = o;
        break;
      }
    // Throwing here leaves the materials handled before this one already re-linked and
    // synchronized.
    if (!found) throw EBrixaError("Original material could not be resolved for lightmapped material.");
    m->Original = found;
    // Synchronizing overwrites m's ordinary slots, category and ray-tracing values with the
    // original's.
    m->SynchronizeWithOriginal();
  }
}

}  // namespace brixa
