// PNG and JPEG decode and encode throughput (MB/s of decoded pixels), our PNG
// code side by side with libpng on the same file. libpng is opened at run
// time (libpng16.so.16 from the libpng packages) so the benchmark build needs
// nothing beyond the core; its simplified API decodes to the same
// blue-green-red layout as ours.
//
//   bench_Images --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "formats/PNGSupport.h"
#include "formats/TextureLoader.h"
#include "formats/TextureWriter.h"

namespace {

using brixa::TTextureData;

// Resolves libpng's simplified read and write entry points once, on the first Get(). A missing
// library or missing symbol ends the process with status 1, so callers use the pointers without
// null checks. Brixa's decode benchmark also depends on this, because its input file is written by
// LibPngEncode.
struct TLibPng {
  decltype(&png_image_begin_read_from_memory) BeginRead = nullptr;
  decltype(&png_image_finish_read) FinishRead = nullptr;
  decltype(&png_image_free) Free = nullptr;
  decltype(&png_image_write_to_memory) WriteToMemory = nullptr;

  static const TLibPng& Get() {
    // Static local initialisation runs once, and the handle stays open, so the resolved pointers
    // remain valid until exit.
    static const TLibPng lib = [] {
      TLibPng l;
      void* handle = dlopen("libpng16.so.16", RTLD_NOW);
      if (!handle) {
        std::fprintf(stderr, "libpng16.so.16 not found: %s\n", dlerror());
        std::exit(1);
      }
      l.BeginRead = reinterpret_cast<decltype(l.BeginRead)>(dlsym(handle, "png_image_begin_read_from_memory"));
      l.FinishRead = reinterpret_cast<decltype(l.FinishRead)>(dlsym(handle, "png_image_finish_read"));
      l.Free = reinterpret_cast<decltype(l.Free)>(dlsym(handle, "png_image_free"));
      l.WriteToMemory = reinterpret_cast<decltype(l.WriteToMemory)>(dlsym(handle, "png_image_write_to_memory"));
      if (!l.BeginRead || !l.FinishRead || !l.Free || !l.WriteToMemory) std::exit(1);
      return l;
    }();
    return lib;
  }
};

// A 1024 x 1024 picture with smooth areas, edges and some noise, like a texture.
const TTextureData& Picture(int bits) {
  // Slot 1 caches the 32-bit picture and slot 0 everything else. An empty Data marks a slot that
  // has not been built yet, so each depth is generated only on its first call.
  static TTextureData images[2];
  TTextureData& image = images[bits == 32];
  if (image.Data.empty()) {
    image.Allocate(1024, 1024, bits);
    unsigned seed = 12345;
    for (int y = 0; y < 1024; ++y)
      for (int x = 0; x < 1024; ++x) {
        // A linear congruential step. Bits 16 to 19 give noise from 0 to 15.
        seed = seed * 1103515245u + 12345u;
        const int noise = int((seed >> 16) & 15);
        std::uint8_t* p = image.Row(y) + x * image.BytesPerPixel();
        // A checkerboard of 64-pixel squares. At x=70, y=10 the sum 1+0 is odd, so this is not a
        // stripe and p[1] = 200 - 70/8 = 192.
        const bool stripe = ((x / 64) + (y / 64)) % 2 == 0;
        // 128 ± 100 plus noise stays within 28 to 243, so the byte cast never wraps.
        p[0] = std::uint8_t(128 + 100 * std::sin(x * 0.01) + noise);
        p[1] = std::uint8_t(stripe ? 40 + y / 8 + noise : 200 - x / 8);
        p[2] = std::uint8_t((x ^ y) & 0xFF);
        // Alpha falls from 255 on the top row to 128 at y=1023.
        if (bits == 32) p[3] = std::uint8_t(255 - (y >> 3));
      }
  }
  return image;
}

std::vector<std::uint8_t> LibPngEncode(const TTextureData& image) {
  png_image desc{};
  desc.version = PNG_IMAGE_VERSION;
  desc.width = png_uint_32(image.Width);
  desc.height = png_uint_32(image.Height);
  desc.format = image.BitsPerPixel == 32 ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
  png_alloc_size_t size = 0;
  // With a null buffer, libpng only reports the needed size. The second call writes the file, and
  // resize trims the vector to the size that call reports.
  TLibPng::Get().WriteToMemory(&desc, nullptr, &size, 0, image.Data.data(), 0, nullptr);
  std::vector<std::uint8_t> out(size);
  if (!TLibPng::Get().WriteToMemory(&desc, out.data(), &size, 0, image.Data.data(), 0, nullptr)) std::exit(1);
  out.resize(size);
  return out;
}

// The same input for both decoders: the file libpng writes (its adaptive
// filters use every filter type).
const std::vector<std::uint8_t>& PngFile(int bits) {
  static std::vector<std::uint8_t> files[2];
  auto& file = files[bits == 32];
  // Encoded once per depth, so libpng's encode cost never enters the decode timings.
  if (file.empty()) file = LibPngEncode(Picture(bits));
  return file;
}

void Report(benchmark::State& state, std::size_t bytes) {
  // Counts decoded pixel bytes rather than file bytes, so encoders and decoders compare on the
  // same basis whatever their compression.
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}

void PngDecodeBrixa(benchmark::State& state) {
  const auto& file = PngFile(int(state.range(0)));
  TTextureData image;
  for (auto _ : state) {
    brixa::TPNGLoader::Load(file, image, false);
    benchmark::DoNotOptimize(image.Data.data());
  }
  // ByteSize comes from the last decode, after the loop.
  Report(state, image.ByteSize());
}

void PngDecodeLibPng(benchmark::State& state) {
  const auto& file = PngFile(int(state.range(0)));
  const int bits = int(state.range(0));
  // Sized for Picture's 1024 x 1024 at bits/8 bytes per pixel. A row stride of 0 in FinishRead
  // asks libpng for packed rows of that width.
  std::vector<std::uint8_t> pixels(std::size_t(1024) * 1024 * std::size_t(bits / 8));
  for (auto _ : state) {
    // A fresh descriptor each pass, so every iteration includes header parsing, as Brixa's Load
    // does.
    png_image desc{};
    desc.version = PNG_IMAGE_VERSION;
    if (!TLibPng::Get().BeginRead(&desc, file.data(), file.size())) std::exit(1);
    // BeginRead fills in the file's own format. Overriding it afterwards asks libpng to convert to
    // the blue-green-red layout.
    desc.format = bits == 32 ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
    if (!TLibPng::Get().FinishRead(&desc, nullptr, pixels.data(), 0, nullptr)) std::exit(1);
    benchmark::DoNotOptimize(pixels.data());
  }
  Report(state, pixels.size());
}

void PngEncodeBrixa(benchmark::State& state) {
  const TTextureData& image = Picture(int(state.range(0)));
  std::size_t size = 0;
  for (auto _ : state) {
    const auto file = brixa::TPNGWriter::Save(image);
    size = file.size();
    benchmark::DoNotOptimize(file.data());
  }
  // Size of the last encoded file, for comparing compression alongside speed.
  state.counters["file_kB"] = double(size) / 1024;
  Report(state, image.ByteSize());
}

void PngEncodeLibPng(benchmark::State& state) {
  const TTextureData& image = Picture(int(state.range(0)));
  std::size_t size = 0;
  for (auto _ : state) {
    const auto file = LibPngEncode(image);
    size = file.size();
    benchmark::DoNotOptimize(file.data());
  }
  state.counters["file_kB"] = double(size) / 1024;
  Report(state, image.ByteSize());
}

void JpegDecode(benchmark::State& state) {
  // The JPEG input is encoded once before timing, from the 24-bit picture at quality 90.
  const auto file = brixa::TTextureWriter::SaveJPEG(Picture(24), 90);
  TTextureData image;
  for (auto _ : state) {
    brixa::TTextureLoader::LoadJPEG(file, image, false);
    benchmark::DoNotOptimize(image.Data.data());
  }
  Report(state, image.ByteSize());
}

void JpegEncode(benchmark::State& state) {
  const TTextureData& image = Picture(24);
  for (auto _ : state) {
    const auto file = brixa::TTextureWriter::SaveJPEG(image, 90);
    benchmark::DoNotOptimize(file.data());
  }
  Report(state, image.ByteSize());
}

}  // namespace

// The argument is bits per pixel: 24 selects BGR, 32 selects BGRA.
BENCHMARK(PngDecodeBrixa)->Arg(24)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(PngDecodeLibPng)->Arg(24)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(PngEncodeBrixa)->Arg(24)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(PngEncodeLibPng)->Arg(24)->Arg(32)->Unit(benchmark::kMillisecond);
// JPEG runs only on the 24-bit picture.
BENCHMARK(JpegDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(JpegEncode)->Unit(benchmark::kMillisecond);
