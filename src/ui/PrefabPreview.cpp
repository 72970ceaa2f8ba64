/*
 * Draws a preview of one prefab with fixed-function OpenGL. LoadPreview fills the widget's own
 * object and material lists. It copies the scene's current material so that its textures live in
 * the preview's texture list, and it hands every texture to TPreviewTextureContext, which uploads
 * into whatever context is current. initializeGL decides how many texture units drawing may use.
 * paintGL sets the camera, uploads textures not yet uploaded and draws the first object one
 * textured polygon at a time, with optional black edges. Right-button drags rotate or zoom, a
 * right click without movement opens the edges menu, and the wheel zooms; each of these ends in
 * update so paintGL redraws.
 */
#include "ui/PrefabPreview.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QWheelEvent>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "formats/BPFLoader.h"
#include "formats/Materials.h"
#include "geometry/Primitives.h"
#include "geometry/Scene.h"
#include "ui/EditorContext.h"

#ifndef GL_MAX_TEXTURE_UNITS
// Fallback names for GL headers that lack them; each group is defined only when its first name is
// missing.
#define GL_MAX_TEXTURE_UNITS 0x84E2
#endif
#ifndef GL_TEXTURE0
#define GL_TEXTURE0 0x84C0
#endif
#ifndef GL_COMBINE
#define GL_COMBINE 0x8570
#define GL_COMBINE_RGB 0x8571
#define GL_COMBINE_ALPHA 0x8572
#define GL_SOURCE0_RGB 0x8580
#define GL_SOURCE1_RGB 0x8581
#define GL_SOURCE2_RGB 0x8582
#define GL_SOURCE0_ALPHA 0x8588
#define GL_SOURCE1_ALPHA 0x8589
#define GL_OPERAND0_RGB 0x8590
#define GL_OPERAND1_RGB 0x8591
#define GL_OPERAND2_RGB 0x8592
#define GL_OPERAND0_ALPHA 0x8598
#define GL_OPERAND1_ALPHA 0x8599
#define GL_PREVIOUS 0x8578
#define GL_INTERPOLATE 0x8575
#endif
#ifndef GL_BGR
#define GL_BGR 0x80E0
#define GL_BGRA 0x80E1
#endif

namespace brixa {

// Uploads the preview's textures into whatever context is current: the
// preview uploads only while its own context is current (inside paintGL, or
// made current by the preview outside a paint), and never switches contexts.
class TPreviewTextureContext : public TTextureContext {
 public:
  // Reports success only when some context is already current; it never makes one current itself,
  // so callers must have the preview's context current before any upload.
  bool MakeCurrent() override { return QOpenGLContext::currentContext() != nullptr; }

  // Creates a texture name and fills either level 0 or the whole mipmap chain from data. Pixels
  // are read as BGR or BGRA bytes: 32 bits per pixel means four channels, anything else three.
  std::uint32_t UploadData(const TTextureData& data, bool linearFiltering, bool mipmaps) override {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Rows of 24-bit data are not padded to four bytes, so unpacking must use byte alignment;
    // otherwise a 3-pixel row of 9 bytes would be read as 12.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLenum format = data.BitsPerPixel == 32 ? GL_BGRA : GL_BGR;
    const GLint components = data.BitsPerPixel == 32 ? GL_RGBA : GL_RGB;
    const GLint magnify = linearFiltering ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magnify);
    // With mipmaps the minifying filter chooses between levels, and gluBuild2DMipmaps builds every
    // level from the data.
    if (mipmaps) {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                      linearFiltering ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
      gluBuild2DMipmaps(GL_TEXTURE_2D, components, data.Width, data.Height, format, GL_UNSIGNED_BYTE, data.Data.data());
    } else {
      // Without mipmaps the minifying filter must not be a mipmap one, or the texture would be
      // incomplete; it takes the same filter as magnification.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, magnify);
      glTexImage2D(GL_TEXTURE_2D, 0, components, data.Width, data.Height, 0, format, GL_UNSIGNED_BYTE,
                   data.Data.data());
    }
    // The caller gets this name back and later passes it to SetWrapMode and DeleteTexture.
    return name;
  }

  // Binds the texture and sets the same wrap on S and T; any wrap value other than the two named
  // ones repeats.
  void SetWrapMode(std::uint32_t glName, std::uint8_t wrapMode) override {
    glBindTexture(GL_TEXTURE_2D, glName);
    const GLint mode = wrapMode == TTexture::WrapClampToEdge      ? 0x812F /* GL_CLAMP_TO_EDGE */
                       : wrapMode == TTexture::WrapMirroredRepeat ? 0x8370 /* GL_MIRRORED_REPEAT */
                                                                  : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mode);
  }

  void DeleteTexture(std::uint32_t glName) override {
    const GLuint name = glName;
    glDeleteTextures(1, &name);
  }
};

namespace {

// How one texture unit combines its texture T with the result P of the units
// before it.
void SetCombine(std::uint8_t blend) {
  // Sets the environment of the currently active texture unit, so the caller must select the unit
  // first. For alpha blend, GL_INTERPOLATE gives T * a + P * (1 - a) with a taken from the
  // texture's alpha; for example, a = 0.25 gives 0.25 T + 0.75 P.
  switch (blend) {
    case TTextureLayer::BlendReplace:
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
      break;
    case TTextureLayer::BlendAdd:  // colour T + P, alpha T * P
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
      glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_ADD);
      glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
      glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
      glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PREVIOUS);
      glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
      glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
      glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_TEXTURE);
      glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
      glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_PREVIOUS);
      glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
      break;
    case TTextureLayer::BlendAlphaBlend:  // colour T * a + P * (1 - a), alpha T * P
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
      glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_INTERPOLATE);
      glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
      glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
      glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PREVIOUS);
      glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
      glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_RGB, GL_TEXTURE);
      glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, GL_SRC_ALPHA);
      glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
      glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_TEXTURE);
      glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
      glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_PREVIOUS);
      glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
      break;
    default:  // modulate: T * P
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
      break;
  }
}

// The layers drawn: occupied slots that blend (not "ignore"), with an
// uploaded texture. Normal-map layers have no combine mode here and are left
// out of the preview.
struct TDrawnLayer {
  // Material slot of the layer, used to pick the polygon's UV list for that slot.
  int Slot;
  // Points into the polygon's material; valid only while that material is alive.
  const TTextureLayer* Layer;
};

}  // namespace

TfrmPrefab::TfrmPrefab(TEditorContext& context, QWidget* parent)
    : QOpenGLWidget(parent),
      context_(context),
      materials_(std::make_unique<TMaterialList>(true)),
      textureContext_(std::make_unique<TPreviewTextureContext>()) {
  setMinimumSize(120, 120);
}

TfrmPrefab::~TfrmPrefab() {
  // Graphics-card textures go while the preview's context still exists.
  if (isValid()) makeCurrent();
  ClearPreview();
  // Reset in the body because members are destroyed in reverse declaration order: textureContext_
  // would otherwise go before materials_, leaving the textures pointing at a deleted context.
  materials_.reset();
  // The context is released only after every texture has been deleted in it.
  if (isValid()) doneCurrent();
}

// Only the first object of the list is ever shown or drawn.
const TBasePrimitive* TfrmPrefab::PreviewObject() const { return objects_.Items(0); }

void TfrmPrefab::ClearPreview() {
  // Objects go first, since their polygons point at materials in this list.
  objects_.Clear();
  if (materials_) materials_->Clear();
}

void TfrmPrefab::LoadPreview(const std::string& path) {
  // Before the widget has a context, nothing is made current, and the clear and import run in
  // whatever context is current.
  const bool current = isValid();
  if (current) makeCurrent();  // outside a paint: textures of the last prefab are deleted in our context
  ClearPreview();

  // Without settings the texture directory is an empty path.
  const std::filesystem::path textureDir = context_.Settings ? context_.Settings->TextureFilesDir : std::string();
  // The scene's current material, with its textures re-created in the
  // preview's own texture list.
  if (context_.Scene && context_.Scene->Materials) {
    if (const TMaterial* currentMaterial = context_.Scene->Materials->CurrentMaterial()) {
      // The clone keeps the scene untouched; only the copy's texture pointers are redirected
      // below.
      std::unique_ptr<TMaterial> copy = currentMaterial->Clone();
      for (int slot = 0; slot < copy->SlotCount(); ++slot) {
        TTextureLayer* layer = copy->GetLayer(slot);
        if (!layer || !layer->Texture) continue;
        const TTexture* original = layer->Texture;
        // Cleared first so that a failed add leaves the layer without a texture instead of
        // pointing into the scene's list.
        layer->Texture = nullptr;
        try {
          // Colour textures are re-created from their colour value and file textures from their
          // file name, in the preview's own texture list.
          layer->Texture = original->IsColorTexture
                               ? materials_->Textures.AddColour(static_cast<std::uint32_t>(original->Color))
                               : materials_->Textures.AddFile(original->FileName);
        } catch (const std::exception&) {
          // A texture that cannot be read is left out of the preview.
        }
      }
      // release passes the copy to the preview's material list.
      materials_->Add(copy.release());
    }
  }
  try {
    // Any exception leaves an empty object list, which the info line then reports as an error.
    TBPFLoader::ImportPrefab(path, false, objects_, *materials_, nullptr, textureDir);
  } catch (const std::exception&) {
    objects_.Clear();
  }
  // The textures belong to the preview's context from now on.
  for (TTexture* texture : materials_->Textures) texture->Context = textureContext_.get();
  for (TTexture* texture : materials_->Lightmaps) texture->Context = textureContext_.get();

  const TBasePrimitive* object = objects_.Items(0);
  // Counts come from the first object only.
  info_ =
      object ? QStringLiteral("Polygons: %1   Vertices: %2").arg(object->Polygons.Count()).arg(object->Vertices.Count())
             : QStringLiteral("Error loading prefab.");
  if (current) doneCurrent();
  // The signal carries the same text that InfoText returns.
  emit InfoChanged(info_);
  update();
}

void TfrmPrefab::SetShowEdges(bool on) {
  showEdges_ = on;
  update();
}

// Distances are negative, since the camera is moved along -Z, and a larger value is closer.
// Anything above NearestDistance is clamped: -350 becomes -400, while -900 stays.
void TfrmPrefab::SetDistance(double distance) { distance_ = distance > NearestDistance ? NearestDistance : distance; }

void TfrmPrefab::initializeGL() {
  // Runs with the widget's context current, so glGetString and getProcAddress query it.
  QOpenGLContext* gl = QOpenGLContext::currentContext();
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  // Multitexture counts as present when the version's major digit is above 1 or it is 1 with minor
  // digit at least 3, or else when the ARB extension is listed; "1.2.1" needs the extension, "2.1"
  // does not.
  const bool multitexture = (version && (version[0] > '1' || (version[0] == '1' && version[2] >= '3'))) ||
                            (extensions && std::strstr(extensions, "GL_ARB_multitexture"));
  // Drawing falls back to one unit unless both entry points resolve and the card reports more than
  // one unit.
  textureUnits_ = 1;
  if (multitexture && gl) {
    activeTexture_ = reinterpret_cast<void (*)(unsigned)>(gl->getProcAddress("glActiveTexture"));
    multiTexCoord2d_ = reinterpret_cast<void (*)(unsigned, double, double)>(gl->getProcAddress("glMultiTexCoord2d"));
    GLint units = 1;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    if (activeTexture_ && multiTexCoord2d_ && units > 1) textureUnits_ = units;
  }
}

void TfrmPrefab::ApplyProjection(int w, int h) {
  glViewport(0, 0, w, h);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // The near plane is 25 and the far plane 20000; a height of 0 uses aspect 1 instead of dividing
  // by zero.
  gluPerspective(60.0, h > 0 ? double(w) / double(h) : 1.0, 25.0, 20000.0);
  glMatrixMode(GL_MODELVIEW);
}

void TfrmPrefab::resizeGL(int w, int h) {
  // Qt passes the logical size while the viewport needs device pixels; 200 x 150 at ratio 1.5
  // gives 300 x 225.
  const qreal ratio = devicePixelRatioF();
  ApplyProjection(int(w * ratio), int(h * ratio));
}

void TfrmPrefab::UploadTextures() {
  // Called from paintGL, so the widget's context is current and TPreviewTextureContext accepts the
  // uploads.
  for (TTextureList* list : {&materials_->Textures, &materials_->Lightmaps})
    for (TTexture* texture : *list) {
      // Skips textures already on the card and those not in use, including ones that failed
      // before.
      if (texture->Uploaded || !texture->InUse) continue;
      try {
        // An exception from one texture does not stop the others from uploading.
        texture->Upload();
      } catch (const std::exception&) {
        texture->InUse = false;  // not tried again
      }
    }
}

void TfrmPrefab::paintGL() {
  const QColor face = palette().color(QPalette::Button);
  // Clears to the palette's button colour so the picture matches the dialog's face.
  glClearColor(float(face.redF()), float(face.greenF()), float(face.blueF()), 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  const qreal ratio = devicePixelRatioF();
  ApplyProjection(int(width() * ratio), int(height() * ratio));
  glLoadIdentity();
  // OpenGL applies these to vertices in reverse order: the object is turned about Y, then about X,
  // then pushed away by distance_.
  glTranslated(0, 0, distance_);
  glRotated(angleX_, 1, 0, 0);
  glRotated(angleY_, 0, 1, 0);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_LIGHTING);
  if (const TBasePrimitive* object = objects_.Items(0)) {
    // Textures upload only when there is an object to draw.
    UploadTextures();
    DrawObject(*object);
  }
}

void TfrmPrefab::DrawObject(const TBasePrimitive& object) {
  // Without glActiveTexture every call stays on unit 0; textureUnits_ is 1 then, so at most one
  // layer is used.
  const auto useUnit = [this](int unit) {
    if (activeTexture_) activeTexture_(GL_TEXTURE0 + unsigned(unit));
  };
  // Number of units the previous polygon left enabled, so that only the surplus needs switching
  // off for the next one.
  int unitsOn = 0;
  // Fills are pushed back in depth so the edge lines drawn later on the same planes pass the depth
  // test.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.0f, 2.0f);
  for (TPolygon* polygon : object.Polygons) {
    std::vector<TDrawnLayer> layers;
    if (const TMaterial* material = polygon->Material) {
      // Collection stops once there are as many layers as units. With 2 units and usable layers in
      // slots 0, 1 and 3, only slots 0 and 1 are drawn.
      for (int slot = 0; slot < material->SlotCount() && int(layers.size()) < textureUnits_; ++slot) {
        const TTextureLayer* layer = material->GetLayer(slot);
        if (!layer || layer->Blend == TTextureLayer::BlendIgnore || layer->Blend == TTextureLayer::BlendNormalMap)
          continue;
        // Layers whose texture is not uploaded are skipped, so their unit goes to the next usable
        // layer.
        if (!layer->Texture || !layer->Texture->Uploaded) continue;
        layers.push_back({slot, layer});
      }
    }
    const int used = int(layers.size());
    // Units are numbered by position in layers, not by slot.
    for (int unit = 0; unit < used; ++unit) {
      useUnit(unit);
      glEnable(GL_TEXTURE_2D);
      glBindTexture(GL_TEXTURE_2D, layers[unit].Layer->Texture->GLName);
      SetCombine(layers[unit].Layer->Blend);
    }
    for (int unit = used; unit < unitsOn; ++unit) {  // units no longer needed
      useUnit(unit);
      glDisable(GL_TEXTURE_2D);
    }
    unitsOn = used;
    // Unit 0 is left active while the polygon is sent.
    useUnit(0);

    // White, so modulate shows the texture colours unchanged and an untextured polygon appears
    // white.
    glColor3f(1, 1, 1);
    glBegin(GL_POLYGON);
    for (int corner = 0; corner < polygon->Vertices.Count(); ++corner) {
      for (int unit = 0; unit < used; ++unit) {
        // Each layer takes the UV list of its slot and falls back to list 0; a corner without UVs
        // sends no coordinate, so the last one sent for that unit stays in effect.
        const TUVList* uvs = polygon->UVLayers.Items(layers[unit].Slot);
        if (!uvs) uvs = polygon->UVLayers.Items(0);
        const TUVCoord* uv = uvs ? uvs->Items(corner) : nullptr;
        if (!uv) continue;
        // Without glMultiTexCoord2d only unit 0 receives coordinates, and in that case there is
        // only one unit.
        if (multiTexCoord2d_)
          multiTexCoord2d_(GL_TEXTURE0 + unsigned(unit), uv->U, uv->V);
        else
          glTexCoord2d(uv->U, uv->V);
      }
      const TVertice* v = polygon->Vertices[corner];
      glVertex3d(v->X, v->Y, v->Z);
    }
    glEnd();
  }
  // Switches off every unit the last polygon left on, so the edges and later paints start
  // untextured.
  for (int unit = 0; unit < unitsOn; ++unit) {
    useUnit(unit);
    glDisable(GL_TEXTURE_2D);
  }
  useUnit(0);
  glDisable(GL_POLYGON_OFFSET_FILL);

  // Edges are drawn in black after the fill, with the depth test still on; the fill's polygon
  // offset keeps them visible.
  if (showEdges_) {
    glColor3f(0, 0, 0);
    for (TPolygon* polygon : object.Polygons) {
      glBegin(GL_LINE_LOOP);
      for (const TVertice* v : polygon->Vertices) glVertex3d(v->X, v->Y, v->Z);
      glEnd();
    }
  }
}

void TfrmPrefab::mousePressEvent(QMouseEvent* event) {
  // Only the right button starts a drag, and only when an object is loaded; the cursor is hidden
  // meanwhile.
  if (event->button() != Qt::RightButton || !objects_.Items(0)) return;
  dragging_ = true;
  pressPos_ = event->position().toPoint();
  movedX_ = movedY_ = 0;
  setCursor(Qt::BlankCursor);
}

void TfrmPrefab::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return;
  // The cursor is warped back to the press point after each move, so delta is the motion since the
  // last event and the drag is not stopped by the screen edge.
  const QPoint delta = event->position().toPoint() - pressPos_;
  if (delta.isNull()) return;
  // The total travel on each axis decides in mouseReleaseEvent whether this was a click.
  movedX_ += std::abs(delta.x());
  movedY_ += std::abs(delta.y());
  if (event->modifiers() & Qt::ShiftModifier) {
    const bool inverted = context_.Settings && context_.Settings->ToggleMouse;
    // Shift zooms. Dragging down moves away unless ToggleMouse inverts it: at -1000, a delta.y of
    // 10 gives -1010.
    SetDistance(distance_ + (inverted ? delta.y() : -delta.y()));
  } else {
    // One degree per pixel: vertical motion turns about X and horizontal motion about Y.
    angleX_ += delta.y();
    angleY_ += delta.x();
  }
  QCursor::setPos(mapToGlobal(pressPos_));
  update();
}

void TfrmPrefab::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::RightButton || !dragging_) return;
  dragging_ = false;
  unsetCursor();
  // Less than 2 pixels of total travel on both axes counts as a click. Travel of 1 px in x and 1
  // px in y still opens the menu; 2 px in x does not.
  if (movedX_ >= 2 || movedY_ >= 2) return;
  // The menu is created once, owned by the widget, and rebuilt on each click so its caption
  // follows showEdges_. clear deletes the previous action together with its connection.
  if (!menu_) menu_ = new QMenu(this);
  menu_->clear();
  QAction* toggle = menu_->addAction(showEdges_ ? QStringLiteral("Hide &Edges") : QStringLiteral("Show &Edges"));
  connect(toggle, &QAction::triggered, this, [this] { SetShowEdges(!showEdges_); });
  menu_->popup(event->globalPosition().toPoint());
}

void TfrmPrefab::wheelEvent(QWheelEvent* event) {
  // Each wheel event moves one step however far the wheel turned, and turning up moves closer.
  // With step 25, -1000 becomes -975, still clamped by SetDistance.
  const int step = context_.Settings ? context_.Settings->ZoomSpeed : 25;
  const int turn = event->angleDelta().y();
  // Events without vertical motion change nothing.
  if (turn == 0) return;
  SetDistance(distance_ + (turn > 0 ? step : -step));
  update();
  event->accept();
}

}  // namespace brixa
