/*
 * Reads, edits and writes the program's settings file. TIniFile parses text into ordered sections
 * of key=value entries, looks them up and updates them with names matched without regard to letter
 * case, and turns them back into text. Two visitor functions list every stored setting once with
 * its section and key, so the same list drives TReader (file into fields, with the current field
 * value as fallback) and TWriter (fields into file). TSettings::Read builds a new settings object
 * from the file and replaces the current one at the end. Write updates a TIniFile that
 * TSettingsStore loads first and saves afterwards, so keys that no setting binds survive a save.
 */
#include "editing/Settings.h"

#include <unistd.h>

#include <cstdlib>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>
#include <system_error>

#include "formats/XMLWriter.h"
#include "geometry/Errors.h"

namespace brixa {

namespace {

// Compares byte by byte after std::tolower and is used for every section and key lookup. The cast
// to unsigned char keeps bytes above 127 from reaching tolower as negative values, which it does
// not accept.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Strips only spaces, tabs, carriage returns and line feeds from both ends, so a line ending in
// "\r\n" loses its '\r' here.
std::string_view Trim(std::string_view text) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

// Accepts a number only when the whole trimmed text is one: "12abc", an empty value and a value
// out of the type's range all give nullopt, so the caller's fallback applies. One leading '+' is
// dropped first because std::from_chars does not accept it, so "+5" reads as 5, while "-5" is left
// to from_chars.
template <class T>
std::optional<T> ParseNumber(std::string_view text) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

// --- TIniFile ----------------------------------------------------------------

TIniFile TIniFile::Parse(std::string_view text, const std::string& fileName) {
  // Lines are numbered from 1 for the error messages. current is the section that the following
  // keys go to, and it stays null until the first header.
  TIniFile ini;
  TSection* current = nullptr;
  int lineNumber = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The last line needs no trailing '\n': when none is found, the rest of the text is the line
    // and the loop ends after it.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++lineNumber;
    // The three-byte prefix is removed only from the first line, before trimming, so it never
    // becomes part of the first header.
    if (lineNumber == 1 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
    line = Trim(line);
    // A comment must start the line after trimming; a ';' after a value stays part of the value,
    // so "a=1 ;x" gives "1 ;x".
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    // Each error is thrown at once with the file name, line number and trimmed line, so parsing
    // never continues past a bad line and no partly filled TIniFile is returned.
    const auto fail = [&](const char* what) {
      throw EBrixaError("Error in settings file \"" + fileName + "\", line " + std::to_string(lineNumber) + ": " +
                        what + ": \"" + std::string(line) + "\".");
    };
    // The header name is trimmed inside the brackets: "[ Options ]" names "Options", while "[]"
    // and "[  ]" are rejected as empty.
    if (line.front() == '[') {
      if (line.back() != ']') fail("missing \"]\"");
      const std::string name(Trim(line.substr(1, line.size() - 2)));
      if (name.empty()) fail("empty section name");
      auto found = std::find_if(ini.Sections.begin(), ini.Sections.end(),
                                [&](const TSection& s) { return SameName(s.Name, name); });
      // A repeated header, in any letter case, reopens the earlier section, so "[Options]"
      // followed later by "[options]" gives one section named "Options". current is taken after
      // emplace_back because that call may move the earlier sections.
      current = found != ini.Sections.end() ? &*found : &ini.Sections.emplace_back(TSection{name, {}});
      continue;
    }
    // Only the first '=' splits the line: "a=b=c" gives key "a" and value "b=c", and "a=" gives an
    // empty value.
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) fail("expected \"[section]\" or \"key=value\"");
    const std::string_view key = Trim(line.substr(0, eq));
    if (key.empty()) fail("missing key name");
    if (current == nullptr) fail("key outside of a section");
    const std::string value(Trim(line.substr(eq + 1)));
    // The key keeps the spelling and place of its first appearance; a later duplicate replaces
    // only the value.
    auto entry = std::find_if(current->Entries.begin(), current->Entries.end(),
                              [&](const TEntry& e) { return SameName(e.Key, key); });
    if (entry != current->Entries.end())
      entry->Value = value;  // a repeated key: the last one counts
    else
      current->Entries.push_back({std::string(key), value});
  }
  return ini;
}

// The file is read whole in binary mode, so the '\r' of each line reaches Parse unchanged and is
// trimmed there. A failure to open or read the file, and any parse error, surface as EBrixaError.
TIniFile TIniFile::Load(const std::filesystem::path& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) throw EBrixaError("Cannot open file \"" + fileName.string() + "\".");
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw EBrixaError("Cannot read file \"" + fileName.string() + "\".");
  return Parse(text.str(), fileName.string());
}

// Sections are written in their stored order with one blank line between them, and keys as
// "key=value" with no spaces; comments and blank lines of a parsed file are not kept. For example,
// Options holding a=1 and State holding b=2 give "[Options]\na=1\n\n[State]\nb=2\n".
std::string TIniFile::ToText() const {
  std::string text;
  for (const TSection& section : Sections) {
    if (!text.empty()) text += '\n';
    text += '[' + section.Name + "]\n";
    for (const TEntry& entry : section.Entries) text += entry.Key + '=' + entry.Value + '\n';
  }
  return text;
}

void TIniFile::Save(const std::filesystem::path& fileName) const {
  TBufferedFileStream stream(fileName, 1 << 16);
  stream.Write(ToText());
  stream.Commit();
}

// Every section whose name matches is searched in order. Parse and WriteString keep one section
// per name, so this returns the only matching key. A later write may invalidate the returned
// pointer.
const TIniFile::TEntry* TIniFile::Find(std::string_view section, std::string_view key) const {
  for (const TSection& s : Sections) {
    if (!SameName(s.Name, section)) continue;
    for (const TEntry& e : s.Entries)
      if (SameName(e.Key, key)) return &e;
  }
  return nullptr;
}

bool TIniFile::HasKey(std::string_view section, std::string_view key) const { return Find(section, key) != nullptr; }

std::optional<std::string> TIniFile::Value(std::string_view section, std::string_view key) const {
  const TEntry* entry = Find(section, key);
  if (entry == nullptr) return std::nullopt;
  return entry->Value;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key, const std::string& fallback) const {
  const TEntry* entry = Find(section, key);
  return entry != nullptr ? entry->Value : fallback;
}

// Text that is not a whole integer, such as "3.5" or "yes", gives fallback just as a missing key
// does.
int TIniFile::ReadInteger(std::string_view section, std::string_view key, int fallback) const {
  const TEntry* entry = Find(section, key);
  if (entry == nullptr) return fallback;
  return ParseNumber<int>(entry->Value).value_or(fallback);
}

// The value is read as an integer, so any non-zero number is true and "0" is false. Text such as
// "true" is not a number and gives fallback.
bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const {
  return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

float TIniFile::ReadFloat(std::string_view section, std::string_view key, float fallback) const {
  const TEntry* entry = Find(section, key);
  if (entry == nullptr) return fallback;
  return ParseNumber<float>(entry->Value).value_or(fallback);
}

// A missing section is appended at the end of the file and a missing key at the end of its
// section. Existing ones are matched without regard to case and keep their stored spelling, so
// writing "gridsize" over a stored "gridSize" changes only the value.
void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  auto s = std::find_if(Sections.begin(), Sections.end(), [&](const TSection& x) { return SameName(x.Name, section); });
  if (s == Sections.end()) s = Sections.insert(Sections.end(), TSection{std::string(section), {}});
  auto e = std::find_if(s->Entries.begin(), s->Entries.end(), [&](const TEntry& x) { return SameName(x.Key, key); });
  if (e != s->Entries.end())
    e->Value = value;
  else
    s->Entries.push_back({std::string(key), std::string(value)});
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

// std::to_chars with general format and no precision writes the shortest text that reads back as
// the same float, so 0.1f is stored as "0.1" and ReadFloat restores the exact value. Text written
// this way fits easily in 64 bytes.
void TIniFile::WriteFloat(std::string_view section, std::string_view key, float value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general);
  WriteString(section, key, std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

// --- binding of the settings to their keys ------------------------------------

namespace {

// Reads or writes one value; the value already in the target is the default.
struct TReader {
  // Each ReadX call gets the field's own value as fallback, so a missing or unreadable key leaves
  // the field as it was. In TSettings::Read those values are the defaults of a freshly built
  // TSettings.
  const TIniFile& Ini;
  void operator()(std::string_view s, std::string_view k, int& v) const { v = Ini.ReadInteger(s, k, v); }
  void operator()(std::string_view s, std::string_view k, bool& v) const { v = Ini.ReadBool(s, k, v); }
  void operator()(std::string_view s, std::string_view k, float& v) const { v = Ini.ReadFloat(s, k, v); }
  void operator()(std::string_view s, std::string_view k, std::string& v) const { v = Ini.ReadString(s, k, v); }
  // An integer outside 0..255 is converted to the unsigned byte modulo 256, so 300 reads as 44.
  void operator()(std::string_view s, std::string_view k, std::uint8_t& v) const {
    v = static_cast<std::uint8_t>(Ini.ReadInteger(s, k, v));
  }
};

// Writes each value with the TIniFile writer for its type. Bytes are stored as plain integers, so
// TReader's integer read gets them back.
struct TWriter {
  TIniFile& Ini;
  void operator()(std::string_view s, std::string_view k, int v) const { Ini.WriteInteger(s, k, v); }
  void operator()(std::string_view s, std::string_view k, bool v) const { Ini.WriteBool(s, k, v); }
  void operator()(std::string_view s, std::string_view k, float v) const { Ini.WriteFloat(s, k, v); }
  void operator()(std::string_view s, std::string_view k, const std::string& v) const { Ini.WriteString(s, k, v); }
  void operator()(std::string_view s, std::string_view k, std::uint8_t v) const { Ini.WriteInteger(s, k, v); }
};

// Key names of the nine directory settings in the [Dirs] section. Index i pairs with entry i of
// DirFields and of the folder names in DefaultSettingsDir, so all three lists must keep the same
// order.
constexpr const char* DirKeys[9] = {"documentation",  "scenefiles",   "xfiles",      "allPrefabFiles", "currentPrefabFiles",
                                    "texturefiles",   "picturefiles", "pluginfiles", "raytracingfiles"};

// Lists the creation defaults, all in Options. The same list serves both reading and writing, so a
// key added here is both loaded and saved, and fields of C that are not listed are neither.
template <class C, class F>
void VisitCreation(C& c, F&& f) {
  const char* o = "Options";
  f(o, "DefaultHeight", c.DefaultHeight);
  f(o, "DefaultWidth", c.DefaultWidth);
  f(o, "DefaultDepth", c.DefaultDepth);
  f(o, "DefaultDivX", c.DefaultDivX);
  f(o, "DefaultDivY", c.DefaultDivY);
  f(o, "DefaultDivZ", c.DefaultDivZ);
  f(o, "DefaultRectangleDoubleSided", c.DefaultRectangleDoubleSided);
  f(o, "DefaultCylinder", c.DefaultCylinder);
  f(o, "DefaultCylinderSegments", c.DefaultCylinderSegments);
  f(o, "DefaultPolylineType", c.DefaultPolylineType);
  f(o, "DefaultEllipse", c.DefaultEllipse);
  f(o, "defaultSphereSegments", c.DefaultSphereSegments);
  f(o, "defaultGeoSphere", c.DefaultGeoSphere);
  f(o, "DefaultTorusSegments", c.DefaultTorusSegments);
  f(o, "DefaultTorusPolygonsPerSegment", c.DefaultTorusPolygonsPerSegment);
  f(o, "DefaultTorusOuterRadius", c.DefaultTorusOuterRadius);
  f(o, "DefaultTorusInnerRadius", c.DefaultTorusInnerRadius);
  f(o, "DefaultSubX", c.DefaultSubX);
  f(o, "DefaultSubY", c.DefaultSubY);
}

// Every stored setting except the directories, in file order.
template <class S, class F>
void VisitSettings(S& s, F&& f) {
  f("State", "Top", s.Top);
  f("State", "Left", s.Left);
  f("State", "Width", s.Width);
  f("State", "Height", s.Height);
  const char* o = "Options";
  VisitCreation(s.Creation, f);
  f(o, "DefaultLatheSegments", s.DefaultLatheSegments);
  f(o, "DefaultLatheDegrees", s.DefaultLatheDegrees);
  f(o, "DefaultSmoothScheme", s.DefaultSmoothScheme);
  f(o, "DefaultPointSize", s.DefaultPointSize);
  f(o, "DefaultMajorGrid", s.DefaultMajorGrid);
  f(o, "DefaultSnappingMethod", s.DefaultSnappingMethod);
  f(o, "DefaultSnapContext", s.DefaultSnapContext);
  f(o, "DefaultdrawMode", s.DefaultDrawMode);
  f(o, "DefaultMoveRelative", s.DefaultMoveRelative);
  f(o, "DefaultSplitEdge", s.DefaultSplitEdge);
  f(o, "DefaultDooSabinRounding", s.DefaultDooSabinRounding);
  f(o, "DefaultWeldDistance", s.DefaultWeldDistance);
  f(o, "DefaultDoTargetWeld", s.DefaultDoTargetWeld);
  f(o, "DefaultExtractRemoveOriginalPolygons", s.DefaultExtractRemoveOriginalPolygons);
  f(o, "DefaultHollowDepth", s.DefaultHollowDepth);
  f(o, "DefaultHollowPercentage", s.DefaultHollowPercentage);
  f(o, "DefaultMagnetRange", s.DefaultMagnetRange);
  f(o, "DefaultMagnetType", s.DefaultMagnetType);
  f(o, "gridSize", s.GridSize);
  f(o, "defaultUVScale", s.DefaultUVScale);
  f(o, "defaultCTRLIncrements", s.DefaultCTRLIncrements);
  f(o, "zoomspeed", s.ZoomSpeed);
  f(o, "DefaultNumberOfFrames", s.DefaultNumberOfFrames);
  f(o, "defaultSkeletonAnimationFPS", s.DefaultSkeletonAnimationFPS);
  f(o, "DefaultAssignUnassign", s.DefaultAssignUnassign);
  f(o, "DefaultSelectAssignedGeometry", s.DefaultSelectAssignedGeometry);
  f(o, "DefaultAutoConnectVertices", s.DefaultAutoConnectVertices);
  f(o, "defaultNoiseToolUsePerlin", s.DefaultNoiseToolUsePerlin);
  f(o, "defaultNoiseToolSeed", s.DefaultNoiseToolSeed);
  f(o, "defaultNoiseToolMinimum", s.DefaultNoiseToolMinimum);
  f(o, "defaultNoiseToolMaximum", s.DefaultNoiseToolMaximum);
  f(o, "defaultNoiseToolPersistence", s.DefaultNoiseToolPersistence);
  f(o, "defaultNoiseToolFrequency", s.DefaultNoiseToolFrequency);
  f(o, "defaultNoiseToolOctaves", s.DefaultNoiseToolOctaves);
  f(o, "DefaultMaterialList", s.DefaultMaterialList);

  f(o, "cameraFOV", s.Camera.FOV);
  f(o, "cameraNearClippingPlane", s.Camera.NearClippingPlane);
  f(o, "cameraFarClippingPlane", s.Camera.FarClippingPlane);
  f(o, "controlsUseWSAD", s.Control.UseWSAD);
  f(o, "togglegrid", s.Render.ToggleGrid);
  f(o, "toggleGizmo", s.Render.ToggleGizmo);
  f(o, "toggleGrid3DView", s.Render.ToggleGrid3DView);
  f(o, "toggleaxis", s.Render.ToggleAxis);
  f(o, "toggleAABB", s.Render.ToggleAABB);
  f(o, "toggledrawcenter", s.Render.ToggleDrawCenter);
  f(o, "toggleDrawPolygonCenter", s.Render.ToggleDrawPolygonCenter);
  f(o, "toggleShowLights", s.Render.ToggleShowLights);
  f(o, "toggleShowSkeletons", s.Render.ToggleShowSkeletons);
  f(o, "toggleculling", s.Render.ToggleCulling);
  f(o, "lightingType", s.Render.LightingType);
  f(o, "gizmoSize", s.Render.GizmoSize);
  f(o, "loopAnimation", s.Animation.LoopAnimation);
  f(o, "toggleSnap", s.ToggleSnap);
  f(o, "togglestatusbar", s.ToggleStatusBar);
  f(o, "togglemouse", s.ToggleMouse);
  f(o, "toggleExtrudeKeepOriginal", s.ToggleExtrudeKeepOriginal);
  f(o, "toggleExtrudeFlipOriginal", s.ToggleExtrudeFlipOriginal);
  f(o, "toggleExtrudeByRegion", s.ToggleExtrudeByRegion);
  f(o, "toggleExtrudeDoubleSided", s.ToggleExtrudeDoubleSided);
  f(o, "toggleSelection", s.ToggleSelection);
  f(o, "toggleLoadLast", s.ToggleLoadLast);
  f(o, "toggleCopyToBak", s.ToggleCopyToBak);

  const char* l = "Lightmaps";
  f(l, "toggleLightmapUseAmbientColor", s.LightmapUseAmbientColor);
  f(l, "toggleLightmapGenerateShadows", s.LightmapGenerateShadows);
  f(l, "toggleLightmapUseNonSelectedObjects", s.LightmapUseNonSelectedObjects);
  f(l, "lightmapNrBlurFilterPasses", s.LightmapNrBlurFilterPasses);
  f(l, "lightmapCreaseAngle", s.LightmapCreaseAngle);
  f(l, "lightmapSize", s.LightmapSize);
  f(l, "lightmapMinTextureSize", s.LightmapMinTextureSize);
  f(l, "lightmapMaxTextureSize", s.LightmapMaxTextureSize);
  f(l, "lightmapFileFormat", s.LightmapFileFormat);
  f(l, "lightmapCompressionQuality", s.LightmapCompressionQuality);

  const char* sc = "Screenshots";
  f(sc, "width", s.Screenshots.Width);
  f(sc, "height", s.Screenshots.Height);
  f(sc, "maintainAspectRatio", s.Screenshots.MaintainAspectRatio);
  f(sc, "watermarkColor", s.Screenshots.WatermarkColor);
  f(sc, "watermarkOpacity", s.Screenshots.WatermarkOpacity);
  f(sc, "compressionQuality", s.Screenshots.CompressionQuality);
  f(sc, "toggleSupersampling", s.Screenshots.ToggleSupersampling);

  const char* e = "Environment";
  f(e, "fogMode", s.FogMode);
  f(e, "fogDensity", s.FogDensity);
  f(e, "fogStart", s.FogStart);
  f(e, "fogEnd", s.FogEnd);
  f(e, "fogColor", s.FogColor);
  f(e, "toggleShowFog", s.ToggleShowFog);
  f(e, "toggleShowSkybox", s.ToggleShowSkybox);
  f(e, "skyboxFront", s.SkyboxFront);
  f(e, "skyboxBack", s.SkyboxBack);
  f(e, "skyboxLeft", s.SkyboxLeft);
  f(e, "skyboxRight", s.SkyboxRight);
  f(e, "skyboxUp", s.SkyboxUp);
  f(e, "skyboxDown", s.SkyboxDown);

  // Six panels, each with six keys made of a prefix and the panel's entry in SettingsPanelNames,
  // which must therefore hold at least six names.
  for (int p = 0; p < 6; ++p) {
    const std::string name = SettingsPanelNames[p];
    f(o, "top" + name, s.Panels[p].Top);
    f(o, "left" + name, s.Panels[p].Left);
    f(o, "height" + name, s.Panels[p].Height);
    f(o, "width" + name, s.Panels[p].Width);
    f(o, "toggle" + name, s.Panels[p].Visible);
    f(o, "dock" + name, s.Panels[p].Dock);
  }

  // Keys RecentFile1 to RecentFile5 map to RecentFiles[0] to RecentFiles[4].
  for (int i = 0; i < 5; ++i) f("Files", "RecentFile" + std::to_string(i + 1), s.RecentFiles[i]);

  f("MaterialPreview", "materialPreviewLUTIndex", s.MaterialPreviewLUTIndex);
  f("MaterialPreview", "toggleMaterialPreviewShowSpecular", s.MaterialPreviewShowSpecular);

  f("CSG", "CSGMinAmountPolygons", s.CSG.MinAmountPolygons);
  f("CSG", "CSGKeepOperator", s.CSG.KeepOperator);
  f("CSG", "CSGAutoOptimize", s.CSG.AutoOptimize);

  // Each of the 21 colours gives three keys, its name plus "R", "G" or "B", for 63 keys in all.
  for (int c = 0; c < 21; ++c) {
    const std::string name = SettingsColorNames[c];
    f("Colors", name + "R", s.Colors[c].R);
    f("Colors", name + "G", s.Colors[c].G);
    f("Colors", name + "B", s.Colors[c].B);
  }
  f("Colors", "transparencyGrid1", s.TransparencyGrid1);
  f("Colors", "transparencyGrid2", s.TransparencyGrid2);
}

// Returns pointers to the nine directory fields in DirKeys order. With a const S they are pointers
// to const, which Write relies on.
template <class S>
auto DirFields(S& s) {
  return std::array{&s.DocumentationDir, &s.SceneFilesDir,   &s.XFilesDir,      &s.AllPrefabFilesDir,
                    &s.CurrentPrefabFilesDir, &s.TextureFilesDir, &s.PictureFilesDir, &s.PluginFilesDir,
                    &s.RaytracingFilesDir};
}

}  // namespace

// --- TSettings -----------------------------------------------------------------

std::string DefaultSettingsDir(const std::filesystem::path& programDir, std::string_view key) {
  // Default folder names beside the program, parallel to DirKeys; both prefab keys default to the
  // same folder. A key not in DirKeys gets the program directory itself.
  static constexpr const char* Names[9] = {"Help",     "Scenes/",   "X Files/", "Prefabs/",    "Prefabs/",
                                           "Textures/", "Pictures/", "Plugins/", "Raytracing/"};
  for (int i = 0; i < 9; ++i)
    if (SameName(key, DirKeys[i])) return (programDir / Names[i]).string();
  return programDir.string();
}

// Only the directories are set here, each to its default under programDir; every other setting
// keeps its member default.
TSettings::TSettings(std::filesystem::path programDir) : ProgramDir(std::move(programDir)) {
  const auto fields = DirFields(*this);
  for (int i = 0; i < 9; ++i) *fields[i] = DefaultSettingsDir(ProgramDir, DirKeys[i]);
}

void TSettings::Read(const TIniFile& ini) {
  // Parsing into a new object built from the same program directory means a key missing from the
  // file gives its setting the default, not the current value. The current settings change only
  // through the move at the end.
  TSettings fresh(ProgramDir);
  VisitSettings(fresh, TReader{ini});
  // The creation state that is not stored stays as it was.
  fresh.Creation = std::move(Creation);
  // VisitSettings has already read the creation keys into fresh.Creation, and the old creation
  // state was then moved over them. ReadCreationSettings now reads the stored keys into it again,
  // with defaults for missing ones, and keeps the fields that are not stored.
  ReadCreationSettings(ini, fresh.Creation);
  const auto fields = DirFields(fresh);
  for (int i = 0; i < 9; ++i) {
    if (i == 4) continue;  // currentPrefabFiles: its default is allPrefabFiles, read below
    std::string value = ini.ReadString("Dirs", DirKeys[i], *fields[i]);
    std::error_code error;
    // The error_code form of is_directory reports failures as false instead of throwing. A stored
    // path that is not a directory is kept in UnusableDirs only when the key is actually in the
    // file, and the field then falls back to its default.
    if (!std::filesystem::is_directory(value, error)) {
      if (ini.HasKey("Dirs", DirKeys[i])) fresh.UnusableDirs[i] = value;
      value = *fields[i];
    }
    *fields[i] = value;
  }
  // currentPrefabFiles is not checked as a directory. Its fallback is the allPrefabFiles directory
  // already resolved above, not the constructor default.
  fresh.CurrentPrefabFilesDir = ini.ReadString("Dirs", DirKeys[4], fresh.AllPrefabFilesDir);
  // A stored split-edge count below 2, such as 0 or 1, is raised to 2.
  fresh.DefaultSplitEdge = std::max(fresh.DefaultSplitEdge, 2);
  *this = std::move(fresh);
}

void TSettings::Write(TIniFile& ini) const {
  const auto fields = DirFields(*this);
  // State first, then the directories, then the rest in file order.
  ini.WriteInteger("State", "Top", Top);
  ini.WriteInteger("State", "Left", Left);
  ini.WriteInteger("State", "Width", Width);
  ini.WriteInteger("State", "Height", Height);
  for (int i = 0; i < 9; ++i) {
    // A directory that was unusable when read and is still at its default is written back as the
    // stored path rather than the default, so the user's setting survives a session in which it
    // was not a directory. Once the field has been changed, the new value is written instead.
    const bool unchangedFallback = UnusableDirs[i] && *fields[i] == DefaultSettingsDir(ProgramDir, DirKeys[i]);
    ini.WriteString("Dirs", DirKeys[i], unchangedFallback ? *UnusableDirs[i] : *fields[i]);
  }
  VisitSettings(*this, TWriter{ini});
}

void ReadCreationSettings(const TIniFile& ini, TCreationSettings& settings) {
  // Missing keys take the defaults, not the previous values; the fields that
  // are not stored keep theirs.
  TCreationSettings stored;
  // Reads into a default-constructed TCreationSettings, so missing keys take their defaults rather
  // than the values already in settings. The three fields copied across next are the ones
  // VisitCreation does not list.
  VisitCreation(stored, TReader{ini});
  stored.SphereType = settings.SphereType;
  stored.CurrentPrefabFile = std::move(settings.CurrentPrefabFile);
  stored.LastTextFont = std::move(settings.LastTextFont);
  settings = std::move(stored);
}

void WriteCreationSettings(TIniFile& ini, const TCreationSettings& settings) { VisitCreation(settings, TWriter{ini}); }

TSettingsStore::TSettingsStore(std::filesystem::path fileName) : FFileName(std::move(fileName)) {}

// A file that does not exist, or whose existence cannot be checked, leaves an empty TIniFile and
// returns false. An existing file that cannot be read or parsed throws from TIniFile::Load.
bool TSettingsStore::Load() {
  std::error_code error;
  FExisted = std::filesystem::exists(FFileName, error);
  FIni = FExisted ? TIniFile::Load(FFileName) : TIniFile();
  return FExisted;
}

// Missing parent folders are created first, and any error from that step is ignored here. After
// the save, the store treats the file as existing.
void TSettingsStore::Save() {
  std::error_code error;
  if (FFileName.has_parent_path()) std::filesystem::create_directories(FFileName.parent_path(), error);
  FIni.Save(FFileName);
  FExisted = true;
}

// The file beside the program is chosen when it exists and is writable, or when it does not exist
// and the program folder is writable. Otherwise the file goes in a "brixa" folder under
// XDG_CONFIG_HOME, or under HOME/.config when that variable is unset or empty. With neither
// variable set, the path beside the program is returned anyway.
std::filesystem::path DefaultSettingsFile(const std::filesystem::path& programDir) {
  const std::filesystem::path beside = programDir / "Brixa.ini";
  std::error_code error;
  const bool exists = std::filesystem::exists(beside, error);
  if (::access((exists ? beside : programDir).c_str(), W_OK) == 0) return beside;
  std::filesystem::path config;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg != '\0')
    config = xdg;
  else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    config = std::filesystem::path(home) / ".config";
  else
    return beside;
  return config / "brixa" / "Brixa.ini";
}

// Returns false and leaves settings untouched when the file does not exist; otherwise settings is
// replaced as TSettings::Read describes.
bool LoadSettings(const std::filesystem::path& fileName, TSettings& settings) {
  TSettingsStore store(fileName);
  if (!store.Load()) return false;
  settings.Read(store.Ini());
  return true;
}

// The existing file is loaded first, so keys that no setting binds are kept, along with the order
// of the existing sections and keys. Only the bound values are overwritten.
void SaveSettings(const std::filesystem::path& fileName, const TSettings& settings) {
  TSettingsStore store(fileName);
  store.Load();
  settings.Write(store.Ini());
  store.Save();
}

}  // namespace brixa
