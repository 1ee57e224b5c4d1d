// The invisible traffic objects of a baked city (road nodes and junctions, trigger boxes over
// the road) stay out of the game's own ray casts: the grappling hook's obstacle probe and a shot
// pass through them, while the spawner's node search still finds them.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "packages/traffic/JunctionController.h"
#include "packages/traffic/TrafficNode.h"
#include "support/EngineFixture.h"

namespace {

class TrafficObjectLayerTest : public testsupport::EngineTest, public ::testing::WithParamInterface<const char*> {
 protected:
  std::vector<std::string> ContentDirs() const override { return {CITYGAME_CONTENT_DIR}; }
};

TEST_P(TrafficObjectLayerTest, HookProbesAndShotsPassThroughWhileTheNodeSearchFindsIt) {
  NewScene();
  eng::GameObject* node = eng::Instantiate(eng::TemplateRef::Named(GetParam()), {0, 1, 0}, eng::Quat::Identity());
  ASSERT_NE(node, nullptr);
  ASSERT_NE(node->GetComponent<eng::Collider>(), nullptr);
  Step(2, 0.02f);
  const eng::Vec3 from{-6, 1, 0}, across{1, 0, 0};
  // The hook's probe: the default mask, triggers as the global setting has them (hit).
  EXPECT_FALSE(eng::Physics::Raycast(from, across, 12.0f)) << GetParam();
  // A shot: the default mask, triggers left out.
  eng::RaycastHit hit;
  EXPECT_FALSE(
      eng::Physics::Raycast(from, across, hit, 12.0f, eng::kDefaultRaycastLayers, eng::QueryTriggerInteraction::Ignore))
      << GetParam();
  // The spawner's node search (all layers) still finds it.
  auto found = eng::Physics::OverlapSphere({0, 1, 0}, 3.0f, eng::kAllLayers);
  ASSERT_EQ(found.size(), 1u) << GetParam();
  EXPECT_EQ(&found[0]->gameObject(), node);
  // A solid wall behind it is still what the probe meets.
  eng::GameObject* wall = engine->activeScene()->CreateGameObject("Wall");
  wall->transform().SetPosition({4, 1, 0});
  wall->AddComponent<eng::BoxCollider>()->size = {1, 3, 3};
  ASSERT_TRUE(eng::Physics::Raycast(from, across, hit, 12.0f));
  EXPECT_EQ(hit.collider->gameObject().name, "Wall");
}

INSTANTIATE_TEST_SUITE_P(Templates, TrafficObjectLayerTest,
                         ::testing::Values("city/traffic_node", "city/traffic_node_oneway", "city/junction"),
                         [](const auto& info) {
                           std::string n = info.param;
                           for (char& c : n)
                             if (c == '/') c = '_';
                           return n;
                         });

}  // namespace
