#pragma once
// Drawing of the perspective view: the passes of one frame (fog, ground grid,
// wireframe, lights, solid, paths, textured, vertex points, skeletons,
// selection, rubber band, gizmo) and the sky box, with fixed-function GL.
// One TSceneRenderer per perspective view; it owns that view's render queue,
// sky-box textures and the vertex arrays it derives from the scene, which are
// rebuilt only when the scene's Revision (or the selection) changes.
// Every call needs the view's GL context current.

#include <cstdint>
#include <memory>
#include <vector>

#include "editing/EditorState.h"
#include "editing/Settings.h"
#include "geometry/Types.h"
#include "render/RenderQueue.h"

namespace brixa {

class TScene;
class TPath;
class TPolygon;
class TBasePrimitive;
class TTextureContext;
class TTexture;

// Entry points of multitexturing, looked up by the window layer in the
// current context (glActiveTextureARB, glClientActiveTextureARB,
// glMultiTexCoord2fARB). Missing ones force the multi-pass path.
struct TGLMultitexture {
  void (*ActiveTexture)(unsigned) = nullptr;
  void (*ClientActiveTexture)(unsigned) = nullptr;
  void (*MultiTexCoord2f)(unsigned, float, float) = nullptr;
  bool Available() const { return ActiveTexture && ClientActiveTexture && MultiTexCoord2f; }
};

// Everything one frame of a perspective view needs besides the scene's own data.
struct TRenderFrame {
  TScene* Scene = nullptr;
  const TSettings* Settings = nullptr;
  const TEditorState* State = nullptr;
  int RenderMode = 2;                  // 0 wireframe, 1 solid, 2 textured, 3 lightmapped
  TPoint3D CameraPosition;             // eye in world units
  float ModelView[16] = {}, Projection[16] = {};  // column-major as read back from GL
  int Width = 1, Height = 1;           // client area in pixels
  int TextureUnits = 1;
  TGLMultitexture Multitexture;
  bool RubberBand = false;
  int RubberX1 = 0, RubberY1 = 0, RubberX2 = 0, RubberY2 = 0;  // window pixels, y down
  float NearPlane = 10, FarPlane = 30000, FieldOfView = 60;
};

// Drawing modes of the perspective view.
enum TRenderMode : int { rmWireframe = 0, rmSolid = 1, rmTextured = 2, rmLightmapped = 3 };

// "3D View - Wireframe", "3D View - Solid", "3D View - Textured",
// "3D View - Lightmapped"; an unknown mode gives "3D View".
const char* RenderModeCaption(int mode);

// Scale that keeps the gizmo a constant size on screen:
// gizmoSize * w / (clientHeight * 160), w the clip-space w of the position.
float GizmoScale(int gizmoSize, const float modelView[16], const float projection[16], const TPoint3D& gizmoPosition,
                 int clientHeight);

// Projections of the path helpers: 0 (x, y), 1 (x, z), 2 (z, y), 3 three-dimensional.
void PathVertex(const TVector3f& point, int projection);
// The curve as line segments no longer than tolerance (subdivision stops at a
// fixed depth, so non-finite coordinates end too).
void DrawPathCurve(const TPath& path, float tolerance, int projection);
void DrawPathTangents(const TPath& path, int projection, float length);
void DrawPathPoints(const TPath& path, int projection, int pointSize = 3);
void DrawPathHandles(const TPath& path, int projection);
// The segments DrawPathCurve draws (no GL): pairs of points, one line each.
// The ranges [0, 0.5] and [0.5, 1] are halved until the ends of a range lie
// within tolerance, at most MaxPathSubdivision times; a range whose ends are
// not finite is taken as it is.
inline constexpr int MaxPathSubdivision = 16;
void SubdividePathCurve(const TPath& path, float tolerance, std::vector<TVector3f>& segments);

// Subdivided curves kept per path until the scene's Revision changes.
class TPathCurveCache {
 public:
  const std::vector<TVector3f>& Segments(const TPath& path, float tolerance, std::uint64_t revision);
  void Clear();

 private:
  struct TEntry {
    const TPath* Path = nullptr;
    float Tolerance = 0;
    std::vector<TVector3f> Segments;
  };
  std::uint64_t FRevision = ~std::uint64_t(0);
  std::vector<std::unique_ptr<TEntry>> FEntries;
};

// Moves the scene's gizmo (GizmoPosition) to the centre of the selection of
// the edit mode: objects, polygons (polygon and face mode), edges or
// vertices; skeleton mode has none. False when there is no gizmo or the
// position is undefined.
bool UpdateGizmoPosition(TScene& scene, int editMode);

class TSceneRenderer {
 public:
  TSceneRenderer();
  ~TSceneRenderer();
  TSceneRenderer(const TSceneRenderer&) = delete;
  TSceneRenderer& operator=(const TSceneRenderer&) = delete;

  void SetScene(TScene* scene);
  TScene* Scene() const { return FScene; }
  TRenderQueue& Queue();
  // Where textures get uploaded (not owned).
  void SetTextureContext(TTextureContext* context);
  // Loads the six sky-box images of the settings (empty names and unreadable
  // files give no face).
  void LoadSkybox(const TSettings& settings);
  // Called between the camera rotation and translation.
  void DrawSkybox(const TRenderFrame& frame);
  // Every pass of the frame after the camera translation, in the frame order.
  void DrawScene(const TRenderFrame& frame);

  // The passes; each sets up the GL state it needs.
  void ApplyFog(const TRenderFrame& frame);
  void DrawGrid(const TRenderFrame& frame);
  void DrawWireframe(const TRenderFrame& frame);
  void DrawLights(const TRenderFrame& frame);
  void DrawSolid(const TRenderFrame& frame);
  void DrawPaths(const TRenderFrame& frame);
  void DrawTextured(const TRenderFrame& frame);
  void DrawVertexPoints(const TRenderFrame& frame);
  void DrawSkeletons(const TRenderFrame& frame);
  void DrawAssignOverlay(const TRenderFrame& frame);
  void DrawSelection(const TRenderFrame& frame);
  void DrawRubberBand(const TRenderFrame& frame);
  void DrawGizmo(const TRenderFrame& frame);

  // Lighting helpers: light 0 at the eye with the given diffuse colour; light
  // 1 a directional light along the view direction.
  void SetCameraLight(const TRenderFrame& frame, const TRGBColor& color);
  void SetHeadLight();
  // Binds the texture to the unit and sets the unit's combine mode for a
  // layer blend (0..5; unit 0 always modulates).
  void SetupTextureUnit(const TRenderFrame& frame, int unit, std::uint32_t textureName, int blend);

  // Texture units enabled by the last textured frame.
  int ActiveUnitCount() const { return FActiveUnits; }
  // How many times the cached solid geometry was rebuilt (for tests).
  std::uint64_t SolidBuildCount() const;

 private:
  struct TCaches;
  TScene* FScene = nullptr;
  TRenderQueue FQueue;
  TTextureContext* FTextureContext = nullptr;
  std::unique_ptr<TTexture> FSkybox[6];
  int FActiveUnits = 0;
  std::unique_ptr<TCaches> FCaches;
};

}  // namespace brixa
