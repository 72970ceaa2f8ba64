#pragma once
// Element writers of the XML scene document (.bxs). Each section writer takes
// the scene, an open writer, an ids-only flag (objects written as bare
// identifiers) and a subset: "all" writes every object of the section,
// "selection" only the selected ones, anything else just the section element.

#include <filesystem>
#include <string>

namespace brixa {

class TScene;
class TXMLWriter;
class TMaterial;
class TBasePrimitive;
class TSkeleton;
class TJoint;
class TAnimation;
class TLight;
class TPath;

class TXMLDataWriter {
 public:
  // Texture paths of material layers are written relative to textureDirectory.
  explicit TXMLDataWriter(std::filesystem::path textureDirectory = {});
  virtual ~TXMLDataWriter() = default;

  std::filesystem::path TextureDirectory;

  void WriteSettings(TScene& scene, TXMLWriter& writer, bool idsOnly = false, const std::string& subset = "all");
  void WriteMaterials(TScene& scene, TXMLWriter& writer, bool idsOnly = false, const std::string& subset = "all");
  // Raises an error when a polygon corner is not in its object's vertex list,
  // so that no file with a dangling corner is ever completed.
  void WritePrimitives(TScene& scene, TXMLWriter& writer, bool idsOnly = false, const std::string& subset = "all");
  void WriteSkeletons(TScene& scene, TXMLWriter& writer, bool idsOnly = false, const std::string& subset = "all");
  void WriteLights(TScene& scene, TXMLWriter& writer, bool idsOnly = false, const std::string& subset = "all");
  void WritePaths(TScene& scene, TXMLWriter& writer, bool idsOnly = false, const std::string& subset = "all");

  void WriteMaterial(const TMaterial& material, TXMLWriter& writer);
  void WritePrimitive(const TBasePrimitive& object, TXMLWriter& writer);
  void WriteSkeleton(TSkeleton& skeleton, TXMLWriter& writer);
  void WriteLight(const TLight& light, TXMLWriter& writer);
  void WritePath(const TPath& path, TXMLWriter& writer);

 private:
  void WriteJoint(const TSkeleton& skeleton, const TJoint& joint, TXMLWriter& writer);
  void WriteAnimation(TAnimation& animation, TXMLWriter& writer);
};

// Keywords shared by the writer and the reader.
const char* SnapMethodKeyword(int method);
// -1 for an unknown keyword.
int SnapMethodFromKeyword(const std::string& keyword);
// The object type keywords of the file, indexed by type code ("rectangle" .. "path").
const char* ObjectTypeKeyword(int code);
int ObjectTypeFromKeyword(const std::string& keyword);
const char* BlendKeyword(int blend);
int BlendFromKeyword(const std::string& keyword);

}  // namespace brixa
