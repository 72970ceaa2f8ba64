// brixa-cli render SCENE -o OUT: ray-traces a scene with its materials and
// lights into an image (any format the texture writer saves, chosen by OUT's
// extension) or into the float image format (.brf). The work is shared by
// threads; the image is the same for any thread count with the same seed.
// Ctrl-C stops after the pixels in progress and writes nothing.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "cli/Command.h"
#include "cli/SceneFiles.h"
#include "formats/TextureLoader.h"
#include "formats/TextureWriter.h"
#include "formats/Textures.h"
#include "geometry/Scene.h"
#include "raytracer/RTCamera.h"
#include "raytracer/RTWorld.h"
#include "raytracer/RaytraceManager.h"

namespace brixa::cli {

namespace {

void PrintRenderHelp(std::ostream& out) {
  out << "Usage: brixa-cli render [options] SCENE -o OUT\n"
         "\n"
         "Ray-traces the scene (.bxs) or prefab (.bpf) SCENE with its materials and\n"
         "lights and writes OUT: .bmp, .jpg, .png, .tga or .dds (colours above 1 are\n"
         "scaled down into range) or the float image .brf (unmapped colours).\n"
         "OUT is written only when the whole image is rendered.\n"
         "\n"
         "Options:\n"
         "  -o, --output OUT   the image to write (required)\n"
         "  --width W          image width in pixels (default 640)\n"
         "  --height H         image height in pixels (default 480)\n"
         "  --samples N        samples per pixel, a square: 1, 4, 9, 16, ... (default 1)\n"
         "  --depth D          deepest reflection/transparency recursion (default 9)\n"
         "  --camera X,Y,Z     eye position (default: framing the whole scene)\n"
         "  --look-at X,Y,Z    point looked at (default: the centre of the scene)\n"
         "  --fov DEG          vertical field of view in degrees (default 45)\n"
         "  --crease DEG       smooth normals across edges sharper than DEG (default 66)\n"
         "  --background R,G,B colour of rays that hit nothing, 0..1 (default 0,0,0)\n"
         "  --threads N        rendering threads (default: one per core)\n"
         "  --seed S           seed of the sampling pattern (default 0)\n"
         "  --quality N        JPEG quality 0..100 (default 100)\n"
         "  --help             print this help and exit\n"
         "Scene options:\n"
      << SceneOptionsHelp;
}

// Returns ExitUsage, so option errors can be reported with return Usage(err, ...).
int Usage(std::ostream& err, const std::string& message) {
  err << "brixa-cli render: " << message << "\nTry 'brixa-cli render --help'.\n";
  return ExitUsage;
}

// Succeeds only when from_chars consumes the whole text, independent of the locale. "640" parses,
// but "640x", " 640" and "" fail. For a double, from_chars also accepts "1e3", "inf" and "nan".
template <class T>
bool ParseNumber(const std::string& text, T& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// a is the first comma and b the second, so text with fewer than two commas fails. For "1,2,3",
// a=1 and b=3, which gives the parts "1", "2" and "3". A third comma leaves "3,4" as z, which does
// not parse completely. The isfinite checks reject "inf" and "nan", which from_chars accepts.
bool ParseTriple(const std::string& text, TRTVector3& v) {
  const std::size_t a = text.find(','), b = a == std::string::npos ? a : text.find(',', a + 1);
  if (b == std::string::npos) return false;
  return ParseNumber(text.substr(0, a), v.x) && ParseNumber(text.substr(a + 1, b - a - 1), v.y) &&
         ParseNumber(text.substr(b + 1), v.z) && std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The stop flag of the camera rendering now; SIGINT sets it (an atomic
// store, safe in a signal handler).
std::atomic<std::atomic<bool>*> CurrentStopFlag{nullptr};
// Set on any SIGINT, whether or not a camera is registered. RunRender checks it before rendering
// starts and again after rendering.
std::atomic<bool> Interrupted{false};

// Performs only atomic loads and stores, with no I/O.
extern "C" void HandleInterrupt(int) {
  Interrupted.store(true);
  if (std::atomic<bool>* flag = CurrentStopFlag.load()) flag->store(true);
}

// Installs the handler for its lifetime and restores the previous one.
class TInterruptGuard {
 public:
  // Clears Interrupted so an earlier run's Ctrl-C does not count. The flag pointer is set before
  // the handler is installed, so a signal arriving right after installation already finds it. The
  // old action is saved in FPrevious.
  explicit TInterruptGuard(std::atomic<bool>& stopFlag) {
    Interrupted = false;
    CurrentStopFlag = &stopFlag;
    struct sigaction action {};
    action.sa_handler = HandleInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &FPrevious);
  }
  // Restores the old handler before clearing the pointer, so no call of HandleInterrupt can use
  // the stop flag after this guard is gone.
  ~TInterruptGuard() {
    sigaction(SIGINT, &FPrevious, nullptr);
    CurrentStopFlag = nullptr;
  }
  // A copy would restore the saved handler a second time when it is destroyed.
  TInterruptGuard(const TInterruptGuard&) = delete;
  TInterruptGuard& operator=(const TInterruptGuard&) = delete;

 private:
  struct sigaction FPrevious {};
};

// Colours for an 8-bit image: a colour with a component above 1 is divided
// by its largest component, then each is truncated to a byte.
TTextureData ToBytes(const TFloatTextureData& image) {
  // Bytes are stored blue, green, red. For example, (2, 1, 0.5) has largest component 2 and scales
  // to (1, 0.5, 0.25). Each component times 255 is then truncated: 255, 127 and 63, stored as 63,
  // 127, 255.
  TTextureData data;
  data.Allocate(image.Width, image.Height, 24);
  for (int y = 0; y < image.Height; ++y) {
    std::uint8_t* row = data.Row(y);
    for (int x = 0; x < image.Width; ++x) {
      // The pixel offset (y*W + x)*3 is computed in size_t, with three floats per pixel.
      const float* p = image.Data.data() + (std::size_t(y) * std::size_t(image.Width) + std::size_t(x)) * 3;
      float c[3] = {p[0], p[1], p[2]};
      const float largest = std::max({c[0], c[1], c[2]});
      for (float& v : c) {
        if (largest > 1) v /= largest;
        // Negative components also become 0, and anything still above 1 is capped at 1.
        v = v >= 0 ? std::min(v, 1.0f) : 0.0f;  // NaN becomes 0
      }
      row[x * 3 + 0] = std::uint8_t(c[2] * 255);
      row[x * 3 + 1] = std::uint8_t(c[1] * 255);
      row[x * 3 + 2] = std::uint8_t(c[0] * 255);
    }
  }
  return data;
}

// Two fixed decimals, so 1.234 becomes "1.23". Writes "?" when the value does not fit in the
// buffer.
std::string Seconds(double s) {
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, s, std::chars_format::fixed, 2);
  return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

}  // namespace

int RunRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  using Clock = std::chrono::steady_clock;
  std::vector<std::string> files;
  std::string output;
  TSceneOptions sceneOptions;
  int width = 640, height = 480, samples = 1, depth = 9, crease = 66, quality = 100;
  // hardware_concurrency may return 0, so at least one thread is used.
  int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  double fov = 45;
  std::uint64_t seed = 0;
  TRTVector3 eye, lookAt, background;
  bool haveEye = false, haveLookAt = false;

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      PrintRenderHelp(out);
      return ExitOk;
    }
    std::string error;
    const int parsed = ParseSceneOption(args, i, sceneOptions, error);
    if (parsed < 0) return Usage(err, error);
    if (parsed > 0) continue;
    // A lone "-" counts as a file. Every other dash-argument takes the next argument as its value,
    // even an unknown option, which is rejected only after its value is taken. An empty -o value
    // is caught later, by the output.empty() check.
    if (!arg.empty() && arg[0] == '-' && arg != "-") {
      if (i + 1 >= args.size()) return Usage(err, arg + " needs a value");
      const std::string& value = args[++i];
      // Parses straight into the target and accepts only values in the inclusive range lo..hi.
      auto integer = [&](int& target, int lo, int hi) {
        return ParseNumber(value, target) && target >= lo && target <= hi;
      };
      if (arg == "-o" || arg == "--output") {
        output = value;
      } else if (arg == "--width") {
        if (!integer(width, 1, 16384)) return Usage(err, "--width must be a whole number from 1 to 16384");
      } else if (arg == "--height") {
        if (!integer(height, 1, 16384)) return Usage(err, "--height must be a whole number from 1 to 16384");
      } else if (arg == "--samples") {
        // The root is the rounded square root, and only a perfect square passes: for 16 the root
        // is 4 and 4*4 = 16; for 10 the root is 3 and 9 != 10, so 10 is rejected.
        const int root = integer(samples, 1, 65536) ? int(std::lround(std::sqrt(double(samples)))) : 0;
        if (root * root != samples) return Usage(err, "--samples must be a square from 1 to 65536 (1, 4, 9, 16, ...)");
      } else if (arg == "--depth") {
        if (!integer(depth, 0, 1000)) return Usage(err, "--depth must be a whole number from 0 to 1000");
      } else if (arg == "--crease") {
        if (!integer(crease, 0, 360)) return Usage(err, "--crease must be a whole number from 0 to 360");
      } else if (arg == "--threads") {
        if (!integer(threads, 1, 1024)) return Usage(err, "--threads must be a whole number from 1 to 1024");
      } else if (arg == "--quality") {
        if (!integer(quality, 0, 100)) return Usage(err, "--quality must be a whole number from 0 to 100");
      } else if (arg == "--seed") {
        // from_chars into an unsigned type rejects "-1", so any value from 0 to 2^64-1 is
        // accepted.
        if (!ParseNumber(value, seed)) return Usage(err, "--seed must be a whole number from 0 to 2^64 - 1");
      } else if (arg == "--fov") {
        // The negated range test also rejects "nan", which from_chars parses.
        if (!ParseNumber(value, fov) || !(fov > 0 && fov < 180)) return Usage(err, "--fov must be between 0 and 180 degrees");
      } else if (arg == "--camera") {
        if (!ParseTriple(value, eye)) return Usage(err, "--camera must be three numbers X,Y,Z");
        haveEye = true;
      } else if (arg == "--look-at") {
        if (!ParseTriple(value, lookAt)) return Usage(err, "--look-at must be three numbers X,Y,Z");
        haveLookAt = true;
      } else if (arg == "--background") {
        if (!ParseTriple(value, background)) return Usage(err, "--background must be three numbers R,G,B");
      } else {
        return Usage(err, "unknown option '" + arg + "'");
      }
    } else {
      files.push_back(arg);
    }
  }
  if (files.size() != 1) return Usage(err, "expected one scene file");
  if (output.empty()) return Usage(err, "the output image is missing (-o OUT)");
  const std::filesystem::path outPath = output;
  const std::string outExt = LowerExtension(outPath);
  const bool floatImage = outExt == ".brf";
  // The format is chosen by the lowercased extension: .brf is the float image, and any other
  // extension must be one that TTextureWriter can save.
  if (!floatImage && !TTextureWriter::CanSave(outExt)) {
    err << "Unsupported file format (" << outPath.extension().string() << ")\n";
    return ExitFailure;
  }
  // A bare file name is checked against the current directory. This check runs before the scene is
  // loaded, so a bad path fails before the costly work.
  const std::filesystem::path outDir = outPath.has_parent_path() ? outPath.parent_path() : ".";
  if (!std::filesystem::is_directory(outDir)) {
    err << "brixa-cli render: the directory of " << output << " does not exist\n";
    return ExitFailure;
  }

  // From here Ctrl-C only sets flags: a render stops after the pixels in
  // progress; before it nothing is started; while saving, the save finishes.
  TRTPinholeCamera camera;
  // camera is declared before guard, so the guard is destroyed first and the old handler is back
  // before StopRequested stops existing.
  TInterruptGuard guard(camera.StopRequested);
  auto interrupted = [&]() {
    err << "brixa-cli render: interrupted, no image written\n";
    return ExitFailure;
  };

  // t0 to t3 bracket loading, world building and rendering for the summary line.
  const auto t0 = Clock::now();
  TScene scene;
  ReadSceneFile(files[0], scene, ResolveTextureDirectory(sceneOptions));
  // Meshes bound to skeletons are drawn in their current pose.
  scene.UpdateAllPoses();
  const auto t1 = Clock::now();

  TFloatTextureData image;
  // image is the buffer saved at the end, so the world is given it to render into at width x
  // height.
  image.Allocate(width, height);
  TRTRenderWorld world(image);
  world.Tracer = std::make_unique<TRTRayCastTracer>(&world);
  TRTViewPlane& vp = world.ViewPlane;
  vp.HRes = width;
  vp.VRes = height;
  vp.MaxDepth = depth;
  // Colours above 1 are not changed during rendering: ToBytes scales them for 8-bit files, and
  // .brf keeps them as rendered.
  vp.OutOfGamutMode = TRTViewPlane::GamutNone;
  // The seed goes to both the view plane and the samplers; per the header, this is what makes the
  // image the same for any thread count.
  vp.Seed = seed;
  vp.SetSamples(samples);
  world.BackgroundColour = {float(background.x), float(background.y), float(background.z)};
  world.Samplers.SetSeed(seed);

  TRaytraceManager manager;
  manager.CreaseAngle = crease;
  manager.Samples = samples;
  manager.BuildWorld(scene, world);
  // Warnings are printed to err and rendering continues.
  for (const std::string& warning : manager.Warnings) err << "warning: " << warning << "\n";

  camera.FieldOfView = fov;
  // An empty optional lets FrameCamera choose the eye or target; per the help, the default frames
  // the whole scene and looks at its centre.
  manager.FrameCamera(camera, width, height, haveEye ? std::optional<TRTVector3>(eye) : std::nullopt,
                      haveLookAt ? std::optional<TRTVector3>(lookAt) : std::nullopt);

  world.Prepare();
  const auto t2 = Clock::now();
  // A Ctrl-C during loading or building is caught here, before any pixel is rendered.
  if (Interrupted) return interrupted();

  // Progress is drawn only when stderr is a terminal, so redirected logs get no carriage-return
  // lines.
  const bool progress = isatty(STDERR_FILENO) == 1;
  // total and done*100 are 64-bit: at 16384 x 16384 pixels, done*100 reaches about 2.7e10, which
  // does not fit in int.
  const std::int64_t total = std::int64_t(width) * height;
  int shownPercent = -1;
  auto showProgress = [&](std::int64_t done) {
    // The bar is redrawn only when the whole percent changes, so there are at most 101 redraws. At
    // 50%, bar = 20, which prints 20 '#' and 20 spaces from the two 40-character strings.
    const int percent = int(done * 100 / total);
    if (percent == shownPercent) return;
    shownPercent = percent;
    const int bar = percent * 40 / 100;
    std::fprintf(stderr, "\rRendering [%.*s%.*s] %3d%%", bar, "########################################", 40 - bar,
                 "                                        ", percent);
    std::fflush(stderr);
  };
  if (progress) world.OnPixel = [&](int, TFloatTextureData&) { showProgress(camera.PixelsDone()); };
  camera.RenderScene(world, threads);
  if (progress) {
    // 100% is drawn only when every pixel was claimed, so a stopped render leaves its last
    // percentage shown.
    if (camera.NextPixel >= total) showProgress(total);
    std::fprintf(stderr, "\n");
  }
  // NextPixel short of total means the stop flag ended the render early; in either case nothing is
  // written.
  if (Interrupted || camera.NextPixel < total) return interrupted();
  const auto t3 = Clock::now();

  if (floatImage) {
    TFloatTextureWriter::Save(image, outPath);
  } else {
    TTextureWriter writer;
    writer.Quality = quality;
    writer.Save(ToBytes(image), outPath);
  }
  auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
  // The summary goes to out; errors, warnings and progress go to err and stderr.
  out << "rendered " << output << ": " << width << " x " << height << " pixels, " << samples
      << " samples a pixel, " << manager.TriangleCount << " triangles, " << manager.SphereCount << " spheres, "
      << world.LightCount() << " lights, " << threads << " threads; load " << Seconds(seconds(t1 - t0))
      << " s, build " << Seconds(seconds(t2 - t1)) << " s, render " << Seconds(seconds(t3 - t2)) << " s\n";
  return ExitOk;
}

}  // namespace brixa::cli
