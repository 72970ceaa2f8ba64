#pragma once
// Per-frame GL state shared by the views: clearing, a perspective camera and
// a simple headlight-style lighting rig. Needs a current GL context.

#include "geometry/Types.h"

namespace brixa {

// Clears colour and depth to the given background and enables depth testing.
void BeginFrame(const TRGBColor& background);

// Projection: perspective frustum with the vertical field of view in degrees.
void SetPerspectiveProjection(int width, int height, double fovYDegrees, double zNear, double zFar);

// Model-view: camera at eye looking at target with +Y (world) up.
void SetLookAt(const TPoint3D& eye, const TPoint3D& target);

// One white directional light from the viewer's upper left plus some ambient
// light; glColor drives the material's ambient and diffuse colour.
void EnableDefaultLighting();
void DisableLighting();

}  // namespace brixa
