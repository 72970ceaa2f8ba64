#pragma once
// Reads a whole XML scene file (.bxs) into a scene. Load into an empty scene
// opens the file; into a scene holding objects it merges (see
// XMLDataReader.h). A failed Load leaves the scene as it was before the call.

#include <filesystem>
#include <string>

#include "formats/XMLDataReader.h"

namespace brixa {

class TXMLSceneReader : public TXMLDataReader {
 public:
  using TXMLDataReader::TXMLDataReader;

  void Load(const std::filesystem::path& fileName, TScene& scene);
  // Merges the file into the scene; on failure the scene is unchanged.
  void Merge(const std::filesystem::path& fileName, TScene& scene) { Load(fileName, scene); }
  // Clears the scene and reads the file; on failure the scene is left empty
  // and the error is raised again.
  void Open(const std::filesystem::path& fileName, TScene& scene);
};

}  // namespace brixa
