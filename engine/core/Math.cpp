/*
 * Vector stepping, grid cells, quaternion rotations and 4x4 matrices. Angles go in and out in
 * degrees and are converted to radians for the trigonometry. Rotations are built by AngleAxis or
 * from a basis, combined with the product operator and applied to vectors directly or through
 * Mat4::TRS; these formulas expect unit quaternions. In products of quaternions and of matrices
 * the right operand acts first. Degenerate input, such as a zero direction or a singular matrix,
 * mostly takes an early return with a fixed result.
 */
#include "engine/core/Math.h"

namespace eng {

bool InsideWorldLimit(const Vec3& v) {
  auto inside = [](float c) { return std::fabs(c) <= kWorldLimit; };  // false for NaN
  return inside(v.x) && inside(v.y) && inside(v.z);
}

int GridCell(float coordinate, float cellSize) {
  constexpr double kOuterCell = 1 << 30;
  // floor, not truncation, so cells keep their width across zero: -0.5 with cell size 2 falls in
  // cell -1, not 0.
  double cell = std::floor(static_cast<double>(coordinate) / cellSize);
  // Has to come before the clamp, which lets NaN through; converting NaN or an out-of-range double
  // to int is undefined. The bound of 2^30 also leaves room to add neighbour offsets to a cell.
  if (std::isnan(cell)) return 0;
  return static_cast<int>(std::clamp(cell, -kOuterCell, kOuterCell));
}

Vec3 MoveTowards(const Vec3& from, const Vec3& to, float maxStep) {
  Vec3 d = to - from;
  float len = d.Length();
  // Returns the target itself, so repeated steps arrive exactly and never overshoot; the length
  // test also avoids dividing by almost zero.
  if (len <= maxStep || len < 1e-9f) return to;
  return from + d / len * maxStep;
}

Quat Quat::AngleAxis(float degrees, const Vec3& axis) {
  Vec3 a = axis.Normalized();
  // A quaternion holds half the angle: 90 degrees about Y gives y and w of about 0.707.
  float h = degrees * kDeg2Rad * 0.5f;
  float s = std::sin(h);
  return {a.x * s, a.y * s, a.z * s, std::cos(h)};
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
  // Turns about Z first, then X, then Y. EulerAngles takes a rotation apart in this same order, so
  // the two must change together.
  return AngleAxis(yDeg, Vec3::Up()) * AngleAxis(xDeg, Vec3::Right()) * AngleAxis(zDeg, Vec3::Forward());
}

// Turns three perpendicular unit axes into a quaternion. Each branch takes the root for a
// component that is large enough to divide by, where s is four times that component, and gets the
// others from sums or differences of mirrored matrix entries. The identity has trace 3, so s is 4
// and w is 1; a half turn about X has trace -1 and takes the second branch, where s is 4 and x is
// 1.
static Quat FromBasis(const Vec3& r, const Vec3& u, const Vec3& f) {
  // Matrix with columns r, u, f.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quat q;
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

Quat Quat::LookRotation(const Vec3& forward, const Vec3& up) {
  Vec3 f = forward.Normalized();
  if (f.SqrLength() < 1e-12f) return Identity();
  Vec3 r = Cross(up, f);
  // With up parallel to forward the cross product vanishes and gives no right axis, so another
  // reference is used: world up, or world right when forward is itself nearly vertical.
  if (r.SqrLength() < 1e-12f) r = Cross(std::fabs(f.y) < 0.99f ? Vec3::Up() : Vec3::Right(), f);
  r = r.Normalized();
  // Recomputed from the other two axes, because the up passed in need not be perpendicular to
  // forward.
  Vec3 u = Cross(f, r);
  return FromBasis(r, u, f);
}

Quat Quat::FromToRotation(const Vec3& from, const Vec3& to) {
  Vec3 a = from.Normalized(), b = to.Normalized();
  float d = Dot(a, b);
  if (d > 0.999999f) return Identity();
  // Opposite directions leave the axis open, and the formula at the end would be close to all
  // zeros. Any perpendicular axis serves for the half turn; the second cross product covers a
  // vector along X.
  if (d < -0.999999f) {
    Vec3 axis = Cross(Vec3::Right(), a);
    if (axis.SqrLength() < 1e-6f) axis = Cross(Vec3::Up(), a);
    return AngleAxis(180.0f, axis);
  }
  Vec3 c = Cross(a, b);
  // Normalizing the cross product together with 1 + cos gives the half-angle form without
  // trigonometry. At 90 degrees the cross product has length 1 and w is 1, so w becomes 0.707, the
  // cosine of 45 degrees.
  return Quat{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

Quat Quat::Slerp(const Quat& a, const Quat& bIn, float t) {
  t = Clamp01(t);
  Quat b = bIn;
  float d = Dot(a, b);
  // q and -q are the same rotation; flipping one makes the blend take the shorter way round.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // Nearly equal rotations would divide by a sine close to zero, so they are blended linearly and
  // normalized.
  if (d > 0.9995f) {
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .Normalized();
  }
  float th = std::acos(d);
  // The weights keep the turning speed even in t. With th at 60 degrees and t at 0.5 both are sin
  // 30 / sin 60, about 0.577.
  float sa = std::sin((1 - t) * th) / std::sin(th), sb = std::sin(t * th) / std::sin(th);
  return {a.x * sa + b.x * sb, a.y * sa + b.y * sb, a.z * sa + b.z * sb, a.w * sa + b.w * sb};
}

Quat Quat::operator*(const Quat& q) const {
  return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
          w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
}

Vec3 Quat::operator*(const Vec3& v) const {
  Vec3 q{x, y, z};
  // Rotates with two cross products instead of building a matrix; the result keeps its length only
  // when the quaternion has length 1.
  Vec3 t = Cross(q, v) * 2.0f;
  return v + t * w + Cross(q, t);
}

Quat Quat::Normalized() const {
  float l = std::sqrt(x * x + y * y + z * z + w * w);
  if (l < 1e-12f) return Identity();
  return {x / l, y / l, z / l, w / l};
}

Vec3 Quat::EulerAngles() const {
  // Only the entries of the rotation matrix that the angles need; m12 is minus the sine of the X
  // angle.
  float m12 = 2 * (y * z - w * x);
  float m02 = 2 * (x * z + w * y), m22 = 1 - 2 * (x * x + y * y);
  float m10 = 2 * (x * y + w * z), m11 = 1 - 2 * (x * x + z * z);
  // Rounding can push the sine slightly past 1, where asin would return NaN.
  float ex = std::asin(Clamp(-m12, -1, 1));
  float ey, ez;
  if (std::fabs(m12) < 0.9999f) {
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {  // gimbal lock: put all yaw into y
    // Within about 0.8 degrees of straight up or down, Y and Z turn about nearly the same axis,
    // and the entries used above shrink towards zero.
    float m00 = 1 - 2 * (y * y + z * z), m20 = 2 * (x * z - w * y);
    ey = std::atan2(-m20, m00);
    ez = 0;
  }
  auto wrap = [](float deg) {
    deg = std::fmod(deg, 360.0f);
    // fmod keeps the sign, so negative angles are shifted up: -90 becomes 270.
    return deg < 0 ? deg + 360.0f : deg;
  };
  return {wrap(ex * kRad2Deg), wrap(ey * kRad2Deg), wrap(ez * kRad2Deg)};
}

float Dot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

float Angle(const Quat& a, const Quat& b) {
  // The absolute value treats q and -q as equal, and the cap keeps acos in its domain. Angles
  // below about 0.16 degrees come out as exactly 0.
  float d = std::min(std::fabs(Dot(a, b)), 1.0f);
  return d > 0.999999f ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
}

Mat4 Mat4::TRS(const Vec3& t, const Quat& q, const Vec3& s) {
  Mat4 r;
  float x = q.x, y = q.y, z = q.z, w = q.w;
  // Scale multiplies whole columns, so a point is scaled along its own axes first, then rotated,
  // then moved.
  r.at(0, 0) = (1 - 2 * (y * y + z * z)) * s.x;
  r.at(1, 0) = (2 * (x * y + w * z)) * s.x;
  r.at(2, 0) = (2 * (x * z - w * y)) * s.x;
  r.at(0, 1) = (2 * (x * y - w * z)) * s.y;
  r.at(1, 1) = (1 - 2 * (x * x + z * z)) * s.y;
  r.at(2, 1) = (2 * (y * z + w * x)) * s.y;
  r.at(0, 2) = (2 * (x * z + w * y)) * s.z;
  r.at(1, 2) = (2 * (y * z - w * x)) * s.z;
  r.at(2, 2) = (1 - 2 * (x * x + y * y)) * s.z;
  r.at(0, 3) = t.x;
  r.at(1, 3) = t.y;
  r.at(2, 3) = t.z;
  return r;
}

Mat4 Mat4::Scale(const Vec3& s) {
  Mat4 r;
  r.at(0, 0) = s.x;
  r.at(1, 1) = s.y;
  r.at(2, 2) = s.z;
  return r;
}

Mat4 Mat4::Perspective(float fovYDeg, float aspect, float n, float f) {
  Mat4 r;
  float t = 1.0f / std::tan(fovYDeg * kDeg2Rad * 0.5f);
  // Cleared first, since only five entries are set below.
  for (float& v : r.m) v = 0;
  r.at(0, 0) = t / aspect;
  r.at(1, 1) = t;
  // With the -1 further down, w becomes -z, so the view looks along negative Z. Depth maps -n to
  // -1 and -f to 1 after the divide; n and f must differ.
  r.at(2, 2) = (f + n) / (n - f);
  r.at(2, 3) = 2 * f * n / (n - f);
  r.at(3, 2) = -1;
  return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int rr = 0; rr < 4; ++rr) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += at(rr, k) * o.at(k, c);
      r.at(rr, c) = s;
    }
  return r;
}

Vec3 Mat4::MultiplyPoint(const Vec3& p) const {
  float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
  float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
  float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
  float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
  // The divide matters for projections; w of 0 has no finite point, so the undivided values are
  // returned.
  if (w != 0 && w != 1) return {x / w, y / w, z / w};
  return {x, y, z};
}

Vec3 Mat4::MultiplyVector(const Vec3& v) const {
  // Leaves out the translation column, as a direction has no position.
  return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z, at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
          at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

float Mat4::Determinant3() const {
  // Covers the rotation and scale part only; a negative value means the matrix mirrors.
  return at(0, 0) * (at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1)) - at(0, 1) * (at(1, 0) * at(2, 2) - at(1, 2) * at(2, 0)) +
         at(0, 2) * (at(1, 0) * at(2, 1) - at(1, 1) * at(2, 0));
}

Mat4 Mat4::Inverse() const {
  // Inverts by cofactors: inv receives the transposed cofactor matrix, which is then divided by
  // the determinant. The index pattern holds for row or column storage alike, because transposing
  // a matrix transposes its inverse.
  const float* a = m;
  float inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] -
           a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] +
           a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] -
           a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] +
            a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
            a[8] * a[2] * a[5];
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Mat4 r;
  // A matrix this close to singular yields a newly constructed Mat4 instead. Very small scales
  // count too: 1e-7 on all three axes gives a determinant of 1e-21.
  if (std::fabs(det) < 1e-20f) return r;
  det = 1.0f / det;
  for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * det;
  return r;
}

}  // namespace eng
