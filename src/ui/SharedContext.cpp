/*
 * Owns a window-less context on an offscreen surface, shared with Qt's global share context when
 * one exists, and a texture loader whose make-current hook is MakeCurrent. If the context cannot
 * be created it is reset, so Valid stays false and MakeOwnCurrent refuses. BindScene points the
 * scene's texture lists, and the gizmo's, at the loader.
 */
#include "ui/SharedContext.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>

#include "formats/MaterialList.h"
#include "geometry/Primitives.h"
#include "geometry/Scene.h"

namespace brixa {

TfrmOGLContext::TfrmOGLContext()
    : FSurface(std::make_unique<QOffscreenSurface>()), FContext(std::make_unique<QOpenGLContext>()) {
  FSurface->setFormat(QSurfaceFormat::defaultFormat());
  FSurface->create();
  FContext->setFormat(QSurfaceFormat::defaultFormat());
  if (QOpenGLContext* shared = QOpenGLContext::globalShareContext()) FContext->setShareContext(shared);
  if (!FContext->create()) FContext.reset();
  // The hook holds this, which stays valid because the object cannot be copied.
  FLoader.MakeCurrentFunction = [this] { return MakeCurrent(); };
}

TfrmOGLContext::~TfrmOGLContext() {
  // Releases only its own context, never a view's that happens to be current.
  if (FContext && QOpenGLContext::currentContext() == FContext.get()) FContext->doneCurrent();
}

bool TfrmOGLContext::Valid() const { return FContext && FSurface->isValid(); }

bool TfrmOGLContext::MakeCurrent() {
  // Never take the current context away from a view (it may be painting).
  if (QOpenGLContext::currentContext() != nullptr) return true;
  return MakeOwnCurrent();
}

bool TfrmOGLContext::MakeOwnCurrent() { return Valid() && FContext->makeCurrent(FSurface.get()); }

void TfrmOGLContext::DoneCurrent() {
  if (FContext && QOpenGLContext::currentContext() == FContext.get()) FContext->doneCurrent();
}

void TfrmOGLContext::BindScene(TScene& scene) {
  // Needs scene.Materials to be set; the gizmo's lists are switched only when it has handle
  // materials.
  scene.Materials->Textures.SwitchContext(&FLoader);
  scene.Materials->Lightmaps.SwitchContext(&FLoader);
  if (scene.Gizmo && scene.Gizmo->HandleMaterials) {
    scene.Gizmo->HandleMaterials->Textures.SwitchContext(&FLoader);
    scene.Gizmo->HandleMaterials->Lightmaps.SwitchContext(&FLoader);
  }
}

}  // namespace brixa
