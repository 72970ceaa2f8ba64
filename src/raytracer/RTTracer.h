#pragma once
// Tracers decide what a ray sees. The ray-cast tracer shades the nearest
// hit with its material (which may trace further rays) and returns the
// background colour for rays that hit nothing.

#include "raytracer/RTShadeRec.h"

namespace brixa {

class TRTWorld;
class TRTSampleContext;

class TRTTracer {
 public:
  virtual ~TRTTracer() = default;
  // All black in the base.
  virtual TRTColour TraceRay(const TRTRay& ray, TRTSampleContext* context) const;
  virtual TRTColour TraceRay(const TRTRay& ray, int depth, TRTSampleContext* context) const;
  virtual TRTColour TraceRay(const TRTRay& ray, double tMin, int depth, TRTSampleContext* context) const;
};

class TRTWorldTracer : public TRTTracer {
 public:
  explicit TRTWorldTracer(const TRTWorld* world) : World(world) {}
  const TRTWorld* World;
};

class TRTRayCastTracer : public TRTWorldTracer {
 public:
  using TRTWorldTracer::TRTWorldTracer;
  using TRTTracer::TraceRay;
  // Black beyond the view plane's maximum depth; a hit without material
  // raises "Missing material for object.".
  TRTColour TraceRay(const TRTRay& ray, int depth, TRTSampleContext* context) const override;
};

}  // namespace brixa
