#pragma once
// The hidden OpenGL context that textures are uploaded into when no view's
// context is current. With Qt::AA_ShareOpenGLContexts every view's context
// shares its texture objects with Qt's global share context; this window-less
// context shares with it too, so a texture uploaded here is bound by every view.
//
// The texture context given to the scene's texture lists never switches
// contexts while one is current (a view inside its paint uploads into its own
// context, which shares the texture); only when none is current does it make
// the hidden context current.

#include <memory>

#include "render/TextureUpload.h"

class QOpenGLContext;
class QOffscreenSurface;

namespace brixa {

class TScene;

class TfrmOGLContext {
 public:
  // Needs the QGuiApplication. Valid() is false when no context could be made.
  TfrmOGLContext();
  ~TfrmOGLContext();
  TfrmOGLContext(const TfrmOGLContext&) = delete;
  TfrmOGLContext& operator=(const TfrmOGLContext&) = delete;

  bool Valid() const;
  // A context is current afterwards: the one that already was, or the hidden one.
  bool MakeCurrent();
  // Makes the hidden context current (for code that must run in it, such as tests).
  bool MakeOwnCurrent();
  void DoneCurrent();
  QOpenGLContext* Context() const { return FContext.get(); }

  // What the scene's texture lists upload through.
  TOpenGLTextureLoader& TextureContext() { return FLoader; }
  // Gives the scene's two texture lists (and the gizmo's) this context.
  void BindScene(TScene& scene);

 private:
  std::unique_ptr<QOffscreenSurface> FSurface;
  std::unique_ptr<QOpenGLContext> FContext;
  TOpenGLTextureLoader FLoader;
};

}  // namespace brixa
