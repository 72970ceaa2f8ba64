#pragma once
// Reflectance and transmission functions. n is the shading normal, wo the
// direction towards the viewer, wi towards the light or along the sampled
// direction. SampleF also reports the density its direction was drawn
// with, by which a caller divides the estimate (1 for deterministic
// directions).

#include <cstdint>
#include <memory>

#include "raytracer/RTShadeRec.h"

namespace brixa {

class TRTSampler;
class TRTTexture;

class TRTBRDF {
 public:
  virtual ~TRTBRDF() = default;
  virtual TRTColour F(const TRTShadeRec& sr, const TRTVector3& wo, const TRTVector3& wi) const;
  virtual TRTColour SampleF(const TRTShadeRec& sr, const TRTVector3& wo, TRTVector3& wi, float& pdf) const;
  virtual TRTColour Rho(const TRTShadeRec& sr, const TRTVector3& wo) const;
};

class TRTGenericLambertianBRDF : public TRTBRDF {
 public:
  float Kd = 0;
};

// kd cd / pi; Rho kd cd.
class TRTLambertianBRDF : public TRTGenericLambertianBRDF {
 public:
  TRTColour Cd = RTWhite;
  TRTColour F(const TRTShadeRec& sr, const TRTVector3& wo, const TRTVector3& wi) const override;
  TRTColour Rho(const TRTShadeRec& sr, const TRTVector3& wo) const override;
};

// kd times the texture's colour at the hit, / pi for F.
class TRTTexturedLambertianBRDF : public TRTGenericLambertianBRDF {
 public:
  const TRTTexture* Texture = nullptr;  // not owned
  TRTColour F(const TRTShadeRec& sr, const TRTVector3& wo, const TRTVector3& wi) const override;
  TRTColour Rho(const TRTShadeRec& sr, const TRTVector3& wo) const override;
};

// Phong lobe ks cs (r.wi)^exponent about the mirror direction r. SampleF
// draws wi from the sampler's points mapped onto the cosine-power
// hemisphere about r and reports the lobe value with density
// (r.wi)^exponent (n.wi), so the weight of a glossy ray comes out as ks cs.
class TRTGlossySpecularBRDF : public TRTBRDF {
 public:
  TRTGlossySpecularBRDF() = default;
  // A sampler of its own with sampleCount points (when > 0).
  explicit TRTGlossySpecularBRDF(int sampleCount, std::uint64_t seed = 0);

  float Ks = 0.2f;
  TRTColour Cs = RTWhite;
  float Exponent = 1;
  // Shared with the other glossy functions of the same sample count.
  std::shared_ptr<const TRTSampler> Sampler;

  TRTColour F(const TRTShadeRec& sr, const TRTVector3& wo, const TRTVector3& wi) const override;
  TRTColour SampleF(const TRTShadeRec& sr, const TRTVector3& wo, TRTVector3& wi, float& pdf) const override;
};

// The mirror: wi = 2 (n.wo) n - wo, value kr cr / (n.wi).
class TRTPerfectSpecularBRDF : public TRTBRDF {
 public:
  float Kr = 0;
  TRTColour Cr = RTWhite;
  TRTColour SampleF(const TRTShadeRec& sr, const TRTVector3& wo, TRTVector3& wi, float& pdf) const override;
};

class TRTBRTF {
 public:
  virtual ~TRTBRTF() = default;
  virtual TRTColour F(const TRTShadeRec& sr, const TRTVector3& wo, const TRTVector3& wt) const;
  virtual TRTColour SampleF(const TRTShadeRec& sr, const TRTVector3& wo, TRTVector3& wt) const;
  virtual TRTColour Rho(const TRTShadeRec& sr, const TRTVector3& wo) const;
  virtual bool TotalInternalReflection(const TRTShadeRec& sr) const;
};

class TRTPerfectBRTF : public TRTBRTF {
 public:
  float IndexOfRefraction = 1;
  float Kt = 0;
  TRTColour SampleF(const TRTShadeRec& sr, const TRTVector3& wo, TRTVector3& wt) const override;
  bool TotalInternalReflection(const TRTShadeRec& sr) const override;
};

}  // namespace brixa
