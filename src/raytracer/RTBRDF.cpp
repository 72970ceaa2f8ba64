/*
 * Implements the reflectance and transmission functions declared in RTBRDF.h. The base classes
 * return black, and SampleF reports a density of 1. The Lambertian variants return a constant,
 * from a colour or from a texture at the hit. The glossy function evaluates and samples a Phong
 * lobe about the mirror direction. The perfect mirror and the refractor compute a single direction
 * from the normal.
 */
#include "raytracer/RTBRDF.h"

#include <algorithm>
#include <cmath>

#include "raytracer/RTSampler.h"
#include "raytracer/RTTexture.h"

namespace brixa {

namespace {
constexpr float InvPi = float(1.0 / RTPi);
}

TRTColour TRTBRDF::F(const TRTShadeRec&, const TRTVector3&, const TRTVector3&) const { return RTBlack; }
// Black with density 1 lets a caller divide by the density without a zero; wi is left as passed.
TRTColour TRTBRDF::SampleF(const TRTShadeRec&, const TRTVector3&, TRTVector3&, float& pdf) const {
  pdf = 1;
  return RTBlack;
}
TRTColour TRTBRDF::Rho(const TRTShadeRec&, const TRTVector3&) const { return RTBlack; }

TRTColour TRTLambertianBRDF::F(const TRTShadeRec&, const TRTVector3&, const TRTVector3&) const {
  // Example: Kd 0.6 and a white Cd give 0.6/π ≈ 0.191 per channel; Rho gives 0.6.
  return Cd * (Kd * InvPi);
}
TRTColour TRTLambertianBRDF::Rho(const TRTShadeRec&, const TRTVector3&) const { return Cd * Kd; }

TRTColour TRTTexturedLambertianBRDF::F(const TRTShadeRec& sr, const TRTVector3&, const TRTVector3&) const {
  // A null texture counts as white, so F reduces to kd/π.
  return (Texture ? Texture->GetColour(sr) : RTWhite) * (Kd * InvPi);
}
TRTColour TRTTexturedLambertianBRDF::Rho(const TRTShadeRec& sr, const TRTVector3&) const {
  return (Texture ? Texture->GetColour(sr) : RTWhite) * Kd;
}

TRTGlossySpecularBRDF::TRTGlossySpecularBRDF(int sampleCount, std::uint64_t seed) {
  // With sampleCount <= 0 Sampler stays null, and SampleF then always returns the mirror
  // direction.
  if (sampleCount > 0)
    Sampler = std::make_shared<TRTMultiJitteredSampler>(sampleCount, TRTSampler::DefaultSetCount, seed);
}

TRTColour TRTGlossySpecularBRDF::F(const TRTShadeRec& sr, const TRTVector3& wo, const TRTVector3& wi) const {
  // Mirror of wo about the normal: n=(0,1,0) and wo=(1,1,0)/√2 give r=(-1,1,0)/√2.
  const TRTVector3 r = 2 * Dot(sr.Normal, wo) * sr.Normal - wo;
  const double rDotWi = Dot(r, wi);
  // pow of a negative base with a fractional exponent is NaN, so only the half-space in front of r
  // is evaluated.
  if (rDotWi <= 0) return RTBlack;
  return Cs * (Ks * float(std::pow(rDotWi, double(Exponent))));
}

TRTColour TRTGlossySpecularBRDF::SampleF(const TRTShadeRec& sr, const TRTVector3& wo, TRTVector3& wi,
                                         float& pdf) const {
  const TRTVector3& n = sr.Normal;
  const TRTVector3 r = 2 * Dot(n, wo) * n - wo;
  // The fixed vector crossed with r gives an axis u perpendicular to r; v completes the frame (u,
  // v, r).
  const TRTVector3 u = Normalize(Cross(TRTVector3{0.00424, 1, 0.00654}, r));
  const TRTVector3 v = Cross(u, r);
  TRTVector3 sp{0, 0, 1};
  // Without a sampler or a sampling context, sp=(0,0,1), so wi=r and the lobe is 1.
  if (Sampler && sr.Context) sp = Sampler->SampleHemisphere(*sr.Context, Exponent);
  wi = sp.x * u + sp.y * v + sp.z * r;
  // Negating the u and v parts turns wi half a turn about r, keeping its angle to r.
  if (Dot(n, wi) < 0) wi = -sp.x * u - sp.y * v + sp.z * r;
  const double lobe = std::pow(std::max(0.0, Dot(r, wi)), double(Exponent));
  // Example: wi=r with n·r=0.8 gives lobe 1 and pdf 0.8.
  pdf = float(lobe * Dot(n, wi));
  return Cs * (Ks * float(lobe));
}

TRTColour TRTPerfectSpecularBRDF::SampleF(const TRTShadeRec& sr, const TRTVector3& wo, TRTVector3& wi,
                                          float& pdf) const {
  const TRTVector3& n = sr.Normal;
  wi = 2 * Dot(n, wo) * n - wo;
  pdf = 1;
  // Dividing by n·wi cancels the cosine a caller multiplies in, leaving kr cr. For example, Kr 0.5
  // and n·wi 0.5 give 1 per channel of a white Cr.
  return Cr * (Kr / float(Dot(n, wi)));
}

TRTColour TRTBRTF::F(const TRTShadeRec&, const TRTVector3&, const TRTVector3&) const { return RTBlack; }
TRTColour TRTBRTF::SampleF(const TRTShadeRec&, const TRTVector3&, TRTVector3&) const { return RTBlack; }
TRTColour TRTBRTF::Rho(const TRTShadeRec&, const TRTVector3&) const { return RTBlack; }
bool TRTBRTF::TotalInternalReflection(const TRTShadeRec&) const { return false; }

bool TRTPerfectBRTF::TotalInternalReflection(const TRTShadeRec& sr) const {
  const TRTVector3 wo = -sr.Ray.Direction;
  const double c = Dot(sr.Normal, wo);
  // c >= 0 means the ray arrives on the side the normal faces, so the ratio is the index itself;
  // otherwise it is inverted.
  const double eta = c >= 0 ? IndexOfRefraction : 1.0 / IndexOfRefraction;
  // A negative cos²θt means no refracted ray. Example: index 1.5 from inside with c=0.5 gives
  // 1-0.75/0.444 < 0.
  return 1 - (1 - c * c) / (eta * eta) < 0;
}

TRTColour TRTPerfectBRTF::SampleF(const TRTShadeRec& sr, const TRTVector3& wo, TRTVector3& wt) const {
  TRTVector3 n = sr.Normal;
  double c = Dot(n, wo), eta = IndexOfRefraction;
  if (c < 0) {
    c = -c;
    n = -n;
    eta = 1.0 / IndexOfRefraction;
  }
  // The clamp keeps sqrt away from negative values at total internal reflection, which gives cosT
  // 0.
  const double cosT = std::sqrt(std::max(0.0, 1 - (1 - c * c) / (eta * eta)));
  wt = -wo / eta - (cosT - c / eta) * n;
  // Uses the unflipped normal with fabs, so the flip above does not change the sign. Example:
  // head-on from outside with index 1.5 gives wt=-n and Kt/2.25.
  return RTWhite * float(Kt / (eta * eta * std::fabs(Dot(sr.Normal, wt))));
}

}  // namespace brixa
