#pragma once
// Textures of the ray tracer: TRTTexture looks a colour up for a hit;
// TRaytraceTexture holds a decoded image and repeats it over the texture
// coordinates.

#include "formats/TextureData.h"
#include "raytracer/RTShadeRec.h"

namespace brixa {

class TRTTexture {
 public:
  virtual ~TRTTexture() = default;
  virtual TRTColour GetColour(const TRTShadeRec& sr) const = 0;
};

class TRaytraceTexture : public TRTTexture {
 public:
  // Keeps the image's colours as floats (bytes / 255); rows from the top.
  explicit TRaytraceTexture(const TTextureData& image);

  // Pixel (floor(width u) mod width, floor(height v) mod height), both made
  // non-negative, so the image repeats in both directions (row 0 on top).
  TRTColour GetColour(const TRTShadeRec& sr) const override { return Lookup(sr.U, sr.V); }
  TRTColour Lookup(double u, double v) const;
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }

 private:
  int FWidth = 0;
  int FHeight = 0;
  std::vector<TRTColour> FPixels;
};

// A texture of one colour (tests, placeholders).
class TRTConstantTexture : public TRTTexture {
 public:
  explicit TRTConstantTexture(const TRTColour& colour) : Colour(colour) {}
  TRTColour GetColour(const TRTShadeRec&) const override { return Colour; }
  TRTColour Colour;
};

}  // namespace brixa
