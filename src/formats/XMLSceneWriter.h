#pragma once
// Writes a whole scene as an XML scene document (.bxs). The previous file is
// replaced only when the new one is complete: a failed save leaves it as it
// was and raises the error.

#include <filesystem>
#include <string>

#include "formats/XMLDataWriter.h"

namespace brixa {

class TXMLSceneWriter : public TXMLDataWriter {
 public:
  using TXMLDataWriter::TXMLDataWriter;

  void Save(TScene& scene, const std::filesystem::path& fileName);
  // The same document as text.
  std::string SaveToString(TScene& scene);
  void WriteScene(TScene& scene, TXMLWriter& writer);
};

}  // namespace brixa
