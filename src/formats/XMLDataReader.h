#pragma once
// Element readers of the XML scene document (.bxs). Everything a document
// holds is first read into a staging area beside the target scene; only a
// document that was read completely is moved into the scene. A failed read
// therefore leaves the scene exactly as it was (the textures it loaded are
// taken back out of the scene's texture lists as well).
//
// Reading into a scene that already holds objects merges: object identifiers
// (meshes, lights and paths share one identifier space) that clash with the
// scene's or with an earlier object of the document get the running highest
// identifier + 1; materials equal to one of the scene's (same name and
// content) are shared, different ones with a taken name are renamed "%s (%d)".

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace brixa {

class TScene;
class TXMLNode;
class TProgress;

class TXMLDataReader {
 public:
  // progress may be null (no progress is reported).
  explicit TXMLDataReader(TProgress* progress = nullptr, std::filesystem::path textureDirectory = {});
  virtual ~TXMLDataReader();

  std::filesystem::path TextureDirectory;
  // Problems that did not stop the load (missing textures), in order.
  std::vector<std::string> Warnings;

  // Reads a document held in a string into the scene.
  void LoadFromString(const std::string& text, TScene& scene);
  // Reads a parsed document (root element) into the scene; sourceName names
  // the document in messages.
  // totalLength is the document length in bytes (progress maximum; the last
  // section's position when 0).
  void LoadDocument(const TXMLNode& root, TScene& scene, const std::string& sourceName,
                    std::int64_t totalLength = 0);

 protected:
  TProgress* Progress = nullptr;
  // Shows the progress window: caption "Loading...", "Loading " and the file
  // name, "Loading XML"; the bar spans total document bytes.
  void StartProgress(const std::string& sourceName, std::int64_t total);
  void FinishProgress();
  // Moves the progress bar to a document position when it moved far enough.
  void ReportPosition(std::int64_t position);
  std::int64_t FTotal = 1;
  std::int64_t FShown = 0;
  bool FProgressStarted = false;

 private:
  struct TStaging;
  void ReadSettings(const TXMLNode& node, TStaging& s);
  void ReadMaterials(const TXMLNode& node, TStaging& s);
  void ReadPrimitives(const TXMLNode& node, TStaging& s);
  void ReadPrimitive(const TXMLNode& node, TStaging& s);
  void ReadSkeletons(const TXMLNode& node, TStaging& s);
  void ReadLights(const TXMLNode& node, TStaging& s);
  void ReadPaths(const TXMLNode& node, TStaging& s);
  void Commit(TStaging& s);
};

}  // namespace brixa
