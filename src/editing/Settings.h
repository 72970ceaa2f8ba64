#pragma once
// The user settings file Brixa.ini: an INI text (sections in square brackets,
// "key=value" lines) beside the program file.
//
// TIniFile holds the parsed text. Section and key names compare
// case-insensitively; the order of sections and keys and every key nobody asks
// for are kept, so windows that own other sections of the same file keep
// theirs when the main window writes its own. Numbers are read and written
// locale-free: integers in decimal, booleans as "1"/"0" (any non-zero integer
// reads as true), floats in the shortest form that reads back to the same value.
//
// TSettings is every setting the main window keeps in the file, initialised to
// its default. LoadSettings reads it when the file exists; SaveSettings
// creates the file when it does not. Every window writes its keys into one
// TSettingsStore, which is saved once.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editing/CreationSettings.h"

namespace brixa {

class TIniFile {
 public:
  TIniFile() = default;
  // Parses text; fileName only names the source in errors. A line that is not
  // blank, not a comment (";" or "#"), not "[name]" and not "key=value" raises
  // EBrixaError naming the file and the line number.
  static TIniFile Parse(std::string_view text, const std::string& fileName = "Brixa.ini");
  // Reads and parses a file; raises EBrixaError when it cannot be read.
  static TIniFile Load(const std::filesystem::path& fileName);
  // The text: "[Section]" lines, "key=value" lines, a blank line between sections.
  std::string ToText() const;
  // Writes the text to a temporary file beside fileName and renames it over
  // fileName; on failure raises EBrixaError and fileName keeps its old contents.
  void Save(const std::filesystem::path& fileName) const;

  bool HasKey(std::string_view section, std::string_view key) const;
  // Raw value, nothing when the key is missing.
  std::optional<std::string> Value(std::string_view section, std::string_view key) const;

  std::string ReadString(std::string_view section, std::string_view key, const std::string& fallback) const;
  // Missing keys and values that do not parse completely yield the fallback.
  int ReadInteger(std::string_view section, std::string_view key, int fallback) const;
  bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;
  float ReadFloat(std::string_view section, std::string_view key, float fallback) const;

  // Sets a key, replacing an existing one (which keeps its place and its
  // spelling) or appending it to the section (created at the end if needed).
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int value);
  void WriteBool(std::string_view section, std::string_view key, bool value);
  void WriteFloat(std::string_view section, std::string_view key, float value);

 private:
  struct TEntry {
    std::string Key, Value;
  };
  struct TSection {
    std::string Name;
    std::vector<TEntry> Entries;
  };
  const TEntry* Find(std::string_view section, std::string_view key) const;
  std::vector<TSection> Sections;
};

// Floating-point colour components 0..1.
struct TSettingsColor {
  float R = 0, G = 0, B = 0;
  bool operator==(const TSettingsColor&) const = default;
};

// A docked panel's floating position and size, visibility and dock site
// ("pcLeft", "pcRight" or "panDockBottom").
struct TPanelSettings {
  int Top = 0, Left = 0, Height = 0, Width = 0;
  bool Visible = true;
  std::string Dock;
  bool operator==(const TPanelSettings&) const = default;
};

struct TCameraOptions {
  float FOV = 60.0f;                 // "cameraFOV"
  float NearClippingPlane = 10.0f;   // "cameraNearClippingPlane"
  float FarClippingPlane = 30000.0f; // "cameraFarClippingPlane"
  bool operator==(const TCameraOptions&) const = default;
};

struct TControlOptions {
  bool UseWSAD = false;  // "controlsUseWSAD"
  // Keyboard navigation keys (virtual key codes): W, A, S, D or the arrow keys.
  int LeftKey() const { return UseWSAD ? 65 : 37; }
  int RightKey() const { return UseWSAD ? 68 : 39; }
  int ForwardKey() const { return UseWSAD ? 87 : 38; }
  int BackKey() const { return UseWSAD ? 83 : 40; }
  bool operator==(const TControlOptions&) const = default;
};

struct TRenderOptions {
  bool ToggleGrid = true, ToggleGizmo = true, ToggleGrid3DView = true, ToggleAxis = true, ToggleAABB = true;
  bool ToggleDrawCenter = false, ToggleDrawPolygonCenter = false, ToggleShowLights = true;
  bool ToggleShowSkeletons = true, ToggleCulling = true;
  int LightingType = 1;
  int GizmoSize = 100;
  bool operator==(const TRenderOptions&) const = default;
};

struct TAnimationOptions {
  bool LoopAnimation = false;  // "loopAnimation"
  bool operator==(const TAnimationOptions&) const = default;
};

struct TScreenshotOptions {
  int Width = -1, Height = -1;
  bool MaintainAspectRatio = true;
  int WatermarkColor = 0xFFFFFF;
  int WatermarkOpacity = 70;
  int CompressionQuality = 75;
  bool ToggleSupersampling = true;
  bool operator==(const TScreenshotOptions&) const = default;
};

struct TCSGOptions {
  int MinAmountPolygons = 0;  // "CSGMinAmountPolygons"
  bool KeepOperator = false;  // "CSGKeepOperator"
  bool AutoOptimize = false;  // "CSGAutoOptimize"
  bool operator==(const TCSGOptions&) const = default;
};

// Index of each docked panel in TSettings::Panels, and its key suffix.
enum TSettingsPanel : int { spCreateEdit, spSceneInspector, spMaterialPicker, spAnimation, spObjectInspector, spRaytracing };
inline constexpr const char* SettingsPanelNames[6] = {"CreateEdit",  "SceneInspector",  "MaterialPicker",
                                                      "Animation",   "ObjectInspector", "Raytracing"};

// Index of each display colour in TSettings::Colors, and its key prefix.
inline constexpr const char* SettingsColorNames[21] = {
    "viewportback",     "majorgrid",      "minorgrid",         "freezedobject",  "object",
    "joint",            "selectedjoint",  "bone",              "selectedskeleton", "selectedchilds",
    "assignedprimitive", "assignedvertex", "light",            "selectedobject", "selectedpolygon",
    "edgeedit",         "edgeselected",   "vertexedit",        "vertexselected", "objectcenter",
    "polygoncenter"};

struct TSettings {
  // Directory the "Dirs" defaults are relative to (not stored).
  std::filesystem::path ProgramDir;
  explicit TSettings(std::filesystem::path programDir = {});

  // [State] main window position and size.
  int Top = 0, Left = 0, Width = 800, Height = 600;

  // [Dirs]
  std::string DocumentationDir, SceneFilesDir, XFilesDir, AllPrefabFilesDir, CurrentPrefabFilesDir,
      TextureFilesDir, PictureFilesDir, PluginFilesDir, RaytracingFilesDir;

  // [Options] creation and tool defaults not held by TCreationSettings.
  TCreationSettings Creation;
  int DefaultPointSize = 3, DefaultMajorGrid = 128, DefaultSnappingMethod = 1, DefaultSnapContext = 1;
  int DefaultDrawMode = 2;
  int DefaultLatheSegments = 24, DefaultLatheDegrees = 360, DefaultSmoothScheme = 1;
  bool DefaultMoveRelative = true;
  int DefaultSplitEdge = 2;  // raised to 2 when read below 2
  int DefaultDooSabinRounding = 100;
  float DefaultWeldDistance = 40.0f;
  bool DefaultDoTargetWeld = false, DefaultExtractRemoveOriginalPolygons = false;
  int DefaultHollowDepth = 30, DefaultHollowPercentage = 90;
  int DefaultMagnetRange = 100, DefaultMagnetType = 0;
  int GridSize = 8;
  float DefaultUVScale = 1.0f, DefaultCTRLIncrements = 0.3f;
  int ZoomSpeed = 25;
  int DefaultNumberOfFrames = 30, DefaultSkeletonAnimationFPS = 30;
  bool DefaultAssignUnassign = true, DefaultSelectAssignedGeometry = true, DefaultAutoConnectVertices = true;
  bool DefaultNoiseToolUsePerlin = true;
  int DefaultNoiseToolSeed = 123;
  float DefaultNoiseToolMinimum = -20.0f, DefaultNoiseToolMaximum = 30.0f;
  float DefaultNoiseToolPersistence = 0.25f, DefaultNoiseToolFrequency = 1.0f;
  int DefaultNoiseToolOctaves = 1;
  std::string DefaultMaterialList = "default.bml";

  // [Options] view and behaviour switches.
  TCameraOptions Camera;
  TControlOptions Control;
  TRenderOptions Render;
  TAnimationOptions Animation;
  bool ToggleSnap = true, ToggleStatusBar = true, ToggleMouse = false;
  bool ToggleExtrudeKeepOriginal = false, ToggleExtrudeFlipOriginal = false, ToggleExtrudeByRegion = true;
  bool ToggleExtrudeDoubleSided = false, ToggleSelection = false, ToggleLoadLast = false, ToggleCopyToBak = true;
  TPanelSettings Panels[6] = {{0, 0, 750, 218, true, "pcRight"},      {0, 0, 250, 200, true, "pcLeft"},
                              {0, 0, 400, 200, true, "pcRight"},      {0, 0, 25, 200, true, "panDockBottom"},
                              {0, 0, 250, 200, true, "pcRight"},      {0, 0, 250, 200, true, "pcRight"}};

  // [Lightmaps]
  bool LightmapUseAmbientColor = true, LightmapGenerateShadows = true, LightmapUseNonSelectedObjects = true;
  int LightmapNrBlurFilterPasses = 0, LightmapCreaseAngle = 71, LightmapSize = 512;
  int LightmapMinTextureSize = 8, LightmapMaxTextureSize = 128;
  std::string LightmapFileFormat = "bmp";
  int LightmapCompressionQuality = 75;

  // [Screenshots]
  TScreenshotOptions Screenshots;

  // [Environment]
  int FogMode = 1;
  float FogDensity = 0.001f, FogStart = 0.0f, FogEnd = 3000.0f;
  int FogColor = 0xCCCCCC;
  bool ToggleShowFog = false, ToggleShowSkybox = false;
  std::string SkyboxFront, SkyboxBack, SkyboxLeft, SkyboxRight, SkyboxUp, SkyboxDown;

  // [Files] most recent first.
  std::string RecentFiles[5];

  // [MaterialPreview]
  int MaterialPreviewLUTIndex = 1;
  bool MaterialPreviewShowSpecular = true;

  // [CSG]
  TCSGOptions CSG;

  // [Colors] in the order of SettingsColorNames.
  TSettingsColor Colors[21] = {{0.8f, 0.8f, 0.8f},   {0.7f, 0.7f, 0.0f},  {0.7f, 0.7f, 0.7f}, {0.56f, 0.66f, 0.98f},
                               {0.5f, 0.5f, 0.5f},   {0.5f, 0.5f, 0.5f},  {1.0f, 0.0f, 0.0f}, {0.68f, 0.6f, 0.6f},
                               {0.65f, 0.5f, 0.5f},  {0.65f, 0.3f, 0.1f}, {0.1f, 0.1f, 0.9f}, {0.45f, 0.45f, 1.0f},
                               {0.5f, 0.5f, 0.5f},   {1.0f, 0.0f, 0.0f},  {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f},
                               {0.5f, 1.0f, 0.5f},   {1.0f, 1.0f, 1.0f},  {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f},
                               {1.0f, 1.0f, 1.0f}};
  int TransparencyGrid1 = 0xFFFFFF, TransparencyGrid2 = 0xBBBBBB;

  // Reads every key from ini; missing or unparsable values take the default,
  // directories that do not exist take theirs.
  void Read(const TIniFile& ini);
  // Writes every key into ini, keeping the other sections and keys there.
  void Write(TIniFile& ini) const;

 private:
  // Directory values read from the file that named no existing directory.
  // The setting uses its default for this run; the file keeps the value as
  // it was (a drive that is not mounted today is still there tomorrow),
  // unless the setting was changed in the meantime.
  std::optional<std::string> UnusableDirs[9];
};

// The one copy of Brixa.ini that every window reads its keys from and writes
// its keys into; it is written to disk once, atomically.
class TSettingsStore {
 public:
  explicit TSettingsStore(std::filesystem::path fileName);
  const std::filesystem::path& FileName() const { return FFileName; }
  // Reads the file when it exists (raising EBrixaError naming the file and
  // line for a malformed one); returns whether it existed.
  bool Load();
  // Whether the file existed when the store was loaded.
  bool Existed() const { return FExisted; }
  TIniFile& Ini() { return FIni; }
  const TIniFile& Ini() const { return FIni; }
  // Writes the whole store through a temporary file renamed over the target,
  // creating the file (and its directory) when it did not exist.
  void Save();

 private:
  std::filesystem::path FFileName;
  TIniFile FIni;
  bool FExisted = false;
};

// Where the editor keeps its settings: Brixa.ini beside the program when that
// directory (or the file there) is writable, otherwise
// $XDG_CONFIG_HOME/brixa/Brixa.ini (~/.config/brixa/Brixa.ini).
std::filesystem::path DefaultSettingsFile(const std::filesystem::path& programDir);

// The default of a "Dirs" key: programDir followed by the directory name
// ("Scenes/", ...; "Help" for "documentation").
std::string DefaultSettingsDir(const std::filesystem::path& programDir, std::string_view key);

// The creation defaults of section "Options" into/from a TCreationSettings
// (only its stored fields).
void ReadCreationSettings(const TIniFile& ini, TCreationSettings& settings);
void WriteCreationSettings(TIniFile& ini, const TCreationSettings& settings);

// Reads fileName into settings when it exists; false (settings untouched) when
// it does not. Raises EBrixaError for a malformed file.
bool LoadSettings(const std::filesystem::path& fileName, TSettings& settings);
// Writes settings into fileName, keeping its other sections and keys; creates
// the file when it does not exist yet.
void SaveSettings(const std::filesystem::path& fileName, const TSettings& settings);

}  // namespace brixa
