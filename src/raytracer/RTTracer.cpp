/*
 * Base tracer overloads that return black, and the ray-cast tracer's depth-limited trace.
 */
#include "raytracer/RTTracer.h"

#include "geometry/Errors.h"
#include "raytracer/RTMaterial.h"
#include "raytracer/RTWorld.h"

namespace brixa {

TRTColour TRTTracer::TraceRay(const TRTRay&, TRTSampleContext*) const { return RTBlack; }
TRTColour TRTTracer::TraceRay(const TRTRay&, int, TRTSampleContext*) const { return RTBlack; }
TRTColour TRTTracer::TraceRay(const TRTRay&, double, int, TRTSampleContext*) const { return RTBlack; }

TRTColour TRTRayCastTracer::TraceRay(const TRTRay& ray, int depth, TRTSampleContext* context) const {
  if (depth > World->ViewPlane.MaxDepth) return RTBlack;
  TRTShadeRec sr;
  // HitObjects clears the record but keeps this context; the ray and depth are stored after the
  // search so that clearing does not erase them.
  sr.Context = context;
  if (!World->HitObjects(ray, sr)) return World->BackgroundColour;
  sr.Ray = ray;
  sr.Depth = depth;
  if (!sr.Material) throw EBrixaError("Missing material for object.");
  return sr.Material->Shade(sr);
}

}  // namespace brixa
