#pragma once
// Small vector and rotation types used across the engine and the game.
// Conventions: y is up, +z is forward, +x is right; angles at the interface are degrees.
#include <algorithm>
#include <cmath>

namespace eng {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;
constexpr float kEpsilon = 1.401298e-45f;  // smallest positive single-precision value

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  Vec2 operator*(float s) const { return {x * s, y * s}; }
  Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vec2& operator-=(Vec2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  bool operator==(const Vec2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator-() const { return {-x, -y, -z}; }
  Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(const Vec3& o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  Vec3& operator-=(const Vec3& o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  Vec3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  bool operator==(const Vec3&) const = default;
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

  float SqrLength() const { return x * x + y * y + z * z; }
  float Length() const { return std::sqrt(SqrLength()); }
  Vec3 Normalized() const {
    float l = Length();
    return l > 1e-6f ? *this / l : Vec3{};
  }
  static constexpr Vec3 Zero() { return {0, 0, 0}; }
  static constexpr Vec3 One() { return {1, 1, 1}; }
  static constexpr Vec3 Up() { return {0, 1, 0}; }
  static constexpr Vec3 Forward() { return {0, 0, 1}; }
  static constexpr Vec3 Right() { return {1, 0, 0}; }
};

inline Vec3 operator*(float s, const Vec3& v) { return v * s; }
inline float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Distance(const Vec3& a, const Vec3& b) { return (a - b).Length(); }
inline Vec3 Scale(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
inline Vec3 Min(const Vec3& a, const Vec3& b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
inline Vec3 Max(const Vec3& a, const Vec3& b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }
// The vector on the ground plane: y set to 0.
inline Vec3 Flat(const Vec3& v) { return {v.x, 0, v.z}; }
// Yaw of a direction about y: 0 along +z, 90 along +x (radians: 0 and pi/2).
inline float YawRadians(const Vec3& direction) { return std::atan2(direction.x, direction.z); }
inline float YawDegrees(const Vec3& direction) { return YawRadians(direction) * kRad2Deg; }
// Moves `from` towards `to` by at most `maxStep` world units.
Vec3 MoveTowards(const Vec3& from, const Vec3& to, float maxStep);

struct Color {
  float r = 1, g = 1, b = 1, a = 1;  // each in [0, 1]
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
};

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  bool operator==(const Quat&) const = default;

  static constexpr Quat Identity() { return {0, 0, 0, 1}; }
  static Quat AngleAxis(float degrees, const Vec3& axis);
  // Rotation about z, then x, then y (degrees), the usual order for a character's yaw/pitch/roll.
  static Quat Euler(float xDeg, float yDeg, float zDeg);
  static Quat Euler(const Vec3& deg) { return Euler(deg.x, deg.y, deg.z); }
  // Rotation whose forward (+z) looks along `forward` with `up` as near to up as it can be.
  static Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3::Up());
  static Quat FromToRotation(const Vec3& from, const Vec3& to);
  static Quat Slerp(const Quat& a, const Quat& b, float t);

  Quat operator*(const Quat& q) const;
  Vec3 operator*(const Vec3& v) const;
  Quat Inverse() const { return {-x, -y, -z, w}; }
  Quat Normalized() const;
  Vec3 EulerAngles() const;  // degrees in [0, 360)
};
float Dot(const Quat& a, const Quat& b);
float Angle(const Quat& a, const Quat& b);  // degrees

// Column-major 4x4 matrix, as GL expects it.
struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  static Mat4 Identity() { return {}; }
  static Mat4 TRS(const Vec3& t, const Quat& r, const Vec3& s);
  // GL clip space; the view looks down -z, so a camera's view matrix flips z (see render).
  static Mat4 Perspective(float fovYDeg, float aspect, float nearZ, float farZ);
  static Mat4 Scale(const Vec3& s);
  Mat4 operator*(const Mat4& o) const;
  Vec3 MultiplyPoint(const Vec3& p) const;
  Vec3 MultiplyVector(const Vec3& v) const;
  Mat4 Inverse() const;
  // Determinant of the upper 3 x 3: negative when the matrix mirrors.
  float Determinant3() const;
  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }
};

inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float LerpF(float a, float b, float t) { return a + (b - a) * t; }
// Signed shortest turn from angle `from` to angle `to`, degrees in (-180, 180].
inline float DeltaAngle(float from, float to) {
  float d = std::fmod(to - from, 360.0f);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}
// The world limit: no position or speed that scene data sets, and no place a body may reach,
// lies further from the origin than this on any axis (world units, world units per second).
constexpr float kWorldLimit = 1e6f;
// True when every coordinate is finite and within +-kWorldLimit.
bool InsideWorldLimit(const Vec3& v);

// The cell a coordinate falls in on a uniform grid of cells `cellSize` wide (any grid keyed by
// position). Cells end at +-2^30: a coordinate further out is in the outermost cell on its side,
// one that is not a number in cell 0, so every float has a cell and no index can overflow.
int GridCell(float coordinate, float cellSize);

inline bool Approximately(float a, float b) {
  return std::fabs(a - b) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}

}  // namespace eng
