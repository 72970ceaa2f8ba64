#include "formats/XMLSceneWriter.h"

#include "formats/XMLWriter.h"

namespace brixa {

void TXMLSceneWriter::WriteScene(TScene& scene, TXMLWriter& writer) {
  writer.BeginTag("scene");
  writer.AddProperty("version", "1.6");
  WriteSettings(scene, writer, false, "all");
  WriteMaterials(scene, writer, false, "all");
  WritePrimitives(scene, writer, false, "all");
  WriteSkeletons(scene, writer, false, "all");
  WriteLights(scene, writer, false, "all");
  WritePaths(scene, writer, false, "all");
  writer.EndTag("scene");
}

void TXMLSceneWriter::Save(TScene& scene, const std::filesystem::path& fileName) {
  // Until Commit the document goes to a temporary file; an error on the way
  // leaves the previous file untouched and the temporary file removed.
  TXMLFileWriter writer(fileName);
  WriteScene(scene, writer);
  writer.Commit();
}

std::string TXMLSceneWriter::SaveToString(TScene& scene) {
  TXMLStringWriter writer;
  WriteScene(scene, writer);
  return writer.GetText();
}

}  // namespace brixa
