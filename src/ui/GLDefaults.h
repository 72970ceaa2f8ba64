#pragma once
// Process-wide OpenGL set-up for the editor's views. Call before the
// QApplication is constructed.

namespace brixa {

// Shares textures and display lists between all views (Qt::AA_ShareOpenGLContexts)
// and asks for a compatibility-profile, double-buffered RGBA context with a
// 24-bit depth buffer, so the fixed-function pipeline is available.
void InitOpenGLDefaults();

}  // namespace brixa
