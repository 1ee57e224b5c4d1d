// The point lights a camera pass shades with: those whose pools reach into its view, nearest
// first, whatever their order in the scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/PointLightPick.h"

namespace {

using eng::PointLightSource;
using eng::Vec3;

// A camera at the origin looking along +z, 60 degrees high, 16:9, seeing 200 units far.
eng::Frustum ViewAlongZ() {
  eng::Mat4 view = eng::Mat4::Scale({1, 1, -1});
  return eng::Frustum::FromMatrix(eng::Mat4::Perspective(60, 16.0f / 9.0f, 0.3f, 200) * view);
}

std::vector<int> Picked(const std::vector<PointLightSource>& lights, float reach = 230) {
  eng::PointLightPick p = eng::PickPointLights(lights, {0, 0, 0}, ViewAlongZ(), reach);
  return std::vector<int>(p.index, p.index + p.count);
}

PointLightSource At(float x, float z, float range = 10) { return {{x, 1, z}, range, {1, 1, 1, 1}}; }

TEST(PointLightPickTest, TakesThePoolsThatReachIntoTheViewNearestFirst) {
  struct Case {
    std::string what;
    std::vector<PointLightSource> lights;
    std::vector<int> expected;
  };
  const std::vector<Case> cases = {
      {"no lights", {}, {}},
      {"fewer than four: all in view, nearest first", {At(0, 40), At(0, 15)}, {1, 0}},
      {"the nearest four of six, the first ones of the scene being far",
       {At(0, 150), At(2, 120), At(-2, 100), At(0, 90), At(1, 20), At(-1, 30)},
       {4, 5, 3, 2}},
      {"behind the camera out of reach of the view: left out", {At(0, -30), At(3, -60), At(0, 50)}, {2}},
      {"behind the camera but its pool reaches in front", {At(0, -5, 10), At(0, 60)}, {0, 1}},
      {"far off to the side: left out", {At(200, 10), At(0, 25)}, {1}},
      {"a wide pool counts from its edge", {At(0, 30, 5), At(0, 45, 40)}, {1, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(Picked(c.lights), c.expected) << c.what;
}

TEST(PointLightPickTest, LightsBeyondTheDrawnReachAreLeftOut) {
  EXPECT_EQ(Picked({At(0, 80), At(0, 30)}, 50), (std::vector<int>{1}));
}

// Headlights of a street of forty cars: the pick is the four whose pools lie nearest.
TEST(PointLightPickTest, AStreetOfHeadlightsGivesTheNearestFour) {
  std::vector<PointLightSource> lights;
  for (int i = 39; i >= 0; --i) lights.push_back(At(i % 2 ? 3.0f : -3.0f, 12.0f + 8.0f * static_cast<float>(i)));
  EXPECT_EQ(Picked(lights), (std::vector<int>{39, 38, 37, 36}));
}

}  // namespace
