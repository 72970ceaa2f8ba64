/*
 * Implements the light primitives. Each constructor sets the name, the primitive type and, for
 * point and spot lights, default falloff. CreateNew returns a fresh default object of the same
 * kind. Assign copies in layers: the base light fields first, then falloff and the cone only when
 * the source carries them. RotateToDirection keeps the marker mesh aimed along Direction.
 */
#include "geometry/Lights.h"

#include "geometry/Math.h"

namespace brixa {

namespace {

// Copies the three coordinates through SetXYZ rather than assigning the whole vertex object.
void CopyVertice(TVertice& to, const TVertice& from) { to.SetXYZ(from.X, from.Y, from.Z); }

// Attenuation and range, shared by point and spot lights.
void CopyFalloff(TLight& to, const TBasePrimitive& source) {
  const auto* light = dynamic_cast<const TLight*>(&source);
  // Skips sources that are not lights, so a point light assigned from a plain primitive keeps its
  // own falloff. It also skips self-assignment.
  if (!light || light == &to) return;
  to.AttenuationConstant = light->AttenuationConstant;
  to.AttenuationLinear = light->AttenuationLinear;
  to.AttenuationQuadratic = light->AttenuationQuadratic;
  to.Range = light->Range;
}

}  // namespace

// --- TLight ---------------------------------------------------------------------------

TLight::TLight() {
  Name = "light";
  PrimitiveType = TPrimitiveType::ptLight;
  HasGeometry = false;
  SnapMethod = smNone;
}

std::unique_ptr<TBasePrimitive> TLight::CreateNew() const { return std::make_unique<TLight>(); }

void TLight::Assign(const TBasePrimitive& source) {
  // Self-assignment returns before the base Assign as well.
  if (&source == this) return;
  if (const auto* light = dynamic_cast<const TLight*>(&source)) {
    CopyVertice(LightPosition, light->LightPosition);
    Diffuse = light->Diffuse;
    Specular = light->Specular;
    Active = light->Active;
    LightCastShadows = light->LightCastShadows;
    LightSnap = light->LightSnap;
    LightReserve = light->LightReserve;
    Intensity = light->Intensity;
    Tag = light->Tag;
    CopyVertice(Direction, light->Direction);
    CopyVertice(PreviousDirection, light->PreviousDirection);
  }
  // Runs for any source kind, so a non-light source still brings its base fields and marker mesh.
  TBasePrimitive::Assign(source);
}

void TLight::RotateToDirection() {
  const double angle = VerticeAngle(PreviousDirection, Direction);
  auto cross = VerticeCross(PreviousDirection, Direction);
  TVector3f axis;
  // For unit directions the cross product's length is the sine of the angle. Below 0.005 the
  // directions are within about 0.3 degrees of parallel or opposite, and the cross product is too
  // short to normalize reliably.
  if (cross->Length() < 0.005) {
    // Parallel or opposite directions leave no rotation axis: any axis at
    // right angles to the direction turns the marker onto it.
    axis = PerpendicularAxis(VerticeToVector(Direction));
  } else {
    cross->Normalize();
    axis = VerticeToVector(*cross);
  }
  const TPoint3D a{axis.x, axis.y, axis.z};
  // The axis passes through LightPosition, so the marker turns in place around the light.
  const TMatrix rotation = AxisAngleMatrix(a, LightPosition.Position(), angle);
  for (TVertice* v : Vertices) v->SetPosition(MatrixRotatePoint(rotation, v->Position()));
  // Recording the reached direction makes the next call rotate only by the change since this one.
  // Without it, a second call would turn the marker again by the full angle.
  CopyVertice(PreviousDirection, Direction);
  Update(true);
}

// --- Kinds of light -------------------------------------------------------------------

TPointLight::TPointLight() {
  Name = "pointlight";
  PrimitiveType = TPrimitiveType::ptPointLight;
  Range = 1000;
  AttenuationConstant = 1;
  AttenuationLinear = 0;
  AttenuationQuadratic = 0.000003f;
}

std::unique_ptr<TBasePrimitive> TPointLight::CreateNew() const { return std::make_unique<TPointLight>(); }

void TPointLight::Assign(const TBasePrimitive& source) {
  TLight::Assign(source);
  CopyFalloff(*this, source);
}

TDirectionalLight::TDirectionalLight() {
  Name = "directionallight";
  PrimitiveType = TPrimitiveType::ptDirectionalLight;
}

std::unique_ptr<TBasePrimitive> TDirectionalLight::CreateNew() const { return std::make_unique<TDirectionalLight>(); }

TSpotLight::TSpotLight() {
  Name = "spotlight";
  PrimitiveType = TPrimitiveType::ptSpotLight;
  Range = 1000;
  AttenuationConstant = 1;
  AttenuationLinear = 0;
  AttenuationQuadratic = 0;
}

std::unique_ptr<TBasePrimitive> TSpotLight::CreateNew() const { return std::make_unique<TSpotLight>(); }

void TSpotLight::Assign(const TBasePrimitive& source) {
  TLight::Assign(source);
  CopyFalloff(*this, source);
  // Only a spot light source has a cone; from any other light the cone keeps its current values.
  if (const auto* spot = dynamic_cast<const TSpotLight*>(&source); spot && spot != this) {
    ConeInner = spot->ConeInner;
    ConeOuter = spot->ConeOuter;
    ConeFalloff = spot->ConeFalloff;
  }
}

}  // namespace brixa
