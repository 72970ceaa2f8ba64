#pragma once
// The ray tracer's value types: 64-bit vectors for positions, directions and
// normals, 32-bit float colours (unclamped), the ray, a 3 x 3 rotation matrix
// and the small random generator every sampler draws from.

#include <cmath>
#include <cstdint>

namespace brixa {

// Stands for "no hit yet" and "unbounded" in ray parameters.
inline constexpr double RTHuge = 1.0e18;
inline constexpr double RTPi = 3.14159265358979323846;

struct TRTVector3 {
  double x = 0, y = 0, z = 0;

  constexpr double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  constexpr double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  constexpr bool operator==(const TRTVector3&) const = default;
};

inline constexpr TRTVector3 operator+(const TRTVector3& a, const TRTVector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline constexpr TRTVector3 operator-(const TRTVector3& a, const TRTVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline constexpr TRTVector3 operator-(const TRTVector3& a) { return {-a.x, -a.y, -a.z}; }
inline constexpr TRTVector3 operator*(const TRTVector3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline constexpr TRTVector3 operator*(double s, const TRTVector3& a) { return {a.x * s, a.y * s, a.z * s}; }
inline constexpr TRTVector3 operator/(const TRTVector3& a, double s) { return {a.x / s, a.y / s, a.z / s}; }
inline constexpr double Dot(const TRTVector3& a, const TRTVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline constexpr TRTVector3 Cross(const TRTVector3& a, const TRTVector3& b) {
  return {a.y * b.z - b.y * a.z, a.z * b.x - b.z * a.x, a.x * b.y - b.x * a.y};
}
inline double Length(const TRTVector3& a) { return std::sqrt(Dot(a, a)); }
// A zero vector stays unchanged.
inline TRTVector3 Normalize(const TRTVector3& a) {
  const double l = Length(a);
  return l == 0 ? a : a / l;
}
inline double Distance(const TRTVector3& a, const TRTVector3& b) { return Length(a - b); }
inline constexpr TRTVector3 Min(const TRTVector3& a, const TRTVector3& b) {
  return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
}
inline constexpr TRTVector3 Max(const TRTVector3& a, const TRTVector3& b) {
  return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
}

struct TRTPoint2 {
  double x = 0, y = 0;
  constexpr bool operator==(const TRTPoint2&) const = default;
};

struct TRTColour {
  float r = 0, g = 0, b = 0;
  constexpr bool operator==(const TRTColour&) const = default;
};

inline constexpr TRTColour RTBlack{0, 0, 0};
inline constexpr TRTColour RTWhite{1, 1, 1};

inline constexpr TRTColour operator+(const TRTColour& a, const TRTColour& b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline constexpr TRTColour& operator+=(TRTColour& a, const TRTColour& b) { return a = a + b; }
inline constexpr TRTColour operator*(const TRTColour& a, float s) { return {a.r * s, a.g * s, a.b * s}; }
inline constexpr TRTColour operator*(float s, const TRTColour& a) { return {a.r * s, a.g * s, a.b * s}; }
// Component-wise product.
inline constexpr TRTColour operator*(const TRTColour& a, const TRTColour& b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
inline constexpr TRTColour operator/(const TRTColour& a, float s) { return {a.r / s, a.g / s, a.b / s}; }
inline TRTColour Power(const TRTColour& a, float p) { return {std::pow(a.r, p), std::pow(a.g, p), std::pow(a.b, p)}; }

struct TRTRay {
  TRTVector3 Origin;
  TRTVector3 Direction;  // not necessarily unit length
  TRTVector3 At(double t) const { return Origin + t * Direction; }
};

// Row-major 3 x 3 matrix.
struct TRTMatrix3 {
  double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

  // Right-handed rotation about a unit axis by an angle in degrees.
  static TRTMatrix3 Rotation(const TRTVector3& axis, double degrees);
  TRTVector3 operator*(const TRTVector3& v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
  }
};

inline TRTMatrix3 TRTMatrix3::Rotation(const TRTVector3& a, double degrees) {
  const double r = degrees * RTPi / 180.0, s = std::sin(r), c = std::cos(r), t = 1 - c;
  TRTMatrix3 result;
  result.m[0][0] = c + a.x * a.x * t;
  result.m[0][1] = t * a.x * a.y - s * a.z;
  result.m[0][2] = t * a.x * a.z + s * a.y;
  result.m[1][0] = t * a.x * a.y + s * a.z;
  result.m[1][1] = c + a.y * a.y * t;
  result.m[1][2] = t * a.y * a.z - s * a.x;
  result.m[2][0] = t * a.x * a.z - s * a.y;
  result.m[2][1] = t * a.y * a.z + s * a.x;
  result.m[2][2] = c + a.z * a.z * t;
  return result;
}

// splitmix64 step: also the hash that derives per-pixel seeds.
inline constexpr std::uint64_t RTMix64(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// xoshiro256** seeded through splitmix64: the same numbers on every platform
// and standard library, which the reproducible renders rely on.
class TRTRandom {
 public:
  explicit TRTRandom(std::uint64_t seed = 0) { Seed(seed); }
  void Seed(std::uint64_t seed) {
    for (auto& word : FState) {
      seed += 0x9E3779B97F4A7C15ull;
      word = RTMix64(seed);
    }
  }
  std::uint64_t Next() {
    const std::uint64_t result = Rotl(FState[1] * 5, 7) * 9;
    const std::uint64_t t = FState[1] << 17;
    FState[2] ^= FState[0];
    FState[3] ^= FState[1];
    FState[1] ^= FState[2];
    FState[0] ^= FState[3];
    FState[2] ^= t;
    FState[3] = Rotl(FState[3], 45);
    return result;
  }
  // Uniform in [0, 1).
  double Uniform() { return double(Next() >> 11) * 0x1.0p-53; }
  // Uniform integer in [0, n) for n > 0 (multiply-shift, bias below 2^-32).
  std::uint32_t Below(std::uint32_t n) { return std::uint32_t(((Next() >> 32) * std::uint64_t(n)) >> 32); }

 private:
  static constexpr std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  std::uint64_t FState[4];
};

}  // namespace brixa
