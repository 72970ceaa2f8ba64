#pragma once
// Materials of the ray tracer: Phong (ambient, diffuse and glossy
// highlights from every light, with shadows), reflective (adds a mirror or
// glossy reflection traced recursively) and transparent (adds a ray that
// continues straight through the surface).

#include <memory>
#include <mutex>

#include "raytracer/RTBRDF.h"

namespace brixa {

class TRTTexture;
class TRTSampler;

class TRTMaterial {
 public:
  virtual ~TRTMaterial() = default;
  // The colour leaving the hit towards the viewer; may trace further rays
  // through the world's tracer with depth sr.Depth + 1.
  virtual TRTColour Shade(const TRTShadeRec& sr) const;
  virtual bool IsTextured() const { return false; }
  // Builds what Shade reads; called before rendering on one thread.
  virtual void Prepare() {}

  // The hit point can lie in shadow (lights with shadows then test it).
  bool Shadows = true;
};

class TRTPhongMaterial : public TRTMaterial {
 public:
  TRTPhongMaterial();

  TRTColour Shade(const TRTShadeRec& sr) const override;
  // The diffuse function is textured.
  bool IsTextured() const override { return FTexture != nullptr; }

  void SetKa(float ka) { FAmbient->Kd = ka; }
  void SetKd(float kd) { FDiffuse->Kd = kd; }
  void SetKs(float ks) { FSpecular.Ks = ks; }
  void SetSpecularColour(const TRTColour& cs) { FSpecular.Cs = cs; }
  void SetExponent(float e) { FSpecular.Exponent = e; }
  // Plain ambient and diffuse functions of the colour (keeping their kd).
  void SetColour(const TRTColour& colour);
  // Textured ambient and diffuse functions (keeping their kd); the texture
  // is not owned.
  void SetTexture(const TRTTexture* texture);

  const TRTGenericLambertianBRDF& Ambient() const { return *FAmbient; }
  const TRTGenericLambertianBRDF& Diffuse() const { return *FDiffuse; }
  const TRTGlossySpecularBRDF& Specular() const { return FSpecular; }

 protected:
  // Ambient term plus every light's direct contribution.
  TRTColour ShadeDirect(const TRTShadeRec& sr) const;

  std::unique_ptr<TRTGenericLambertianBRDF> FAmbient;
  std::unique_ptr<TRTGenericLambertianBRDF> FDiffuse;
  TRTGlossySpecularBRDF FSpecular;
  const TRTTexture* FTexture = nullptr;
};

class TRTReflectiveMaterial : public TRTPhongMaterial {
 public:
  TRTColour Shade(const TRTShadeRec& sr) const override;
  void Prepare() override { ReflectiveBRDF(); }

  float Kr = 0;
  TRTColour Cr = RTWhite;
  // Above 0: glossy reflection with this many samples, else a mirror.
  int GlossySampleCount = 0;
  float ReflectiveExponent = 0;
  // The sampler a glossy reflection draws from; when none is given the
  // reflective function makes its own.
  std::shared_ptr<const TRTSampler> GlossySampler;

  // Created on first use: glossy (ks = kr, cs = cr) with a sample count,
  // else a perfect mirror of kr and cr.
  const TRTBRDF& ReflectiveBRDF() const;

  // The weight of a reflected ray given the function's value and density.
  virtual TRTColour ReflectionWeight(const TRTColour& fr, float pdf, const TRTVector3& wi,
                                     const TRTShadeRec& sr) const;

 protected:
  // Direct light plus the reflected ray.
  TRTColour ShadeReflective(const TRTShadeRec& sr) const;

 private:
  mutable std::once_flag FReflectiveOnce;
  mutable std::unique_ptr<TRTBRDF> FReflective;
};

class TRTTransparentMaterial : public TRTReflectiveMaterial {
 public:
  TRTColour Shade(const TRTShadeRec& sr) const override;
  // White under total internal reflection, else fr |n.wi| / pdf.
  TRTColour ReflectionWeight(const TRTColour& fr, float pdf, const TRTVector3& wi,
                             const TRTShadeRec& sr) const override;
  void SetKt(float kt) { Transmitter.Kt = kt; }
  void SetIndexOfRefraction(float ior) { Transmitter.IndexOfRefraction = ior; }

  TRTPerfectBRTF Transmitter;
};

}  // namespace brixa
