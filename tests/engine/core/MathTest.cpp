// Small vector and angle helpers: yaw of a direction, the ground-plane projection, turns.
#include <gtest/gtest.h>

#include "engine/core/Math.h"

namespace {
using namespace eng;

// Checks yaw, ground projection and shortest turns against tables of worked values. Yaw is also
// checked by rotating the forward vector and comparing it with the flattened direction, which ties
// YawDegrees to the sign convention of Quat::Euler.
struct YawCase {
  Vec3 direction;
  float degrees;
};

TEST(MathTest, YawOfADirectionIsMeasuredFromForwardTowardsRight) {
  const YawCase cases[] = {
      {{0, 0, 1}, 0},  {{1, 0, 0}, 90},     {{0, 0, -1}, 180}, {{-1, 0, 0}, -90},
      {{1, 0, 1}, 45}, {{-1, 0, -1}, -135}, {{2, 7, 2}, 45},   {{0, -3, 5}, 0},
  };
  for (const YawCase& c : cases) {
    EXPECT_NEAR(YawDegrees(c.direction), c.degrees, 1e-4f) << c.direction.x << "," << c.direction.z;
    EXPECT_NEAR(YawRadians(c.direction), c.degrees * kDeg2Rad, 1e-6f);
    // Turning forward by the yaw points along the direction on the ground.
    Vec3 turned = Quat::Euler(0, YawDegrees(c.direction), 0) * Vec3::Forward();
    // Normalized because the turned forward vector has length 1: (2, 7, 2) becomes about (0.707,
    // 0, 0.707).
    Vec3 want = Flat(c.direction).Normalized();
    EXPECT_NEAR(turned.x, want.x, 1e-5f);
    EXPECT_NEAR(turned.z, want.z, 1e-5f);
  }
}

TEST(MathTest, FlatDropsOnlyTheHeight) {
  const Vec3 cases[] = {{1, 2, 3}, {-4, -5, 6}, {0, 9, 0}, {0.5f, 0, -0.25f}};
  for (const Vec3& v : cases) EXPECT_EQ(Flat(v), Vec3(v.x, 0, v.z));
}

TEST(MathTest, DeltaAngleIsTheShortestSignedTurn) {
  struct Case {
    float from, to, delta;
  };
  // Whole turns drop out: 350 to 10 is -340 + 360 = 20, and -720 to 45 is 765 - 720 = 45. A half
  // turn comes out as +180 in either direction.
  const Case cases[] = {
      {0, 90, 90},   {90, 0, -90},   {350, 10, 20},  {10, 350, -20}, {0, 180, 180},
      {180, 0, 180}, {0, -180, 180}, {-720, 45, 45}, {30, 30, 0},    {0, 540, 180},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(DeltaAngle(c.from, c.to), c.delta) << c.from << " -> " << c.to;
}

}  // namespace
