/*
 * Draws the editor's perspective view with the fixed-function GL pipeline. DrawScene runs the
 * passes in a fixed order (fog, grid, wireframe, lights, solid, paths, textured, vertex points,
 * skeletons, selection, rubber band, gizmo), and each later pass draws over the earlier ones. The
 * passes share a TCaches block of client-side arrays and path segments. Each cache is keyed by a
 * signature of the scene's objects or selection, by its Revision, or by the render queue's build
 * count, and is rebuilt only when its key changes. The textured pass takes its polygons from the
 * TRenderQueue: it draws opaque material groups from vertex arrays, then blended polygons farthest
 * first. It uses several texture units when the frame offers enough, and one pass per layer
 * otherwise. Every pass assumes a current context with the camera's matrices loaded, and several
 * passes leave GL state changed for the ones after.
 */
#include "render/SceneRenderer.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>

#include "editing/EdgeSelector.h"
#include "editing/PolygonSelector.h"
#include "editing/PrimitiveSelector.h"
#include "editing/Selector.h"
#include "editing/ToolFactory.h"
#include "editing/VertexSelector.h"
#include "formats/Materials.h"
#include "formats/Textures.h"
#include "geometry/Lights.h"
#include "geometry/Paths.h"
#include "geometry/Primitives.h"
#include "geometry/Scene.h"
#include "skeleton/Joint.h"
#include "skeleton/Skeleton.h"

#ifndef GL_COMBINE_ARB
// Defined only when the GL header lacks it, so that SetupTextureUnit can select the combine
// environment mode.
#define GL_COMBINE_ARB 0x8570
#endif

namespace brixa {

// --- free functions --------------------------------------------------------------

const char* RenderModeCaption(int mode) {
  switch (mode) {
    case rmWireframe: return "3D View - Wireframe";
    case rmSolid: return "3D View - Solid";
    case rmTextured: return "3D View - Textured";
    case rmLightmapped: return "3D View - Lightmapped";
    default: return "3D View";
  }
}

// Gives the gizmo a scale that keeps its size on screen. The point goes through the model-view,
// and then only its clip w under the projection is taken; for a usual perspective matrix, that w
// is the distance in front of the eye. Example: gizmoSize 100, w 80 and a client height of 500
// give 100 × 80 / (500 × 160) = 0.1. A height of 0 or less counts as 1.
float GizmoScale(int gizmoSize, const float modelView[16], const float projection[16], const TPoint3D& p,
                 int clientHeight) {
  // Column-major: element (row r, column c) is m[c * 4 + r].
  double eye[4];
  const double in[4] = {p.x, p.y, p.z, 1};
  for (int r = 0; r < 4; ++r) {
    eye[r] = 0;
    for (int c = 0; c < 4; ++c) eye[r] += modelView[c * 4 + r] * in[c];
  }
  double w = 0;
  for (int c = 0; c < 4; ++c) w += projection[c * 4 + 3] * eye[c];
  const int height = clientHeight > 0 ? clientHeight : 1;
  return static_cast<float>(gizmoSize * w / (height * 160.0));
}

// Emits one path vertex in a projection: 0 keeps x and y, 1 keeps x and z, 2 keeps z and y (all in
// 2D), and 3 keeps the full 3D point. Any other value emits no vertex at all.
void PathVertex(const TVector3f& point, int projection) {
  switch (projection) {
    case 0: glVertex2f(point.x, point.y); break;
    case 1: glVertex2f(point.x, point.z); break;
    case 2: glVertex2f(point.z, point.y); break;
    case 3: glVertex3f(point.x, point.y, point.z); break;
    default: break;
  }
}

namespace {

// Bisects the parameter range [t0, t1] until the chord between its ends is no longer than
// tolerance (compared squared, so no root is taken) or the depth limit is reached. It then emits
// the chord as a pair of points for GL_LINES. Example: on a nearly straight stretch, with
// tolerance 5, a chord of 12 splits into two of about 6, and each of those splits again into
// chords of about 3. That emits four segments, or eight points.
void Subdivide(const TPath& path, double t0, double t1, float tolerance, int depth, std::vector<TVector3f>& out) {
  const TVector3f a = path.PointAt(t0), b = path.PointAt(t1);
  const double dx = double(b.x) - a.x, dy = double(b.y) - a.y, dz = double(b.z) - a.z;
  const double d2 = dx * dx + dy * dy + dz * dz;
  // Non-finite ends never come within tolerance: draw them as they are. The
  // depth limit bounds the work for huge but finite coordinates.
  if (!std::isfinite(d2) || d2 <= double(tolerance) * tolerance || depth >= MaxPathSubdivision) {
    out.push_back(a);
    out.push_back(b);
    return;
  }
  const double mid = (t0 + t1) / 2;
  Subdivide(path, t0, mid, tolerance, depth + 1, out);
  Subdivide(path, mid, t1, tolerance, depth + 1, out);
}

// An empty list issues no glBegin at all.
void DrawSegments(const std::vector<TVector3f>& segments, int projection) {
  if (segments.empty()) return;
  glBegin(GL_LINES);
  for (const TVector3f& p : segments) PathVertex(p, projection);
  glEnd();
}

}  // namespace

// Needs at least two control points and appends to segments without clearing them. It starts from
// the two halves at depth 1, so even a very short path is split once and yields at least two
// segments.
void SubdividePathCurve(const TPath& path, float tolerance, std::vector<TVector3f>& segments) {
  if (path.Count() < 2) return;
  Subdivide(path, 0, 0.5, tolerance, 1, segments);
  Subdivide(path, 0.5, 1, tolerance, 1, segments);
}

void DrawPathCurve(const TPath& path, float tolerance, int projection) {
  std::vector<TVector3f> segments;
  SubdividePathCurve(path, tolerance, segments);
  // Pushing every attribute keeps the disabled texturing and lighting from leaking to the caller,
  // while the caller's current colour is still used for the lines.
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_LIGHTING);
  DrawSegments(segments, projection);
  glPopAttrib();
}

// Draws one line per control point, from its position along its outgoing tangent scaled by length,
// in a light red. The attribute pop restores the caller's colour afterwards.
void DrawPathTangents(const TPath& path, int projection, float length) {
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_LIGHTING);
  glColor3f(1, 0.5f, 0.5f);
  glBegin(GL_LINES);
  for (const TPathControlPoint* point : path.ControlPoints) {
    const TVector3f& p = point->PointPosition;
    const TVector3f& t = point->Tangent2;
    PathVertex(p, projection);
    PathVertex({p.x + t.x * length, p.y + t.y * length, p.z + t.z * length}, projection);
  }
  glEnd();
  glPopAttrib();
}

void DrawPathPoints(const TPath& path, int projection, int pointSize) {
  // Saves and restores the point size itself rather than pushing attributes, so the caller's
  // colour and other state stay as they were.
  GLfloat previous = 1;
  glGetFloatv(GL_POINT_SIZE, &previous);
  glPointSize(GLfloat(pointSize));
  glBegin(GL_POINTS);
  for (const TPathControlPoint* point : path.ControlPoints) PathVertex(point->PointPosition, projection);
  glEnd();
  glPointSize(previous);
}

void DrawPathHandles(const TPath& path, int projection) {
  // Only cubic Bezier paths have handles. Each tangent is an offset from its control point, drawn
  // as a bent line from the in-handle through the point to the out-handle, with both handle tips
  // as points. The caller's colour and point size are used.
  if (path.InterpolationType != piCubicBezier) return;
  for (const TPathControlPoint* point : path.ControlPoints) {
    const TVector3f& p = point->PointPosition;
    const TVector3f in{p.x + point->Tangent1.x, p.y + point->Tangent1.y, p.z + point->Tangent1.z};
    const TVector3f out{p.x + point->Tangent2.x, p.y + point->Tangent2.y, p.z + point->Tangent2.z};
    glBegin(GL_LINE_STRIP);
    PathVertex(in, projection);
    PathVertex(p, projection);
    PathVertex(out, projection);
    glEnd();
    glBegin(GL_POINTS);
    PathVertex(in, projection);
    PathVertex(out, projection);
    glEnd();
  }
}

// Returns a path's segments at a tolerance and subdivides only on a cache miss. A revision other
// than the cached one first drops every entry, so no segments outlive the scene edit they were
// computed for. Entries are held through pointers, so a returned reference survives later
// insertions, but not the next revision change or Clear.
const std::vector<TVector3f>& TPathCurveCache::Segments(const TPath& path, float tolerance, std::uint64_t revision) {
  if (revision != FRevision) {
    FEntries.clear();
    FRevision = revision;
  }
  // A linear search keyed by the path's address and the exact tolerance value. The draw passes
  // always ask with tolerance 5, so each path gets one entry per revision.
  for (const auto& entry : FEntries)
    if (entry->Path == &path && entry->Tolerance == tolerance) return entry->Segments;
  auto entry = std::make_unique<TEntry>();
  entry->Path = &path;
  entry->Tolerance = tolerance;
  SubdividePathCurve(path, tolerance, entry->Segments);
  FEntries.push_back(std::move(entry));
  return FEntries.back()->Segments;
}

void TPathCurveCache::Clear() {
  FEntries.clear();
  // The entries are already empty, so the next Segments call recomputes whatever revision it
  // passes, this one included.
  FRevision = ~std::uint64_t(0);
}

// Places the gizmo at the centre of the selection that the edit mode works on: objects, polygons
// (face and polygon modes share one selector), edges or vertices. Without a gizmo nothing is
// touched and the result is false. An unknown mode marks the position undefined. The result is
// true only when the copied centre is defined.
bool UpdateGizmoPosition(TScene& scene, int editMode) {
  if (!scene.Gizmo) return false;
  TSelector* selector = nullptr;
  switch (editMode) {
    case emObject: selector = scene.PrimitiveSelector.get(); break;
    case emFace:
    case emPolygon: selector = scene.PolygonSelector.get(); break;
    case emEdge: selector = scene.EdgeSelector.get(); break;
    case emVertex: selector = scene.VertexSelector.get(); break;
    default: break;
  }
  TVertice& position = scene.Gizmo->GizmoPosition;
  if (!selector) {
    position.SetUndefined();
    return false;
  }
  const TVertice* centre = selector->SelectionCenter();
  position.SetXYZ(centre->X, centre->Y, centre->Z);
  return !position.IsUndefined();
}

// --- caches ----------------------------------------------------------------------------

namespace {

// Indices into TSettings::Colors (the order of SettingsColorNames).
enum TColorRole : int {
  // These values must stay in the order of the settings colour list, because SetColor and
  // RoleColor index Colors with them directly; inserting a role shifts every later one.
  crViewportBack = 0, crMajorGrid, crMinorGrid, crFreezedObject, crObject, crJoint, crSelectedJoint, crBone,
  crSelectedSkeleton, crSelectedChilds, crAssignedPrimitive, crAssignedVertex, crLight, crSelectedObject,
  crSelectedPolygon, crEdgeEdit, crEdgeSelected, crVertexEdit, crVertexSelected, crObjectCenter, crPolygonCenter
};

// A function-local static, built on first use, stands in when a frame carries no settings;
// DefaultState does the same for the editor state.
const TSettings& DefaultSettings() {
  static const TSettings settings;
  return settings;
}
const TEditorState& DefaultState() {
  static const TEditorState state;
  return state;
}
const TSettings& SettingsOf(const TRenderFrame& frame) { return frame.Settings ? *frame.Settings : DefaultSettings(); }
const TEditorState& StateOf(const TRenderFrame& frame) { return frame.State ? *frame.State : DefaultState(); }

void SetColor(const TRenderFrame& frame, int role) {
  const TSettingsColor& c = SettingsOf(frame).Colors[role];
  glColor3f(c.R, c.G, c.B);
}
TRGBColor RoleColor(const TRenderFrame& frame, int role) {
  const TSettingsColor& c = SettingsOf(frame).Colors[role];
  return {c.R, c.G, c.B};
}
// Highlights are always pure red, whatever the colour settings say.
void Highlight() { glColor3f(1, 0, 0); }

// Folds v into the running hash h. The result depends on the order of the calls, so list order is
// part of every signature built with it.
std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  return h;
}

// Changes whenever an object is added, removed, hidden, shown or changes its
// element counts: cheap (per object, not per polygon) and catches direct
// edits that did not move the scene's Revision.
std::uint64_t ObjectSignature(const TScene& scene) {
  // Seeded with Revision, so any edit that moves it also changes the key. Example: a visible
  // object of 12 polygons contributes (12 << 1) | 1 = 25 in its second mix, and hiding it gives
  // 24. Vertex positions are not part of the key, so moved vertices reach the cached arrays only
  // when Revision moves.
  std::uint64_t h = scene.Revision;
  auto add = [&h](const TPrimitiveList& list) {
    for (const TBasePrimitive* p : list) {
      h = Mix(h, reinterpret_cast<std::uintptr_t>(p));
      h = Mix(h, (std::uint64_t(p->Polygons.Count()) << 1) | (p->Visible ? 1 : 0));
      h = Mix(h, std::uint64_t(p->Vertices.Count()));
    }
  };
  add(scene.Primitives);
  if (scene.Skeletons)
    for (const TSkeleton* skeleton : *scene.Skeletons) add(skeleton->Primitives);
  return h;
}

std::uint64_t SelectionSignature(const TScene& scene) {
  // The count followed by the selected objects' addresses in selection order, so reordering the
  // selection also changes the key and rebuilds every cache keyed on it.
  std::uint64_t h = std::uint64_t(scene.SelectedPrimitives.Count());
  for (const TBasePrimitive* p : scene.SelectedPrimitives) h = Mix(h, reinterpret_cast<std::uintptr_t>(p));
  return h;
}

// Client-side vertex arrays of triangles (polygons as fans, winding kept)
// with one normal per polygon, per-corner colours and up to four texture
// coordinate layers. (Sharing equal corners through an index list was
// measured: no faster to draw under a software renderer, and several times
// slower to build.)
struct TTriangleArrays {
  // Parallel arrays: three floats per corner for positions and normals, four bytes per corner for
  // colours, and two floats per corner in every UV slot when WithUV is set.
  std::vector<float> Positions, Normals;
  std::vector<std::uint8_t> Colors;
  std::vector<float> UV[TMaterial::MaxSlots];
  // Must be set before polygons are added. The solid cache leaves it false and keeps UV empty; the
  // textured groups set it to true.
  bool WithUV = false;

  void Clear() {
    Positions.clear();
    Normals.clear();
    Colors.clear();
    for (auto& uv : UV) uv.clear();
  }
  // Gives back the spare capacity once the arrays are complete.
  void Finish() {
    Positions.shrink_to_fit();
    Normals.shrink_to_fit();
    Colors.shrink_to_fit();
    for (auto& uv : UV) uv.shrink_to_fit();
  }
  // Counts corners, not triangles: positions hold three floats per corner, which is the count
  // glDrawArrays expects.
  GLsizei Count() const { return GLsizei(Positions.size() / 3); }
  bool Empty() const { return Positions.empty(); }

  void AddCorner(const TPolygon& polygon, int corner, const float normal[3]) {
    const TVertice* v = polygon.Vertices[corner];
    Positions.insert(Positions.end(), {float(v->X), float(v->Y), float(v->Z)});
    Normals.insert(Normals.end(), {normal[0], normal[1], normal[2]});
    // Clamps each channel to 0..1 and rounds to the nearest byte: 0.5 gives 128, 1.2 gives 255 and
    // −0.1 gives 0.
    auto byte = [](float c) { return std::uint8_t(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f); };
    Colors.insert(Colors.end(), {byte(v->ColorRGBA.x), byte(v->ColorRGBA.y), byte(v->ColorRGBA.z), byte(v->ColorRGBA.w)});
    if (!WithUV) return;
    // Every slot gets a pair per corner, whatever the material uses, so all UV arrays keep step
    // with the positions and any slot can go to glTexCoordPointer. A missing layer falls back to
    // layer 0, and a missing coordinate falls back to (0, 0).
    for (int slot = 0; slot < TMaterial::MaxSlots; ++slot) {
      const TUVList* layer = polygon.UVLayers.Items(slot);
      if (!layer) layer = polygon.UVLayers.Items(0);
      const TUVCoord* uv = layer ? layer->Items(corner) : nullptr;
      UV[slot].insert(UV[slot].end(), {uv ? float(uv->U) : 0.0f, uv ? float(uv->V) : 0.0f});
    }
  }

  // Splits the polygon into a fan around corner 0, keeping its winding: n corners give n − 2
  // triangles. A pentagon adds (0,1,2), (0,2,3) and (0,3,4), nine corners in all. Polygons with
  // fewer than three corners add nothing, and every corner carries the polygon's single normal.
  void AddPolygon(TPolygon& polygon) {
    const int n = polygon.VertexCount();
    if (n < 3) return;
    const TVertice* nv = polygon.Normal();
    const float normal[3] = {float(nv->X), float(nv->Y), float(nv->Z)};
    for (int i = 1; i + 1 < n; ++i) {
      AddCorner(polygon, 0, normal);
      AddCorner(polygon, i, normal);
      AddCorner(polygon, i + 1, normal);
    }
  }

  // Binds positions, normals and colours (texture coordinates are bound per unit).
  void Bind() const {
    // Points GL at the vectors' storage, so the vectors must not grow between Bind and the draw.
    // Unbind disables only these three arrays; texture-coordinate arrays are left to the caller.
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, Positions.data());
    glNormalPointer(GL_FLOAT, 0, Normals.data());
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, Colors.data());
  }
  static void Unbind() {
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
  }
  // Draws every corner as triangles, using whatever arrays the caller has bound.
  void DrawTriangles() const { glDrawArrays(GL_TRIANGLES, 0, Count()); }
  void Draw() const {
    if (Empty()) return;
    Bind();
    DrawTriangles();
    Unbind();
  }
};

// Line segments as pairs of positions.
struct TLineArrays {
  std::vector<float> Positions;
  void Clear() { Positions.clear(); }
  void AddEdges(const TBasePrimitive& object) {
    for (const TEdge* e : object.Edges) {
      // Edges missing an end are skipped; each kept edge adds two positions.
      if (!e->V1 || !e->V2) continue;
      Positions.insert(Positions.end(), {float(e->V1->X), float(e->V1->Y), float(e->V1->Z), float(e->V2->X),
                                         float(e->V2->Y), float(e->V2->Z)});
    }
  }
  void Draw() const {
    if (Positions.empty()) return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, Positions.data());
    glDrawArrays(GL_LINES, 0, GLsizei(Positions.size() / 3));
    glDisableClientState(GL_VERTEX_ARRAY);
  }
};

// A run of consecutive solid polygons that share one material, with arrays that include texture
// coordinates.
struct TMaterialGroup {
  TMaterial* Material = nullptr;
  TTriangleArrays Arrays;
};

// Marks a cache as not built yet, so the first draw of each cache always builds it.
constexpr std::uint64_t NoKey = ~std::uint64_t(0);

bool IsSelected(const TScene& scene, const TBasePrimitive* p) { return scene.SelectedPrimitives.Contains(p); }

// The slots of a material drawn in a mode: occupied, blend not "ignore", the
// lightmap slot only when lightmapped.
std::vector<int> DrawnSlots(const TMaterial* material, bool lightmapped) {
  // Slots come back in ascending order, and a null material gives none.
  std::vector<int> slots;
  if (!material) return slots;
  for (int slot = 0; slot < material->SlotCount(); ++slot) {
    if (slot == TMaterial::LightmapSlot && !lightmapped) continue;
    const TTextureLayer* layer = material->GetLayer(slot);
    if (!layer || layer->Blend == TTextureLayer::BlendIgnore) continue;
    slots.push_back(slot);
  }
  return slots;
}

// Maps a layer's blend kind to the framebuffer blend used when the layer is drawn as its own pass
// or on unit 0. Unknown kinds replace what is behind.
void SetBlendFunc(int blend) {
  switch (blend) {
    case TTextureLayer::BlendReplace: glBlendFunc(GL_ONE, GL_ZERO); break;
    case TTextureLayer::BlendAdd: glBlendFunc(GL_SRC_ALPHA, GL_ONE); break;
    case TTextureLayer::BlendModulate: glBlendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA); break;
    case TTextureLayer::BlendAlphaBlend: glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); break;
    case TTextureLayer::BlendNormalMap: glBlendFunc(GL_SRC_COLOR, GL_SRC_COLOR); break;
    default: glBlendFunc(GL_ONE, GL_ZERO); break;
  }
}

// The texture of a layer on the card, uploading it first; 0 when it has none
// or the upload fails (the layer is then drawn without texture).
GLuint LayerTexture(const TTextureLayer* layer) {
  if (!layer || !layer->Texture) return 0;
  // A throw from Upload counts the same as a failed upload.
  try {
    return layer->Texture->Upload() ? layer->Texture->GLName : 0;
  } catch (...) {
    return 0;
  }
}

// Name 0 turns 2D texturing off instead of binding the default texture, so untextured draws show
// plain colours.
void BindTexture(GLuint name) {
  if (name) {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, name);
  } else {
    glDisable(GL_TEXTURE_2D);
  }
}

// Each call site wraps a single polygon, so this only picks the primitive type: three corners are
// GL_TRIANGLES, four are GL_QUADS, and any other count is GL_POLYGON.
GLenum PrimitiveFor(int corners) { return corners == 3 ? GL_TRIANGLES : corners == 4 ? GL_QUADS : GL_POLYGON; }

void CornerColor(const TVertice* v) { glColor4f(v->ColorRGBA.x, v->ColorRGBA.y, v->ColorRGBA.z, v->ColorRGBA.w); }

void PolygonNormal(TPolygon* polygon) {
  const TVertice* n = polygon->Normal();
  glNormal3d(n->X, n->Y, n->Z);
}

// A polygon as its own begin/end block with its normal, corner colours and the
// texture coordinates of one layer (none when uvs is null).
void TexturedPolygon(TPolygon* polygon, const TUVList* uvs) {
  const int n = polygon->VertexCount();
  glBegin(PrimitiveFor(n));
  PolygonNormal(polygon);
  for (int i = 0; i < n; ++i) {
    const TVertice* v = polygon->Vertices[i];
    CornerColor(v);
    const TUVCoord* uv = uvs ? uvs->Items(i) : nullptr;
    // A corner without a coordinate keeps GL's current texture coordinate, which is the one from
    // the previous corner or an earlier draw.
    if (uv) glTexCoord2f(float(uv->U), float(uv->V));
    glVertex3d(v->X, v->Y, v->Z);
  }
  glEnd();
}

// A polygon as its own begin/end block with its normal and corner positions.
void PlainPolygon(TPolygon* polygon, GLenum mode = GL_POLYGON) {
  glBegin(mode);
  PolygonNormal(polygon);
  for (const TVertice* v : polygon->Vertices) glVertex3d(v->X, v->Y, v->Z);
  glEnd();
}

// A skeleton marker mesh, lit, with per-corner normals where computed.
void MarkerMesh(TBasePrimitive& mesh) {
  for (TPolygon* polygon : mesh.Polygons) {
    const int n = polygon->VertexCount();
    glBegin(PrimitiveFor(n));
    // Per-corner normals are used only when there is exactly one per corner; otherwise the face
    // normal goes to every corner. The skeleton pass turns on GL_NORMALIZE around these draws.
    const bool corners = polygon->CornerNormals.Count() == n;
    const TVertice* normal = polygon->Normal();
    for (int i = 0; i < n; ++i) {
      const TVertice* cn = corners ? polygon->CornerNormals[i] : normal;
      glNormal3d(cn->X, cn->Y, cn->Z);
      const TVertice* v = polygon->Vertices[i];
      glVertex3d(v->X, v->Y, v->Z);
    }
    glEnd();
  }
}

void DrawJointMesh(TJoint* joint, const TRGBColor& color) {
  // The flag is cleared on drawing, so a mesh is drawn once until it is marked again, and the
  // first caller in a pass fixes its colour. DrawSkeletons relies on this to colour selected
  // joints before whole trees.
  if (!joint->NeedsRedraw) return;
  joint->NeedsRedraw = false;
  glColor3d(color.r, color.g, color.b);
  MarkerMesh(*joint);
}

void DrawBoneMesh(TBone* bone, const TRGBColor& color) {
  if (!bone->NeedsRedraw) return;
  bone->NeedsRedraw = false;
  glColor3d(color.r, color.g, color.b);
  MarkerMesh(*bone);
}

// Children's subtrees first, then the bone to each child, the joint last.
void DrawJointTree(TJoint* joint, const TRGBColor& jointColor, const TRGBColor& boneColor) {
  // Bone i belongs to child i, and a missing bone is skipped.
  for (int i = 0; i < joint->ChildJoints.Count(); ++i) {
    DrawJointTree(joint->ChildJoints[i], jointColor, boneColor);
    if (TBone* bone = joint->Bones.Items(i)) DrawBoneMesh(bone, boneColor);
  }
  DrawJointMesh(joint, jointColor);
}

void EdgeLines(const TBasePrimitive& object) {
  glBegin(GL_LINES);
  for (const TEdge* e : object.Edges) {
    glVertex3d(e->V1->X, e->V1->Y, e->V1->Z);
    glVertex3d(e->V2->X, e->V2->Y, e->V2->Z);
  }
  glEnd();
}

const GLubyte* StipplePattern() {
  // 32 rows of 32 bits at 4 bytes each, filled on the first call and then shared by every stippled
  // pass.
  static GLubyte pattern[128];
  static bool filled = false;
  if (!filled) {
    // Rows alternate 0xAAAAAAAA and 0x55555555: a checkerboard.
    for (int row = 0; row < 32; ++row)
      for (int b = 0; b < 4; ++b) pattern[row * 4 + b] = (row % 2 == 0) ? 0xAA : 0x55;
    filled = true;
  }
  return pattern;
}

}  // namespace

// The cached draw data of one scene. SetScene replaces the whole block, so nothing here outlives
// the scene it was built from.
struct TSceneRenderer::TCaches {
  // Solid mode: every visible mesh and skeleton-attached object.
  TTriangleArrays Solid;
  std::uint64_t SolidKey = NoKey;
  // Counts solid rebuilds and is read through SolidBuildCount.
  std::uint64_t SolidBuilds = 0;
  // Wireframe: edges of visible, unselected meshes.
  TLineArrays Wire;
  std::uint64_t WireKey = NoKey;
  // Outlines of the selected objects (meshes only).
  TLineArrays Outline;
  std::uint64_t OutlineKey = NoKey;
  // Textured: the queue's solid polygons by material.
  std::vector<TMaterialGroup> Groups;
  // The queue BuildCount the groups were made from. QueueSignature is the object signature that
  // last invalidated the queue.
  std::uint64_t GroupsBuild = NoKey;
  std::uint64_t QueueSignature = NoKey;
  TPathCurveCache Paths;
};

// --- TSceneRenderer ------------------------------------------------------------------

TSceneRenderer::TSceneRenderer() : FCaches(std::make_unique<TCaches>()) {}

TSceneRenderer::~TSceneRenderer() = default;

// Switching scene drops every cache and lets the queue clear itself, since the cached groups and
// path entries hold pointers to the old scene's objects.
void TSceneRenderer::SetScene(TScene* scene) {
  FScene = scene;
  FQueue.SetScene(scene);
  FCaches = std::make_unique<TCaches>();
}

TRenderQueue& TSceneRenderer::Queue() { return FQueue; }

void TSceneRenderer::SetTextureContext(TTextureContext* context) { FTextureContext = context; }

std::uint64_t TSceneRenderer::SolidBuildCount() const { return FCaches->SolidBuilds; }

// Loads one texture per face in front, back, left, right, up, down order, the order of
// DrawSkybox's corner table. Each old face is released first, so a face whose name is empty or
// whose file fails to load stays empty. Clamp to edge keeps a face's border from sampling its
// opposite edge.
void TSceneRenderer::LoadSkybox(const TSettings& settings) {
  const std::string* names[6] = {&settings.SkyboxFront, &settings.SkyboxBack, &settings.SkyboxLeft,
                                 &settings.SkyboxRight, &settings.SkyboxUp,   &settings.SkyboxDown};
  for (int i = 0; i < 6; ++i) {
    FSkybox[i].reset();
    if (names[i]->empty()) continue;
    try {
      auto texture = TTexture::CreateFromFile(*names[i], FTextureContext);
      texture->Mipmaps = false;
      texture->LinearFiltering = true;
      texture->WrapMode = TTexture::WrapClampToEdge;
      FSkybox[i] = std::move(texture);
    } catch (...) {
      // An unreadable image gives no face.
    }
  }
}

void TSceneRenderer::DrawSkybox(const TRenderFrame& frame) {
  const float n = frame.NearPlane;
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  GLfloat m[16];
  glGetFloatv(GL_PROJECTION_MATRIX, m);
  // Far plane at 30000 whatever the camera's far distance.
  m[10] = -(n + 30000.0f) / (30000.0f - n);
  m[14] = -(60000.0f * n) / (30000.0f - n);
  glLoadMatrixf(m);
  glMatrixMode(GL_MODELVIEW);
  // With depth writes off, the box leaves no depth behind, so anything drawn after it covers it.
  glDepthMask(GL_FALSE);
  glDisable(GL_FOG);
  glEnable(GL_TEXTURE_2D);
  glColor3f(1, 1, 1);
  glDisable(GL_LIGHTING);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  static const float corners[6][4][3] = {
      {{1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}},  // front
      {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},      // back
      {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}},  // left
      {{1, -1, 1}, {1, -1, -1}, {1, 1, -1}, {1, 1, 1}},      // right
      {{1, 1, -1}, {-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}},      // up
      {{1, -1, 1}, {-1, -1, 1}, {-1, -1, -1}, {1, -1, -1}},  // down
  };
  static const float uv[4][2] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
  for (int face = 0; face < 6; ++face) {
    TTexture* texture = FSkybox[face].get();
    // A face whose upload fails is released, so it is not retried every frame.
    if (!texture) continue;
    bool uploaded = false;
    try {
      uploaded = texture->Upload();
    } catch (...) {
      uploaded = false;
    }
    if (!uploaded) {
      FSkybox[face].reset();
      continue;
    }
    // With multitexture, unit 0 replaces the colour with the texture; without it, the white colour
    // leaves the texture untinted.
    SetupTextureUnit(frame, 0, texture->GLName, TTextureLayer::BlendReplace);
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; ++i) {
      glTexCoord2f(uv[i][0], uv[i][1]);
      // A cube of half size 12800 around the origin of the current model-view.
      glVertex3f(corners[face][i][0] * 12800, corners[face][i][1] * 12800, corners[face][i][2] * 12800);
    }
    glEnd();
  }
  // Only the depth mask and the projection are restored; lighting, fog, polygon mode and texturing
  // stay as they were set here.
  glDepthMask(GL_TRUE);
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
}

void TSceneRenderer::DrawScene(const TRenderFrame& frame) {
  // A frame naming another scene switches to it, which drops every cache; a frame without a scene
  // keeps the last one.
  if (frame.Scene && frame.Scene != FScene) SetScene(frame.Scene);
  if (!FScene) return;
  const TSettings& settings = SettingsOf(frame);
  const TEditorState& state = StateOf(frame);
  const TRenderOptions& options = settings.Render;
  ApplyFog(frame);
  if (options.ToggleGrid && options.ToggleGrid3DView) DrawGrid(frame);
  if (frame.RenderMode == rmWireframe) DrawWireframe(frame);
  if (options.ToggleShowLights) DrawLights(frame);
  if (frame.RenderMode == rmSolid) DrawSolid(frame);
  DrawPaths(frame);
  if (frame.RenderMode == rmTextured || frame.RenderMode == rmLightmapped) DrawTextured(frame);
  if (state.EditMode == emVertex) DrawVertexPoints(frame);
  if (options.ToggleShowSkeletons) DrawSkeletons(frame);
  DrawSelection(frame);
  if (frame.RubberBand) DrawRubberBand(frame);
  // The gizmo is drawn only while the move or magnet command is active.
  if (options.ToggleGizmo && (state.ActiveCommand == tcMove || state.ActiveCommand == tcMagnet)) DrawGizmo(frame);
}

// Light 0 is a positional light (w = 1) at the camera, with no ambient and a diffuse of the given
// colour. GL transforms the position by the model-view current at this call, so the camera's
// matrix must be loaded.
void TSceneRenderer::SetCameraLight(const TRenderFrame& frame, const TRGBColor& color) {
  glEnable(GL_LIGHTING);
  const GLfloat ambient[4] = {0, 0, 0, 1};
  const GLfloat diffuse[4] = {float(color.r), float(color.g), float(color.b), 1};
  const GLfloat position[4] = {float(frame.CameraPosition.x), float(frame.CameraPosition.y),
                               float(frame.CameraPosition.z), 1};
  glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
  glLightfv(GL_LIGHT0, GL_POSITION, position);
  glEnable(GL_LIGHT0);
}

void TSceneRenderer::SetHeadLight() {
  glEnable(GL_LIGHTING);
  const GLfloat ambient[4] = {0.1f, 0.1f, 0.1f, 1};
  const GLfloat diffuse[4] = {1, 1, 1, 1};
  glLightfv(GL_LIGHT1, GL_AMBIENT, ambient);
  glLightfv(GL_LIGHT1, GL_DIFFUSE, diffuse);
  // (0, 0, 1, 0) in eye space is the inverse model-view of that direction in
  // world space: set it with the identity as model-view.
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  const GLfloat direction[4] = {0, 0, 1, 0};
  glLightfv(GL_LIGHT1, GL_POSITION, direction);
  glPopMatrix();
  glEnable(GL_LIGHT1);
}

// Configures the unit to combine its texture (argument 0) with the result of the unit before it
// (argument 1) in the layer's way. The unit is selected for both texture state and coordinate
// arrays and stays selected after return. Example: BlendAlphaBlend interpolates between this
// texture and the previous result by the texture's alpha, and BlendAdd adds colours while
// multiplying alphas. Without ActiveTexture, only the bind happens, on whichever unit is current.
void TSceneRenderer::SetupTextureUnit(const TRenderFrame& frame, int unit, std::uint32_t textureName, int blend) {
  const TGLMultitexture& mt = frame.Multitexture;
  if (mt.ActiveTexture) {
    mt.ActiveTexture(GL_TEXTURE0 + unsigned(unit));
    if (mt.ClientActiveTexture) mt.ClientActiveTexture(GL_TEXTURE0 + unsigned(unit));
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PREVIOUS);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_PREVIOUS);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
    switch (blend) {
      case TTextureLayer::BlendReplace:
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
        break;
      case TTextureLayer::BlendAdd:
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_ADD);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
        break;
      case TTextureLayer::BlendModulate:
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
        break;
      case TTextureLayer::BlendAlphaBlend:
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_INTERPOLATE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_RGB, GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, GL_SRC_ALPHA);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
        break;
      default:
        // Normal maps keep the default combine functions.
        break;
    }
  }
  glBindTexture(GL_TEXTURE_2D, textureName);
}

void TSceneRenderer::ApplyFog(const TRenderFrame& frame) {
  const TSettings& s = SettingsOf(frame);
  if (!s.ToggleShowFog) {
    glDisable(GL_FOG);
    return;
  }
  glEnable(GL_FOG);
  // Mode 0 is linear fog between FogStart and FogEnd, 2 is squared exponential, and every other
  // value is plain exponential; the last two use FogDensity.
  switch (s.FogMode) {
    case 0:
      glFogi(GL_FOG_MODE, GL_LINEAR);
      glFogf(GL_FOG_START, s.FogStart);
      glFogf(GL_FOG_END, s.FogEnd);
      break;
    case 2:
      glFogi(GL_FOG_MODE, GL_EXP2);
      glFogf(GL_FOG_DENSITY, s.FogDensity);
      break;
    default:
      glFogi(GL_FOG_MODE, GL_EXP);
      glFogf(GL_FOG_DENSITY, s.FogDensity);
      break;
  }
  // FogColor holds red in its low byte: 0x00FF8000 gives (0, 0.502, 1).
  const std::uint32_t c = std::uint32_t(s.FogColor);
  const GLfloat color[4] = {(c & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, ((c >> 16) & 0xFF) / 255.0f, 1};
  glFogfv(GL_FOG_COLOR, color);
}

void TSceneRenderer::DrawGrid(const TRenderFrame& frame) {
  // A step of 0 would never end the loop.
  const int step = std::max(1, SettingsOf(frame).GridSize);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_LIGHTING);
  glEnable(GL_DEPTH_TEST);
  SetColor(frame, crMinorGrid);
  glBegin(GL_LINES);
  // Lines every step units from 0 out to 2048, in all four directions, on the y = 0 plane.
  // Example: step 64 gives d = 0, 64, ..., 2048, that is 33 values of four lines each, and d = 0
  // draws the centre lines twice.
  for (int d = 0; d <= 2048; d += step) {
    const float f = float(d);
    glVertex3f(f, 0, -2048);
    glVertex3f(f, 0, 2048);
    glVertex3f(-f, 0, -2048);
    glVertex3f(-f, 0, 2048);
    glVertex3f(-2048, 0, f);
    glVertex3f(2048, 0, f);
    glVertex3f(-2048, 0, -f);
    glVertex3f(2048, 0, -f);
  }
  glEnd();
  // The axis lines along z and along x are drawn without depth test, so the grid never hides them.
  // Texturing and depth test are left on for later passes.
  glDisable(GL_DEPTH_TEST);
  glBegin(GL_LINES);
  glColor3f(0.4f, 0.4f, 0.7f);
  glVertex3f(0, 0, -2048);
  glVertex3f(0, 0, 2048);
  glColor3f(0.7f, 0.4f, 0.4f);
  glVertex3f(-2048, 0, 0);
  glVertex3f(2048, 0, 0);
  glEnd();
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_DEPTH_TEST);
}

void TSceneRenderer::DrawWireframe(const TRenderFrame& frame) {
  if (!FScene) return;
  // Rebuilt when the objects or the selection change, since selected meshes are left out here and
  // are outlined by DrawSelection instead.
  const std::uint64_t key = Mix(ObjectSignature(*FScene), SelectionSignature(*FScene));
  if (key != FCaches->WireKey) {
    FCaches->Wire.Clear();
    for (TBasePrimitive* p : FScene->Primitives)
      if (dynamic_cast<TPrimitive*>(p) && p->Visible && !IsSelected(*FScene, p)) FCaches->Wire.AddEdges(*p);
    FCaches->WireKey = key;
  }
  // With depth test off, every edge shows through the meshes in front of it. Lighting and
  // texturing stay disabled for later passes.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_LIGHTING);
  SetColor(frame, crObject);
  FCaches->Wire.Draw();
}

void TSceneRenderer::DrawLights(const TRenderFrame& frame) {
  if (!FScene) return;
  // Only light objects are drawn here, filled and lit by the camera light in the light colour.
  // With colour material off, the white glColor does not change the material. The fill offset
  // pushes faces back, so lines at the same depth drawn later still show.
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1, 2);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_TEXTURE_2D);
  SetCameraLight(frame, RoleColor(frame, crLight));
  glDisable(GL_COLOR_MATERIAL);
  glColor3f(1, 1, 1);
  for (TBasePrimitive* p : FScene->Primitives) {
    if (!p->Visible || !dynamic_cast<TLight*>(p)) continue;
    for (TPolygon* polygon : p->Polygons) PlainPolygon(polygon);
  }
}

void TSceneRenderer::DrawSolid(const TRenderFrame& frame) {
  if (!FScene) return;
  // Keyed only by the object signature, because the selection does not change solid drawing.
  // Visible objects attached to skeletons are included too.
  const std::uint64_t key = ObjectSignature(*FScene);
  if (key != FCaches->SolidKey) {
    TTriangleArrays& a = FCaches->Solid;
    a.Clear();
    for (TBasePrimitive* p : FScene->Primitives)
      if (p->Visible && dynamic_cast<TPrimitive*>(p))
        for (TPolygon* polygon : p->Polygons) a.AddPolygon(*polygon);
    if (FScene->Skeletons)
      for (TSkeleton* skeleton : *FScene->Skeletons)
        for (TBasePrimitive* p : skeleton->Primitives)
          if (p->Visible)
            for (TPolygon* polygon : p->Polygons) a.AddPolygon(*polygon);
    a.Finish();
    FCaches->SolidKey = key;
    ++FCaches->SolidBuilds;
  }
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_TEXTURE_2D);
  // Vertex colours become the ambient and diffuse material through colour material, lit by a white
  // camera light.
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  glEnable(GL_COLOR_MATERIAL);
  SetCameraLight(frame, {1, 1, 1});
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1, 2);
  FCaches->Solid.Draw();
}

// Draws all visible scene paths as 3D curves at tolerance 5 in the object colour, from the path
// cache keyed by Revision. The attribute pop restores texturing and lighting afterwards.
void TSceneRenderer::DrawPaths(const TRenderFrame& frame) {
  if (!FScene) return;
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_LIGHTING);
  SetColor(frame, crObject);
  // The scene's visible paths of this moment, in every mode.
  for (TBasePrimitive* p : FScene->Primitives) {
    auto* path = dynamic_cast<TPath*>(p);
    if (!path || !path->Visible) continue;
    DrawSegments(FCaches->Paths.Segments(*path, 5, FScene->Revision), 3);
  }
  glPopAttrib();
}

void TSceneRenderer::DrawTextured(const TRenderFrame& frame) {
  if (!FScene) return;
  const TSettings& settings = SettingsOf(frame);
  const bool lightmapped = frame.RenderMode == rmLightmapped;
  // The most texture layers any material draws in this mode, not counting the lightmap unless the
  // mode is lightmapped. Multitexture is used only when that many units exist. Example: materials
  // with 2 and 3 layers need 3 units, so with 2 units every material goes through the multi-pass
  // path.
  int maxLayers = 0;
  if (FScene->Materials)
    for (const TMaterial* m : *FScene->Materials) {
      int layers = m->LayerCount();
      if (!lightmapped && m->HasLightmap()) --layers;
      maxLayers = std::max(maxLayers, layers);
    }
  glEnable(GL_DEPTH_TEST);
  if (!lightmapped) {
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    if (settings.Render.LightingType == 1)
      SetCameraLight(frame, {1, 1, 1});
    else
      glDisable(GL_LIGHTING);
  } else {
    glDisable(GL_LIGHTING);
  }
  glEnable(GL_BLEND);
  const TGLMultitexture& mt = frame.Multitexture;
  const bool multitexture = mt.Available() && frame.TextureUnits >= maxLayers;
  // In the multi-pass path each layer redraws the same triangles, which must pass the depth test
  // at equal depth.
  if (!multitexture) glDepthFunc(GL_LEQUAL);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1, 2);
  glColor4f(1, 1, 1, 1);
  glDepthMask(GL_TRUE);

  // Objects hidden, shown, added or removed without a tool run leave the
  // Revision alone; the per-object signature catches those too.
  const std::uint64_t signature = ObjectSignature(*FScene);
  if (signature != FCaches->QueueSignature) {
    FQueue.Invalidate();
    FCaches->QueueSignature = signature;
  }
  // Build rebuilds only when the queue is invalidated or Revision has moved. The blended entries
  // are re-sorted every frame because the camera may have moved.
  FQueue.Build();
  FQueue.SortTransparent(frame.CameraPosition);

  // Solid polygons come from vertex arrays grouped by material, rebuilt with the queue.
  if (FCaches->GroupsBuild != FQueue.BuildCount) {
    // The queue grouped its solid list by material, so opening a group whenever the material
    // changes gives one group per material.
    FCaches->Groups.clear();
    for (TPolygon* polygon : FQueue.SolidList) {
      if (FCaches->Groups.empty() || FCaches->Groups.back().Material != polygon->Material) {
        FCaches->Groups.emplace_back();
        FCaches->Groups.back().Material = polygon->Material;
        // Groups carry texture coordinates for every slot, because which slots they need is
        // decided only at draw time.
        FCaches->Groups.back().Arrays.WithUV = true;
      }
      FCaches->Groups.back().Arrays.AddPolygon(*polygon);
    }
    for (TMaterialGroup& group : FCaches->Groups) group.Arrays.Finish();
    FCaches->GroupsBuild = FQueue.BuildCount;
  }

  // Unit state of the multitexture path: units in use and their slots.
  auto disableUnitsFrom = [&](int from) {
    // Turns off texturing and coordinate arrays on units from `from` up to the last one used,
    // leaving that last unit selected; callers select unit 0 again afterwards.
    for (int u = from; u < FActiveUnits; ++u) {
      mt.ActiveTexture(GL_TEXTURE0 + unsigned(u));
      mt.ClientActiveTexture(GL_TEXTURE0 + unsigned(u));
      glDisable(GL_TEXTURE_2D);
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
  };
  // Sets up the units for a material; returns the slots drawn, one per unit.
  auto setupMaterial = [&](const TMaterial* material) {
    std::vector<int> slots = DrawnSlots(material, lightmapped);
    std::vector<int> used;
    for (int slot : slots) {
      const TTextureLayer* layer = material->GetLayer(slot);
      const GLuint name = LayerTexture(layer);
      if (!name) continue;
      // Unit numbers count only the layers that got a texture. Example: with slots {0, 1, 2},
      // where slot 1 has no texture, unit 0 takes slot 0 and unit 1 takes slot 2, and the result
      // is {0, 2}.
      const int u = int(used.size());
      // Unit 0 modulates its texture with the lit or vertex colour, and the first layer's blend
      // decides how the result meets the framebuffer. Later units combine on the card in their own
      // layer's way.
      if (u == 0) {
        SetBlendFunc(layer->Blend);
        SetupTextureUnit(frame, 0, name, TTextureLayer::BlendModulate);
      } else {
        SetupTextureUnit(frame, u, name, layer->Blend);
      }
      used.push_back(slot);
    }
    // A material without a textured layer draws with its colours only, replacing whatever is
    // behind.
    if (used.empty()) {
      glBlendFunc(GL_ONE, GL_ZERO);
      mt.ActiveTexture(GL_TEXTURE0);
      glDisable(GL_TEXTURE_2D);
    }
    // Unit 0 has been set up above in both cases, so disabling starts at unit 1 at the lowest.
    // Example: going from 3 active units to 1 disables units 1 and 2. FActiveUnits then records
    // this material's units for the next call.
    const int count = std::max<int>(1, int(used.size()));
    if (count < FActiveUnits) disableUnitsFrom(count);
    FActiveUnits = int(used.size());
    mt.ActiveTexture(GL_TEXTURE0);
    mt.ClientActiveTexture(GL_TEXTURE0);
    return used;
  };

  // Solid sequence.
  for (const TMaterialGroup& group : FCaches->Groups) {
    const TTriangleArrays& a = group.Arrays;
    if (a.Empty()) continue;
    // Positions, normals and colours are bound once per group and shared by all its passes.
    a.Bind();
    if (multitexture) {
      const std::vector<int> slots = setupMaterial(group.Material);
      // Unit u reads the coordinates of slot slots[u].
      for (std::size_t u = 0; u < slots.size(); ++u) {
        mt.ClientActiveTexture(GL_TEXTURE0 + unsigned(u));
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, a.UV[slots[u]].data());
      }
      a.DrawTriangles();
      for (std::size_t u = 0; u < slots.size(); ++u) {
        mt.ClientActiveTexture(GL_TEXTURE0 + unsigned(u));
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
      }
      mt.ClientActiveTexture(GL_TEXTURE0);
    } else {
      // One draw per textured layer, each with its own blend, stacking on the same triangles at
      // equal depth under GL_LEQUAL. A group without a textured layer is drawn once, untextured.
      const std::vector<int> slots = DrawnSlots(group.Material, lightmapped);
      bool drawn = false;
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      for (int slot : slots) {
        const TTextureLayer* layer = group.Material->GetLayer(slot);
        const GLuint name = LayerTexture(layer);
        if (!name) continue;
        BindTexture(name);
        SetBlendFunc(layer->Blend);
        glTexCoordPointer(2, GL_FLOAT, 0, a.UV[slot].data());
        a.DrawTriangles();
        drawn = true;
      }
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
      if (!drawn) {
        BindTexture(0);
        glBlendFunc(GL_ONE, GL_ZERO);
        a.DrawTriangles();
      }
    }
    TTriangleArrays::Unbind();
  }

  // Transparent sequence: farthest first, one block per polygon, without depth writes.
  const bool culling = settings.Render.ToggleCulling;
  // The multitexture setup is redone only when consecutive polygons differ in material. Because
  // blended polygons are ordered by distance, their materials can alternate and pay a setup each
  // time.
  const TMaterial* lastMaterial = nullptr;
  bool haveLast = false;
  std::vector<int> unitsOfLast;
  auto drawPolygon = [&](TPolygon* polygon) {
    if (multitexture) {
      if (!haveLast || polygon->Material != lastMaterial) {
        unitsOfLast = setupMaterial(polygon->Material);
        lastMaterial = polygon->Material;
        haveLast = true;
      }
      const int n = polygon->VertexCount();
      glBegin(PrimitiveFor(n));
      PolygonNormal(polygon);
      for (int i = 0; i < n; ++i) {
        const TVertice* v = polygon->Vertices[i];
        CornerColor(v);
        for (std::size_t u = 0; u < unitsOfLast.size(); ++u) {
          // A missing layer or coordinate leaves that unit's current texture coordinate in place.
          const TUVList* layer = polygon->UVLayers.Items(unitsOfLast[u]);
          const TUVCoord* uv = layer ? layer->Items(i) : nullptr;
          if (uv) mt.MultiTexCoord2f(GL_TEXTURE0 + unsigned(u), float(uv->U), float(uv->V));
        }
        glVertex3d(v->X, v->Y, v->Z);
      }
      glEnd();
    } else {
      // The same per-layer passes as the solid groups, with one begin/end block per layer, each
      // blended over the one before.
      const std::vector<int> slots = DrawnSlots(polygon->Material, lightmapped);
      bool drawn = false;
      for (int slot : slots) {
        const TTextureLayer* layer = polygon->Material->GetLayer(slot);
        const GLuint name = LayerTexture(layer);
        if (!name) continue;
        BindTexture(name);
        SetBlendFunc(layer->Blend);
        TexturedPolygon(polygon, polygon->UVLayers.Items(slot));
        drawn = true;
      }
      if (!drawn) {
        BindTexture(0);
        glBlendFunc(GL_ONE, GL_ZERO);
        TexturedPolygon(polygon, nullptr);
      }
    }
  };
  if (FQueue.TransparentCount() > 0) {
    // Blended polygons are depth-tested but write no depth, so those farther back are not lost
    // behind ones already drawn.
    glDepthMask(GL_FALSE);
    if (culling) {
      for (const TTransparentEntry& entry : FQueue.TransparentList) drawPolygon(entry.Polygon);
    } else {
      // Back faces first, then front faces.
      glEnable(GL_CULL_FACE);
      // When culling is not requested, every blended polygon is drawn twice: first as seen from
      // behind, then as seen from the front. A closed blended object thus shows its far side under
      // its near side.
      glCullFace(GL_FRONT);
      for (const TTransparentEntry& entry : FQueue.TransparentList) drawPolygon(entry.Polygon);
      glCullFace(GL_BACK);
      for (const TTransparentEntry& entry : FQueue.TransparentList) drawPolygon(entry.Polygon);
      glDisable(GL_CULL_FACE);
    }
  }
  glDepthMask(GL_TRUE);
  if (multitexture) {
    // Units past the first would texture the overlays drawn after this pass.
    disableUnitsFrom(1);
    // Units 1 and up are now off, so at most unit 0 counts as active when the next setup starts.
    FActiveUnits = std::min(FActiveUnits, 1);
    mt.ActiveTexture(GL_TEXTURE0);
    mt.ClientActiveTexture(GL_TEXTURE0);
  }
  // Leaves the usual alpha blend function, blending off and depth function GL_LESS for the passes
  // after.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_BLEND);
  glDepthFunc(GL_LESS);
}

// Shows the selected objects' vertices in vertex edit mode: every vertex of each mesh, and the
// tangents and control points of paths; lights are left out. The point size comes from the
// settings and stays set afterwards.
void TSceneRenderer::DrawVertexPoints(const TRenderFrame& frame) {
  if (!FScene) return;
  const TSettings& settings = SettingsOf(frame);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_LIGHTING);
  glDisable(GL_CULL_FACE);
  glPointSize(GLfloat(settings.DefaultPointSize));
  glEnable(GL_DEPTH_TEST);
  SetColor(frame, crVertexEdit);
  glEnable(GL_POLYGON_OFFSET_POINT);
  glPolygonOffset(-1, -2);
  glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
  for (TBasePrimitive* p : FScene->SelectedPrimitives) {
    if (dynamic_cast<TLight*>(p)) continue;
    if (auto* path = dynamic_cast<TPath*>(p)) {
      DrawPathTangents(*path, 3, 50);
      DrawPathPoints(*path, 3, settings.DefaultPointSize);
      continue;
    }
    // The corners of every polygon as points: the mesh keeps no vertex
    // outside a polygon, so its vertex list is that set, each point once.
    glBegin(GL_POINTS);
    for (const TVertice* v : p->Vertices) glVertex3d(v->X, v->Y, v->Z);
    glEnd();
  }
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glDisable(GL_POLYGON_OFFSET_POINT);
  // Culling comes back on only when the settings enable it, whatever its state was on entry.
  if (settings.Render.ToggleCulling) glEnable(GL_CULL_FACE);
}

void TSceneRenderer::DrawAssignOverlay(const TRenderFrame&) {
  // The assignment selection (joints, objects and vertices picked for
  // binding) is not kept by the scene yet; nothing to draw.
}

// Each skeleton is drawn twice. The first pass is stippled with depth test off, so parts hidden
// behind geometry show as a checkerboard; the second is solid with depth test on, over the visible
// parts. Unselected, visible skeletons come first in the joint and bone colours, then selected
// ones.
void TSceneRenderer::DrawSkeletons(const TRenderFrame& frame) {
  if (!FScene || !FScene->Skeletons) return;
  const TEditorState& state = StateOf(frame);
  const bool assigning = state.ActiveCommand == tcAssign;
  if (assigning) DrawAssignOverlay(frame);

  auto isSelected = [this](const TSkeleton* s) {
    return FScene->SelectedSkeletons && FScene->SelectedSkeletons->Contains(s);
  };
  auto drawAll = [&]() {
    // Each pass marks every mesh again and each draw clears the mark, so each pass draws every
    // joint and bone once, in the colour of its first draw.
    for (TSkeleton* skeleton : *FScene->Skeletons) skeleton->MarkForRedraw();
    for (TSkeleton* skeleton : *FScene->Skeletons) {
      if (isSelected(skeleton) || !skeleton->Visible || !skeleton->Root()) continue;
      DrawJointTree(skeleton->Root(), RoleColor(frame, crJoint), RoleColor(frame, crBone));
    }
    for (TSkeleton* skeleton : *FScene->Skeletons) {
      if (!isSelected(skeleton) || !skeleton->Visible) continue;
      if (!assigning) {
        // The draw order sets the colours: selected joints first, then their children's subtrees,
        // then the whole tree in the skeleton colour, which reaches only what is still marked. In
        // assign mode the joint highlights are skipped.
        for (TJoint* joint : skeleton->SelectedJoints) DrawJointMesh(joint, RoleColor(frame, crSelectedJoint));
        for (TJoint* joint : skeleton->SelectedJoints)
          for (TJoint* child : joint->ChildJoints)
            DrawJointTree(child, RoleColor(frame, crSelectedChilds), RoleColor(frame, crSelectedChilds));
      }
      if (skeleton->Root()) {
        const TRGBColor c = RoleColor(frame, crSelectedSkeleton);
        DrawJointTree(skeleton->Root(), c, c);
      }
      if (assigning) {
        glDisable(GL_LIGHTING);
        glPointSize(GLfloat(SettingsOf(frame).DefaultPointSize));
        glBegin(GL_POINTS);
        for (TBasePrimitive* p : skeleton->Primitives)
          for (const TVertice* v : p->Vertices) {
            // Vertices of attached objects without a joint (JointID −1) use the edit colour, and
            // assigned ones use the assigned colour.
            SetColor(frame, v->JointID == -1 ? crVertexEdit : crAssignedVertex);
            glVertex3d(v->X, v->Y, v->Z);
          }
        glEnd();
        // Lighting was switched off for the points, so the head light turns it back on for the
        // next skeleton.
        SetHeadLight();
      }
    }
  };

  // The attribute push wraps both passes, so stipple, culling, normalize and the lights end with
  // them.
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glDisable(GL_TEXTURE_2D);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  glEnable(GL_COLOR_MATERIAL);
  glEnable(GL_NORMALIZE);
  SetHeadLight();
  glEnable(GL_CULL_FACE);
  glEnable(GL_POLYGON_STIPPLE);
  glPolygonStipple(StipplePattern());
  glDisable(GL_DEPTH_TEST);
  drawAll();
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_POLYGON_STIPPLE);
  drawAll();
  glPopAttrib();

  // Objects attached to skeletons, as edge lines.
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_LIGHTING);
  SetColor(frame, crAssignedPrimitive);
  for (TSkeleton* skeleton : *FScene->Skeletons)
    for (TBasePrimitive* p : skeleton->Primitives)
      if (p->Visible) EdgeLines(*p);
}

void TSceneRenderer::DrawSelection(const TRenderFrame& frame) {
  if (!FScene) return;
  const TSettings& settings = SettingsOf(frame);
  const TEditorState& state = StateOf(frame);
  const TRenderOptions& options = settings.Render;
  // Draws the overlays on the selected objects in line polygon mode with the fill offset off, then
  // restores fill mode at the end.
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_LIGHTING);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);

  // The outline of every selected mesh comes from one cached line array (a
  // polygon drawn in line mode shows exactly its edges).
  const std::uint64_t key = Mix(ObjectSignature(*FScene), SelectionSignature(*FScene));
  if (key != FCaches->OutlineKey) {
    FCaches->Outline.Clear();
    // Paths are left out because their curves are drawn below; lights are included only while
    // lights are shown.
    for (TBasePrimitive* p : FScene->SelectedPrimitives)
      if (p->Visible && !dynamic_cast<TPath*>(p) && (!dynamic_cast<TLight*>(p) || options.ToggleShowLights))
        FCaches->Outline.AddEdges(*p);
    FCaches->OutlineKey = key;
  }
  SetColor(frame, crSelectedObject);
  FCaches->Outline.Draw();

  const GLfloat pointSize = GLfloat(settings.DefaultPointSize);
  for (TBasePrimitive* p : FScene->SelectedPrimitives) {
    if (!p->Visible) continue;
    const bool light = dynamic_cast<TLight*>(p) != nullptr;
    if (light && !options.ToggleShowLights) continue;
    auto* path = dynamic_cast<TPath*>(p);
    if (path) {
      SetColor(frame, crSelectedObject);
      // A selected path is drawn again, curve and tangents, over everything in the selection
      // colour.
      glDisable(GL_DEPTH_TEST);
      DrawPathTangents(*path, 3, 50);
      DrawSegments(FCaches->Paths.Segments(*path, 5, FScene->Revision), 3);
      glEnable(GL_DEPTH_TEST);
    }
    if (light) continue;
    // Each edit mode first overlays its selected elements, then the highlighted ones in red,
    // without depth test so hidden ones show too.
    switch (state.EditMode) {
      case emVertex:
        glPointSize(pointSize);
        glDisable(GL_DEPTH_TEST);
        SetColor(frame, crVertexSelected);
        if (path) {
          DrawPathTangents(*path, 3, 50);
          DrawPathPoints(*path, 3, settings.DefaultPointSize);
        } else {
          glBegin(GL_POINTS);
          for (const TVertice* v : p->SelectedVertices) glVertex3d(v->X, v->Y, v->Z);
          glEnd();
        }
        Highlight();
        glBegin(GL_POINTS);
        for (const TVertice* v : p->HighlightedVertices) glVertex3d(v->X, v->Y, v->Z);
        glEnd();
        glEnable(GL_DEPTH_TEST);
        break;
      case emEdge:
        glLineWidth(2);
        glDisable(GL_DEPTH_TEST);
        SetColor(frame, crEdgeSelected);
        glBegin(GL_LINES);
        for (const TEdge* e : p->SelectedEdges) {
          glVertex3d(e->V1->X, e->V1->Y, e->V1->Z);
          glVertex3d(e->V2->X, e->V2->Y, e->V2->Z);
        }
        Highlight();
        for (const TEdge* e : p->HighlightedEdges) {
          glVertex3d(e->V1->X, e->V1->Y, e->V1->Z);
          glVertex3d(e->V2->X, e->V2->Y, e->V2->Z);
        }
        glEnd();
        glEnable(GL_DEPTH_TEST);
        glLineWidth(1);
        break;
      case emPolygon:
      case emFace:
        glLineWidth(2);
        glDisable(GL_DEPTH_TEST);
        SetColor(frame, crSelectedPolygon);
        for (TPolygon* polygon : p->SelectedPolygons) PlainPolygon(polygon, GL_LINE_LOOP);
        Highlight();
        for (TPolygon* polygon : p->HighlightedPolygons) PlainPolygon(polygon, GL_LINE_LOOP);
        glEnable(GL_DEPTH_TEST);
        glLineWidth(1);
        break;
      default:
        break;
    }
    if (options.ToggleDrawCenter) {
      const TVertice* c = p->GetCenter();
      glPointSize(pointSize);
      SetColor(frame, crObjectCenter);
      glBegin(GL_POINTS);
      glVertex3d(c->X, c->Y, c->Z);
      glEnd();
    }
    if (options.ToggleAABB) {
      glDisable(GL_DEPTH_TEST);
      glColor3f(1, 0, 0);
      const auto& corners = p->BoundingBox.Corners;
      glBegin(GL_LINES);
      // Corners are taken in groups of four, and each group's first corner is joined to the other
      // three. Example: eight corners give 0–1, 0–2, 0–3 and 4–5, 4–6, 4–7, six lines in all.
      // Trailing corners short of a full group are ignored.
      for (std::size_t g = 0; g + 3 < corners.size(); g += 4)
        for (std::size_t k = 1; k < 4; ++k) {
          glVertex3d(corners[g].x, corners[g].y, corners[g].z);
          glVertex3d(corners[g + k].x, corners[g + k].y, corners[g + k].z);
        }
      glEnd();
      glEnable(GL_DEPTH_TEST);
    }
  }
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

void TSceneRenderer::DrawRubberBand(const TRenderFrame& frame) {
  // Works in window pixels with both matrices and all attributes pushed and then restored, so the
  // 3D state is left as it was found. A size of 0 or less counts as 1.
  const int h = std::max(1, frame.Height);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  gluOrtho2D(0, std::max(1, frame.Width), 0, h);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_LIGHTING);
  glDisable(GL_FOG);
  glEnable(GL_LINE_STIPPLE);
  glLineStipple(1, 0x0F0F);
  SetColor(frame, crSelectedObject);
  // Window y runs upward; pixel centres at +0.5.
  const float x1 = frame.RubberX1 + 0.5f, x2 = frame.RubberX2 + 0.5f;
  // Rubber-band y counts from the top, while GL window y counts from the bottom. Example: height
  // 600 and RubberY1 100 give y1 = 499.5.
  const float y1 = float(h - frame.RubberY1) - 0.5f, y2 = float(h - frame.RubberY2) - 0.5f;
  glBegin(GL_LINE_LOOP);
  glVertex2f(x1, y1);
  glVertex2f(x1, y2);
  glVertex2f(x2, y2);
  glVertex2f(x2, y1);
  glEnd();
  glPopAttrib();
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
}

void TSceneRenderer::DrawGizmo(const TRenderFrame& frame) {
  if (!FScene || !FScene->Gizmo) return;
  // Nothing is drawn when the selection centre is undefined. Otherwise the gizmo is drawn twice at
  // its screen-size scale, like the skeletons: stippled through everything, then solid where it is
  // visible.
  if (!UpdateGizmoPosition(*FScene, StateOf(frame).EditMode)) return;
  TGizmo& gizmo = *FScene->Gizmo;
  const TVertice& g = gizmo.GizmoPosition;
  const float scale =
      GizmoScale(SettingsOf(frame).Render.GizmoSize, frame.ModelView, frame.Projection, {g.X, g.Y, g.Z}, frame.Height);
  auto draw = [&]() {
    glPushMatrix();
    glTranslated(g.X, g.Y, g.Z);
    glScalef(scale, scale, scale);
    for (TPolygon* polygon : gizmo.Polygons) {
      // Polygons without a first material layer are skipped. The layer's texture is bound per
      // polygon, or texturing is turned off when the layer has none.
      const TTextureLayer* layer = polygon->Material ? polygon->Material->GetLayer(0) : nullptr;
      if (!layer) continue;
      BindTexture(LayerTexture(layer));
      TexturedPolygon(polygon, polygon->UVLayers.Items(0));
    }
    glPopMatrix();
  };
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  glEnable(GL_COLOR_MATERIAL);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1, 2);
  glEnable(GL_TEXTURE_2D);
  // The scale changes normal lengths, so GL_NORMALIZE keeps the head light's shading right.
  glEnable(GL_NORMALIZE);
  SetHeadLight();
  glEnable(GL_POLYGON_STIPPLE);
  glPolygonStipple(StipplePattern());
  glDisable(GL_DEPTH_TEST);
  draw();
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_POLYGON_STIPPLE);
  draw();
  glPopAttrib();
}

}  // namespace brixa
