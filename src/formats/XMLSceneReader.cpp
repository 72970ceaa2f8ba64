#include "formats/XMLSceneReader.h"

#include "formats/XMLNode.h"
#include "formats/XMLReader.h"
#include "geometry/Errors.h"
#include "geometry/Scene.h"

namespace brixa {

void TXMLSceneReader::Load(const std::filesystem::path& fileName, TScene& scene) {
  std::unique_ptr<TXMLNode> root;
  try {
    TXMLFileReader reader(fileName);
    root = reader.TakeRootNode();
  } catch (const EBrixaError& e) {
    // Syntax errors carry the line and column; make sure they name the file too.
    const std::string message = e.what();
    if (message.find(fileName.string()) != std::string::npos) throw;
    throw EBrixaError("\"" + fileName.string() + "\": " + message);
  }
  std::error_code ignored;
  const auto size = std::filesystem::file_size(fileName, ignored);
  LoadDocument(*root, scene, fileName.string(), ignored ? 0 : static_cast<std::int64_t>(size));
}

void TXMLSceneReader::Open(const std::filesystem::path& fileName, TScene& scene) {
  scene.Clear();
  try {
    Load(fileName, scene);
  } catch (...) {
    scene.Clear();
    throw;
  }
}

}  // namespace brixa
