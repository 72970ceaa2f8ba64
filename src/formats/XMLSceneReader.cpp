#include "formats/XMLSceneReader.h"

#include "formats/XMLNode.h"
#include "formats/XMLReader.h"
#include "geometry/Errors.h"
#include "geometry/Scene.h"

namespace brixa {

void TXMLSceneReader::Load(const std::filesystem::path& fileName, TScene& scene) {
  std::error_code ignored;
  const auto size = std::filesystem::file_size(fileName, ignored);
  const std::int64_t length = ignored ? 0 : static_cast<std::int64_t>(size);
  // The window shows the parse first, then the sections as they are read.
  StartProgress(fileName.string(), length);
  std::unique_ptr<TXMLNode> root;
  try {
    TXMLFileReader reader(fileName);
    if (Progress) reader.OnProgress = [this](std::int64_t position, std::int64_t) { ReportPosition(position); };
    root = reader.TakeRootNode();
  } catch (const EBrixaError& e) {
    FinishProgress();
    // Syntax errors carry the line and column; make sure they name the file too.
    const std::string message = e.what();
    if (message.find(fileName.string()) != std::string::npos) throw;
    throw EBrixaError("\"" + fileName.string() + "\": " + message);
  } catch (...) {
    FinishProgress();
    throw;
  }
  LoadDocument(*root, scene, fileName.string(), length);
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
