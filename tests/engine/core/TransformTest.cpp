// Transforms: world and local pose through parents, re-parenting, directions; and the math
// conventions the game relies on (y up, +z forward, Euler order).
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"

namespace {

void ExpectNear(const eng::Vec3& a, const eng::Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4);
  EXPECT_NEAR(a.y, b.y, 1e-4);
  EXPECT_NEAR(a.z, b.z, 1e-4);
}

TEST(TransformTest, WorldPoseFollowsParentsAndReparentingKeepsOrNotTheWorldPose) {
  eng::GameObject parent("parent"), child("child");
  parent.transform().SetPosition({10, 0, 0});
  parent.transform().SetRotation(eng::Quat::Euler(0, 90, 0));
  parent.transform().SetLocalScale({2, 2, 2});
  child.transform().SetParent(&parent.transform(), false);
  child.transform().SetLocalPosition({0, 0, 1});
  ExpectNear(child.transform().position(), {12, 0, 0});  // forward of a 90-degree yaw is +x
  ExpectNear(child.transform().forward(), {1, 0, 0});
  ExpectNear(parent.transform().InverseTransformPoint({12, 0, 0}), {0, 0, 1});

  child.transform().SetParent(nullptr, true);
  ExpectNear(child.transform().position(), {12, 0, 0});
  ExpectNear(child.transform().lossyScale(), {2, 2, 2});

  child.transform().SetParent(&parent.transform(), true);
  ExpectNear(child.transform().localPosition(), {0, 0, 1});
  ExpectNear(child.transform().localScale(), {1, 1, 1});

  // Keeping the local pose moves the object with its new parent.
  eng::GameObject other("other");
  other.transform().SetPosition({0, 5, 0});
  child.transform().SetParent(&other.transform(), false);
  ExpectNear(child.transform().position(), {0, 5, 1});
  EXPECT_EQ(&child.transform().root(), &other.transform());
  EXPECT_EQ(parent.transform().childCount(), 0);
}

TEST(TransformTest, ParentingACycleIsRefused) {
  eng::GameObject a("a"), b("b");
  b.transform().SetParent(&a.transform());
  a.transform().SetParent(&b.transform());
  EXPECT_EQ(a.transform().parent(), nullptr);
}

TEST(TransformTest, EulerAnglesRoundTripAndLookRotationFaces) {
  for (eng::Vec3 e : {eng::Vec3{10, 20, 30}, eng::Vec3{0, 270, 0}, eng::Vec3{45, 0, 350}}) {
    eng::Quat q = eng::Quat::Euler(e);
    EXPECT_LT(eng::Angle(q, eng::Quat::Euler(q.EulerAngles())), 0.01f);
  }
  eng::Quat look = eng::Quat::LookRotation({1, 0, 1});
  ExpectNear(look * eng::Vec3::Forward(), eng::Vec3{1, 0, 1}.Normalized());
  ExpectNear(look * eng::Vec3::Up(), {0, 1, 0});
}

// A character-like tree: two objects called "hand" (the first one depth-first is under "arm"),
// and a "car" whose subtree the skipping search passes over.
TEST(TransformTest, FindDescendantTakesTheFirstDepthFirstMatchAndPassesOverSkippedSubtrees) {
  eng::GameObject root("root"), arm("arm"), hand("hand"), elbow("elbow"), finger("finger"), hand2("hand"), car("car"),
      wheel("wheel");
  arm.transform().SetParent(&root.transform());
  hand.transform().SetParent(&arm.transform());
  elbow.transform().SetParent(&arm.transform());
  finger.transform().SetParent(&elbow.transform());
  hand2.transform().SetParent(&root.transform());
  car.transform().SetParent(&root.transform());
  wheel.transform().SetParent(&car.transform());
  auto skipCars = [](const eng::Transform& t) { return t.gameObject().name == "car"; };

  struct Case {
    const char* name;
    bool skipCars;
    eng::GameObject* expected;
  } cases[] = {
      {"hand", false, &hand},                                // the one inside "arm" comes before the later sibling
      {"finger", false, &finger},                            // two levels down
      {"root", false, nullptr},                              // the object searched from is not a descendant
      {"wheel", false, &wheel},   {"wheel", true, nullptr},  // inside a skipped subtree
      {"car", true, nullptr},                                // the skipped object itself is not matched either
      {"hand", true, &hand},      {"", false, nullptr},     {"missing", false, nullptr},
  };
  for (const Case& c : cases) {
    eng::Transform* found = root.transform().FindDescendant(c.name, c.skipCars ? +skipCars : nullptr);
    EXPECT_EQ(found ? &found->gameObject() : nullptr, c.expected) << c.name << (c.skipCars ? " (skipping cars)" : "");
  }
}

TEST(RandomTest, SeededStreamRepeatsAndRangesHoldTheirEnds) {
  eng::Random::InitState(7);
  std::vector<int> first;
  for (int i = 0; i < 20; ++i) first.push_back(eng::Random::Range(0, 1000));
  eng::Random::InitState(7);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(eng::Random::Range(0, 1000), first[static_cast<size_t>(i)]);

  bool sawMin = false;
  for (int i = 0; i < 2000; ++i) {
    int v = eng::Random::Range(3, 6);
    EXPECT_GE(v, 3);
    EXPECT_LT(v, 6);  // the upper end is excluded for integers
    sawMin = sawMin || v == 3;
    float f = eng::Random::Range(-1.0f, 1.0f);
    EXPECT_GE(f, -1.0f);
    EXPECT_LE(f, 1.0f);
  }
  EXPECT_TRUE(sawMin);
  EXPECT_EQ(eng::Random::Range(5, 5), 5);
  EXPECT_NEAR(eng::Random::onUnitSphere().Length(), 1.0f, 1e-4);
  EXPECT_LE(eng::Random::insideUnitSphere().Length(), 1.0f);
}

}  // namespace
