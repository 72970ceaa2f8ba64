/*
 * Computes the colour a material sends back. Phong adds an ambient term to each lit, unshadowed
 * light's diffuse and specular contribution. Reflective adds a ray traced through the world's
 * tracer at depth + 1, scaled by ReflectionWeight. Transparent then adds a transmitted ray unless
 * total internal reflection occurs. The reflective function is built once under std::call_once, on
 * first use or in Prepare.
 */
#include "raytracer/RTMaterial.h"

#include <cmath>

#include "raytracer/RTSampler.h"
#include "raytracer/RTWorld.h"

namespace brixa {

TRTColour TRTMaterial::Shade(const TRTShadeRec&) const { return RTBlack; }

TRTPhongMaterial::TRTPhongMaterial()
    : FAmbient(std::make_unique<TRTLambertianBRDF>()), FDiffuse(std::make_unique<TRTLambertianBRDF>()) {}

void TRTPhongMaterial::SetColour(const TRTColour& colour) {
  // Replaces each function with a plain Lambertian one, carrying kd across so earlier SetKa and
  // SetKd calls survive; the texture is then cleared.
  auto plain = [&](std::unique_ptr<TRTGenericLambertianBRDF>& brdf) {
    auto next = std::make_unique<TRTLambertianBRDF>();
    next->Kd = brdf->Kd;
    next->Cd = colour;
    brdf = std::move(next);
  };
  plain(FAmbient);
  plain(FDiffuse);
  FTexture = nullptr;
}

void TRTPhongMaterial::SetTexture(const TRTTexture* texture) {
  auto textured = [&](std::unique_ptr<TRTGenericLambertianBRDF>& brdf) {
    auto next = std::make_unique<TRTTexturedLambertianBRDF>();
    next->Kd = brdf->Kd;
    next->Texture = texture;
    brdf = std::move(next);
  };
  textured(FAmbient);
  textured(FDiffuse);
  FTexture = texture;
}

TRTColour TRTPhongMaterial::ShadeDirect(const TRTShadeRec& sr) const {
  const TRTVector3 wo = -sr.Ray.Direction;
  const TRTWorld& world = *sr.World;
  // The ambient term is never shadowed and does not depend on any light's direction.
  TRTColour L = FAmbient->Rho(sr, wo) * world.AmbientLight.L(sr);
  const int lights = world.LightCount();
  for (int i = 0; i < lights; ++i) {
    const TRTLight& light = *world.Light(i);
    const TRTVector3 wi = light.GetDirection(sr);
    const double nDotWi = Dot(sr.Normal, wi);
    // Lights behind the surface add nothing, and their shadow test is skipped.
    if (nDotWi <= 0) continue;
    // The shadow ray starts at the hit point and runs towards the light; it is tested only when
    // both the material and the light allow shadows.
    if (Shadows && light.CastsShadows && light.IsInShadow(TRTRay{sr.HitPoint, wi}, sr)) continue;
    L += (FDiffuse->F(sr, wo, wi) + FSpecular.F(sr, wo, wi)) * light.L(sr) * float(nDotWi);
  }
  return L;
}

TRTColour TRTPhongMaterial::Shade(const TRTShadeRec& sr) const { return ShadeDirect(sr); }

const TRTBRDF& TRTReflectiveMaterial::ReflectiveBRDF() const {
  // std::call_once lets several rendering threads call this at once; settings changed after the
  // first call are not picked up.
  std::call_once(FReflectiveOnce, [this] {
    if (GlossySampleCount > 0) {
      auto glossy = std::make_unique<TRTGlossySpecularBRDF>();
      glossy->Ks = Kr;
      glossy->Cs = Cr;
      glossy->Exponent = ReflectiveExponent;
      // Without a sampler of its own, the glossy function gets a fresh multi-jittered sampler with
      // GlossySampleCount samples.
      glossy->Sampler = GlossySampler ? GlossySampler
                                      : std::make_shared<TRTMultiJitteredSampler>(GlossySampleCount);
      FReflective = std::move(glossy);
    } else {
      auto mirror = std::make_unique<TRTPerfectSpecularBRDF>();
      mirror->Kr = Kr;
      mirror->Cr = Cr;
      FReflective = std::move(mirror);
    }
  });
  return *FReflective;
}

TRTColour TRTReflectiveMaterial::ReflectionWeight(const TRTColour& fr, float pdf, const TRTVector3&,
                                                  const TRTShadeRec&) const {
  // A zero density gives black, so no reflected ray is traced.
  return pdf > 0 ? fr / pdf : RTBlack;
}

TRTColour TRTReflectiveMaterial::ShadeReflective(const TRTShadeRec& sr) const {
  TRTColour L = ShadeDirect(sr);
  const TRTVector3 wo = -sr.Ray.Direction;
  TRTVector3 wi;
  float pdf = 1;
  const TRTColour fr = ReflectiveBRDF().SampleF(sr, wo, wi, pdf);
  const TRTColour weight = ReflectionWeight(fr, pdf, wi, sr);
  // A black weight skips the recursive trace entirely.
  if (weight == RTBlack) return L;
  const TRTColour Lr = sr.World->Tracer->TraceRay(TRTRay{sr.HitPoint, wi}, sr.Depth + 1, sr.Context);
  // The reflected radiance is scaled by n.wi and the weight.
  return L + Lr * float(Dot(sr.Normal, wi)) * weight;
}

TRTColour TRTReflectiveMaterial::Shade(const TRTShadeRec& sr) const { return ShadeReflective(sr); }

TRTColour TRTTransparentMaterial::ReflectionWeight(const TRTColour& fr, float pdf, const TRTVector3& wi,
                                                   const TRTShadeRec& sr) const {
  // When the transmitter reports total internal reflection the weight is white, so all reflected
  // light is kept.
  if (Transmitter.TotalInternalReflection(sr)) return RTWhite;
  return pdf > 0 ? fr * float(std::fabs(Dot(sr.Normal, wi)) / pdf) : RTBlack;
}

TRTColour TRTTransparentMaterial::Shade(const TRTShadeRec& sr) const {
  TRTColour L = ShadeReflective(sr);
  // Under total internal reflection no transmitted ray is traced.
  if (Transmitter.TotalInternalReflection(sr)) return L;
  const TRTVector3 wo = -sr.Ray.Direction;
  TRTVector3 wt;
  const TRTColour ft = Transmitter.SampleF(sr, wo, wt);
  // The transmitted ray continues in the incoming direction.
  const TRTColour Lt = sr.World->Tracer->TraceRay(TRTRay{sr.HitPoint, -wo}, sr.Depth + 1, sr.Context);
  return L + ft * Lt * float(std::fabs(Dot(sr.Normal, wo)));
}

}  // namespace brixa
