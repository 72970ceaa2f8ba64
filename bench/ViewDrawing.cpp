// Drawing a perspective view in solid mode: grids of 10k, 100k and 1M quads
// filling an 800 x 600 offscreen pbuffer, glFinish after every frame.
// "Steady" frames reuse the cached vertex arrays (the scene did not change);
// "Changed" frames touch the scene first, so the arrays are rebuilt;
// "Immediate" sends one begin/end block per polygon, for comparison.
// Run from a release build (Mesa llvmpipe, EGL pbuffer):
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a bench_ViewDrawing --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <EGL/egl.h>

#include <map>
#include <memory>

#include "editing/EditorState.h"
#include "editing/Settings.h"
#include "geometry/Primitives.h"
#include "geometry/Scene.h"
#include "render/MeshDrawing.h"
#include "render/SceneRenderer.h"

namespace {

using namespace brixa;

constexpr int Width = 800, Height = 600;

// One offscreen OpenGL (compatibility) context drawing into an 800 x 600
// pbuffer with a depth buffer, made through EGL.
struct TOffscreen {
  TOffscreen() {
    Display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (Display == EGL_NO_DISPLAY || !eglInitialize(Display, nullptr, nullptr)) return;
    if (!eglBindAPI(EGL_OPENGL_API)) return;
    const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8,
                                 EGL_BLUE_SIZE, 8, EGL_DEPTH_SIZE, 24, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                 EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(Display, attributes, &config, 1, &count) || count < 1) return;
    const EGLint size[] = {EGL_WIDTH, Width, EGL_HEIGHT, Height, EGL_NONE};
    Surface = eglCreatePbufferSurface(Display, config, size);
    Context = eglCreateContext(Display, config, EGL_NO_CONTEXT, nullptr);
    Ok = Surface != EGL_NO_SURFACE && Context != EGL_NO_CONTEXT && eglMakeCurrent(Display, Surface, Surface, Context);
  }
  EGLDisplay Display = EGL_NO_DISPLAY;
  EGLSurface Surface = EGL_NO_SURFACE;
  EGLContext Context = EGL_NO_CONTEXT;
  bool Ok = false;
};

TOffscreen& Offscreen() {
  static TOffscreen offscreen;
  return offscreen;
}

// A scene holding one front-view grid of cells x cells quads over 2000 x 1500 units.
TScene& GridScene(int cells) {
  static std::map<int, std::unique_ptr<TScene>> scenes;
  auto& scene = scenes[cells];
  if (!scene) {
    scene = std::make_unique<TScene>();
    const int rows = cells * 3 / 4;
    scene->Primitives.AddPrimitive(new TGrid(cells, rows, TVertice(-1000, 750, 0), TVertice(1000, -750, 0), vmFront, nullptr),
                                   true, false);
  }
  return *scene;
}

void DrawFrame(TSceneRenderer& renderer, TScene& scene, const TSettings& settings, const TEditorState& state) {
  TRenderFrame frame;
  frame.Scene = &scene;
  frame.Settings = &settings;
  frame.State = &state;
  frame.RenderMode = rmSolid;
  frame.CameraPosition = {0, 0, 1300};
  frame.Width = Width;
  frame.Height = Height;
  glViewport(0, 0, Width, Height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(60, double(Width) / Height, 10, 30000);
  glGetFloatv(GL_PROJECTION_MATRIX, frame.Projection);
  glMatrixMode(GL_MODELVIEW);
  glClearColor(0.8f, 0.8f, 0.8f, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  glDisable(GL_CULL_FACE);
  glTranslated(0, 0, -1300);
  glGetFloatv(GL_MODELVIEW_MATRIX, frame.ModelView);
  renderer.DrawScene(frame);
  glFinish();
}

void Run(benchmark::State& st, bool changeEveryFrame) {
  TOffscreen& offscreen = Offscreen();
  if (!offscreen.Ok) {
    st.SkipWithError("no OpenGL context");
    return;
  }
  // Grids of about 10k, 100k and 1M quads (cells x 3/4 cells).
  TScene& scene = GridScene(int(st.range(0)));
  TSettings settings;
  settings.Render.ToggleGrid = false;
  settings.Render.ToggleGizmo = false;
  TEditorState state;
  TSceneRenderer renderer;
  DrawFrame(renderer, scene, settings, state);  // builds the arrays once
  for (auto _ : st) {
    if (changeEveryFrame) scene.Touch();
    DrawFrame(renderer, scene, settings, state);
  }
  st.counters["polygons"] = double(scene.Primitives[0]->Polygons.Count());
  st.counters["fps"] = benchmark::Counter(double(st.iterations()), benchmark::Counter::kIsRate);
}

// Reference: the same frame sent one begin/end block per polygon.
void BM_SolidImmediate(benchmark::State& st) {
  if (!Offscreen().Ok) {
    st.SkipWithError("no OpenGL context");
    return;
  }
  TScene& scene = GridScene(int(st.range(0)));
  for (auto _ : st) {
    glViewport(0, 0, Width, Height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60, double(Width) / Height, 10, 30000);
    glMatrixMode(GL_MODELVIEW);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glTranslated(0, 0, -1300);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    DrawPrimitiveSolid(*scene.Primitives[0], {1, 1, 1});
    glFinish();
  }
  st.counters["polygons"] = double(scene.Primitives[0]->Polygons.Count());
  st.counters["fps"] = benchmark::Counter(double(st.iterations()), benchmark::Counter::kIsRate);
}

void BM_SolidSteady(benchmark::State& st) { Run(st, false); }
void BM_SolidChanged(benchmark::State& st) { Run(st, true); }

// 115 x 86 = 9.9k, 365 x 273 = 99.6k, 1155 x 866 = 1.0M quads.
BENCHMARK(BM_SolidSteady)->Arg(115)->Arg(365)->Arg(1155)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SolidChanged)->Arg(115)->Arg(365)->Arg(1155)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SolidImmediate)->Arg(115)->Arg(365)->Arg(1155)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
