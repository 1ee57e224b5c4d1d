// The lanes of every shipped level fit its roads: on every two-way traffic node a car of each
// template, set down on either lane the way the spawner sets it, stands with all four corners on
// the asphalt, and its lane is clear of street furniture (trees, lights, props) along the node's
// road cell, and of the level's parked cars, by the margin the driver looks ahead with. The
// parked cars stand clear of the furniture too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/population/AIContoller.h"
#include "game/vehicles/CarComponents.h"
#include "packages/traffic/TrafficNode.h"
#include "support/GameContentFixture.h"

namespace {

using eng::Vec3;

struct CarSize {
  std::string name;
  Vec3 size;
};

class LevelLanesTest : public testsupport::GameContentTest {
 protected:
  // The body box of each car template of the level's traffic manager.
  std::vector<CarSize> CarSizes(eng::Scene& scene) {
    std::vector<CarSize> sizes;
    auto* traffic = scene.FindObjectOfType<game::AIContoller>(true);
    if (!traffic) return sizes;
    for (const eng::TemplateRef& t : traffic->vehiclesPrefabs) {
      eng::GameObject* car = eng::Instantiate(t, {0, -500, 0}, eng::Quat::Identity());
      if (auto* box = car->GetComponent<eng::BoxCollider>()) sizes.push_back({t.name, box->size});
      scene.DestroyImmediate(*car);
    }
    return sizes;
  }
};

bool IsStreetFurniture(const eng::Collider& c) {
  return c.gameObject().isStatic() && !c.gameObject().CompareTag("HandleTrigger");
}

bool IsParkedCar(const eng::Collider& c) {
  auto* car = c.transform().root().gameObject().GetComponent<game::CarComponents>();
  return car && car->parked;
}

constexpr float kLookMargin = 0.25f;  // what the AI driver's look-ahead reaches beyond each side

TEST_F(LevelLanesTest, EveryLaneOfEveryLevelHoldsEachCarOnTheAsphaltAndClearOfTheFurniture) {
  engine->LoadBuildList();
  ASSERT_GE(engine->sceneCount(), 2);
  for (int level = 1; level < engine->sceneCount(); ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    engine->LoadSceneNow(level);
    eng::Scene& scene = *engine->activeScene();
    std::vector<CarSize> cars = CarSizes(scene);
    ASSERT_FALSE(cars.empty());
    auto* world = scene.GetSystem<eng::PhysicsWorld>();
    world->Flush();
    int lanes = 0, offAsphalt = 0, blocked = 0;
    std::string firstFault;
    for (traffic::TrafficNode* node : scene.FindObjectsOfType<traffic::TrafficNode>()) {
      if (node->mode != traffic::NodeMode::TwoWay || !node->previousNode || !node->nextNode) continue;
      Vec3 at = node->transform().position();
      Vec3 axis = eng::Flat(node->nextNode->transform().position() - node->previousNode->transform().position());
      axis = axis.Normalized();
      Vec3 right{axis.z, 0, -axis.x};
      for (float side : {-1.0f, 1.0f}) {
        Vec3 lane = eng::Flat(at) + right * (side * node->widthDistance);
        for (const CarSize& car : cars) {
          ++lanes;
          std::string where = car.name + " at node " + node->gameObject().name + " " + std::to_string(lane.x) + "," +
                              std::to_string(lane.z);
          for (float across : {-0.5f, 0.5f})
            for (float along : {-0.5f, 0.5f}) {
              Vec3 corner = lane + right * (across * car.size.x) + axis * (along * car.size.z);
              eng::RaycastHit hit;
              bool onAsphalt = eng::Physics::Raycast(corner + Vec3{0, 8, 0}, {0, -1, 0}, hit, 12.0f,
                                                     eng::kDefaultRaycastLayers, eng::QueryTriggerInteraction::Ignore) &&
                               hit.collider->gameObject().name == "Asphalt";
              if (!onAsphalt) {
                ++offAsphalt;
                if (firstFault.empty())
                  firstFault = where + ": a corner stands on " + (hit.collider ? hit.collider->gameObject().name : "nothing");
              }
            }
          // The car's body and its look-ahead's margin swept along the node's cell, above the kerb.
          Vec3 half{car.size.x / 2 + kLookMargin, 0.6f, 0.1f};
          Vec3 from = lane - axis * 4.5f + Vec3{0, 0.3f + half.y, 0}, to = lane + axis * 4.5f + Vec3{0, 0.3f + half.y, 0};
          eng::RaycastHit hit;
          if (world->ShapeCast(eng::CastShape::Box(half, eng::Quat::LookRotation(axis)), from, to, hit,
                               eng::kDefaultRaycastLayers, false,
                               [](const eng::Collider& c) { return IsStreetFurniture(c) || IsParkedCar(c); })) {
            ++blocked;
            if (firstFault.empty()) firstFault = where + ": the lane runs into " + hit.collider->gameObject().name;
          }
        }
      }
    }
    int parked = 0;
    for (game::CarComponents* car : scene.FindObjectsOfType<game::CarComponents>()) {
      if (!car->parked) continue;
      ++parked;
      const eng::Transform& t = car->transform();
      for (float along : {-1.6f, 0.0f, 1.6f})
        for (eng::Collider* c : eng::Physics::OverlapSphere(t.TransformPoint({0, 0.7f, along}), 0.75f,
                                                            eng::kDefaultRaycastLayers,
                                                            eng::QueryTriggerInteraction::Ignore))
          if (IsStreetFurniture(*c) && c->gameObject().name != "Sidewalk" && c->gameObject().name != "Asphalt" &&
              c->gameObject().name != "Lot")
            ADD_FAILURE() << "a parked car at " << t.position().x << "," << t.position().z << " stands in "
                          << c->gameObject().name;
    }
    EXPECT_GE(parked, 4) << "parked cars near the hero and along the streets";
    EXPECT_GT(lanes, 100);
    EXPECT_EQ(offAsphalt, 0) << firstFault;
    EXPECT_EQ(blocked, 0) << firstFault;
  }
}

}  // namespace
