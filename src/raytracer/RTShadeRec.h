#pragma once
// TRTShadeRec: what one traced ray found. Cleared before each search; the
// object hit fills position, normal, material and texture coordinates, the
// tracer adds the ray and its depth before the material shades it.

#include "raytracer/RTTypes.h"

namespace brixa {

class TRTMaterial;
class TRTWorld;
class TRTSampleContext;

class TRTShadeRec {
 public:
  bool Hit = false;
  TRTVector3 HitPoint;
  // Position used for texturing, as the object reported it.
  TRTVector3 LocalHitPoint;
  TRTVector3 Normal;
  const TRTMaterial* Material = nullptr;
  const TRTWorld* World = nullptr;
  TRTRay Ray;
  int Depth = 0;
  double T = 0;
  double U = 0, V = 0;
  // Random state of the pixel being rendered (samplers draw from it); the
  // render loop sets it, one per thread.
  TRTSampleContext* Context = nullptr;
};

}  // namespace brixa
