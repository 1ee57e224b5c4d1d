// The vehicles in a real level (level 1, as the game loads it): the hero walks to a parked
// car, gets in through the on-screen button (the driver is thrown out, the chase camera and the
// driving HUD come on), runs an enemy down, drives through a street prop (it flies, and stands
// at its place again once out of view), gets out onto the street beside the car (on-foot
// controls back), gets in again and wrecks the car with E: he dies and the continue offer
// opens. And an AI car wrecked by E throws its driver out while a replacement comes out of view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "game/mission/GameController.h"
#include "game/population/AIContoller.h"
#include "game/population/InteractableObject.h"
#include "game/screens/DialNeedle.h"
#include "game/screens/GameUI.h"
#include "game/vehicles/CarComponents.h"
#include "game/vehicles/DriveVehicle.h"
#include "game/vehicles/ExplodeCar.h"
#include "game/vehicles/VehicleOptimizer.h"
#include "packages/behavior/BehaviorTree.h"
#include "packages/character/Health.h"
#include "packages/character/KnockDownReaction.h"
#include "packages/character/OrbitCamera.h"
#include "packages/traffic/AIVehicle.h"
#include "packages/traffic/VehicleCamera.h"
#include "packages/traffic/VehicleControl.h"
#include "packages/traffic/VehicleControlHub.h"
#include "support/GameContentFixture.h"

namespace {

using eng::GameObject;
using eng::Vec3;
using traffic::VehicleStatus;

class VehiclesLevelTest : public testsupport::GameContentTest {
 protected:
  void SetUp() override {
    GameContentTest::SetUp();
    engine->LoadBuildList();
    engine->LoadSceneNow(1);
    Seconds(1.0f);
    scene = engine->activeScene();
    hero = scene->FindWithTag("Player");
    ASSERT_NE(hero, nullptr);
    drive = hero->GetComponent<game::DriveVehicle>();
    hub = scene->FindObjectOfType<traffic::VehicleControlHub>(true);
    ui = scene->FindObjectOfType<game::GameUI>();
    traffic = game::AIContoller::manager.Get();
    ASSERT_NE(drive, nullptr);
    ASSERT_NE(hub, nullptr);
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(traffic, nullptr);
  }
  void Seconds(float s) {
    for (int i = 0; i < static_cast<int>(s * 60.0f + 0.5f); ++i) engine->Frame(1.0f / 60.0f);
  }
  // The cars of the traffic the spawner made (not the level's parked ones).
  std::vector<GameObject*> Cars() const {
    std::vector<GameObject*> cars;
    for (auto* cc : scene->FindObjectsOfType<game::CarComponents>(true))
      if (!cc->parked) cars.push_back(&cc->gameObject());
    return cars;
  }
  static void Put(GameObject& g, const Vec3& at, float heading) {
    g.transform().SetPositionAndRotation(at, eng::Quat::Euler(0, heading, 0));
    if (auto* body = g.GetComponent<eng::Rigidbody>()) {
      body->SetVelocity(Vec3::Zero());
      body->SetAngularVelocity(Vec3::Zero());
    }
    eng::Physics::SyncTransforms();
  }
  // A point of the street ahead of the hero's start: on the walkable mesh.
  Vec3 OnMesh(const Vec3& near) const {
    eng::NavMeshHit hit;
    EXPECT_TRUE(eng::NavMesh::SamplePosition(near, hit, 5.0f, eng::NavMesh::AllAreas));
    return hit.position;
  }
  // The street the hero starts on, along the grid axis nearest to where his camera looks.
  Vec3 StreetAhead() const {
    Vec3 f = eng::Flat(hero->GetComponentInChildren<eng::Camera>()->transform().forward());
    if (std::fabs(f.x) > std::fabs(f.z)) return {f.x > 0 ? 1.0f : -1.0f, 0, 0};
    return {0, 0, f.z > 0 ? 1.0f : -1.0f};
  }
  bool HeroControlsShown() const { return ui->panels.playerControl->GetComponent<eng::CanvasGroup>()->alpha > 0.5f; }
  void ClickGetIn() {
    GameObject& button = *hub->getInButton;
    ASSERT_TRUE(button.activeInHierarchy()) << "the get-in button shows at the door handle";
    for (const eng::HandlerBinding& b : button.GetComponent<eng::Button>()->onClick) b.Invoke();
  }
  // One frame of driving as a player steers: the on-screen steering buttons keep the car on the
  // line through `from` along `along`.
  void KeepToTheLine(GameObject& car, const Vec3& from, const Vec3& along) {
    Vec3 p = car.transform().position();
    Vec3 target = from + along * (eng::Dot(p - from, along) + 8.0f);
    Vec3 want = eng::Flat(target - p).Normalized();
    Vec3 f = eng::Flat(car.transform().forward()).Normalized();
    float side = eng::Cross(f, want).y;  // positive: the line is to the right (x right, y up, z forward)
    int left = static_cast<int>(traffic::DriveControl::SteerLeft),
        right = static_cast<int>(traffic::DriveControl::SteerRight);
    hub->ReleaseButtonEvent(left);
    hub->ReleaseButtonEvent(right);
    if (side > 0.02f) hub->PressButtonEvent(right);
    if (side < -0.02f) hub->PressButtonEvent(left);
    engine->Frame(1.0f / 60.0f);
  }
  // Walks the hero (the keyboard, camera-relative) towards `to` until the get-in button shows.
  void WalkToTheDoor(const Vec3& to) {
    auto* orbit = hero->GetComponentInChildren<character::OrbitCamera>();
    for (int i = 0; i < 300 && !hub->getInButton->activeInHierarchy(); ++i) {
      Vec3 d = eng::Flat(to - hero->transform().position());
      orbit->yaw = eng::YawDegrees(d.Normalized());
      eng::Input::QueueKey(eng::Key::W, d.Length() > 0.2f);
      engine->Frame(1.0f / 60.0f);
    }
    eng::Input::QueueKey(eng::Key::W, false);
    engine->Frame(1.0f / 60.0f);
  }

  eng::Scene* scene = nullptr;
  GameObject* hero = nullptr;
  game::DriveVehicle* drive = nullptr;
  traffic::VehicleControlHub* hub = nullptr;
  game::GameUI* ui = nullptr;
  game::AIContoller* traffic = nullptr;
};

TEST_F(VehiclesLevelTest, TheHeroBoardsRunsAnEnemyDownKnocksAPropLooseLeavesAndDiesInTheWreck) {
  std::vector<GameObject*> cars = Cars();
  ASSERT_FALSE(cars.empty()) << "the spawner filled the streets";
  EXPECT_EQ(traffic->currentVehicles, static_cast<int>(cars.size()));

  // A car parked on the street ahead of the hero, its driver at the wheel.
  Vec3 start = hero->transform().position();
  Vec3 forward = StreetAhead();
  float heading = eng::YawDegrees(forward);
  GameObject& car = *cars.front();
  car.GetComponent<traffic::AIVehicle>()->vehicleStatus = VehicleStatus::EmptyOn;  // waits at the kerb
  Vec3 right = eng::Quat::Euler(0, heading, 0) * Vec3::Right();
  Vec3 carAt = OnMesh(start + forward * 8 + right * 0.8f) + Vec3{0, 0.5f, 0};
  Put(car, carAt, heading);
  Seconds(1.0f);
  auto* cc = car.GetComponent<game::CarComponents>();
  eng::Ref<GameObject> driver = cc->driver;
  ASSERT_TRUE(driver);

  WalkToTheDoor(cc->handleTrigger->transform().position());
  ClickGetIn();
  Seconds(0.1f);
  ASSERT_TRUE(drive->gettingOnCar);
  EXPECT_EQ(car.GetComponent<traffic::AIVehicle>()->vehicleStatus, VehicleStatus::Player);
  ASSERT_TRUE(driver);
  EXPECT_EQ(driver->transform().parent(), nullptr) << "the driver is thrown out";
  EXPECT_TRUE(traffic->vehicleCamera->enabled());
  EXPECT_EQ(traffic->vehicleCamera->target.Get(), &car);
  EXPECT_TRUE(ui->panels.vehicleControl->activeInHierarchy());
  EXPECT_TRUE(ui->panels.tachometer->activeInHierarchy());
  EXPECT_FALSE(HeroControlsShown());
  EXPECT_EQ(eng::Camera::main(), traffic->vehicleCamera->gameObject().GetComponent<eng::Camera>());

  // An enemy in the road ahead, and beyond him a hydrant.
  GameObject* enemy = eng::Instantiate(eng::TemplateRef::Named("levels/soldier"), OnMesh(carAt + forward * 24),
                                       eng::Quat::Euler(0, heading + 180, 0));
  ASSERT_NE(enemy, nullptr);
  // He stands his ground: this is about the car, not about where his tactics take him.
  enemy->GetComponent<behavior::BehaviorTree>()->SetEnabled(false);
  GameObject* prop = scene->CreateGameObject("Hydrant");
  prop->tag = "Interactable";
  prop->SetStatic(true);
  Vec3 propAt = OnMesh(carAt + forward * 42) + Vec3{0, 0.45f, 0};
  prop->transform().SetPosition(propAt);
  prop->AddComponent<eng::BoxCollider>()->size = {0.5f, 0.9f, 0.5f};
  prop->AddComponent<eng::MeshRenderer>();
  Seconds(0.2f);

  // Full throttle, straight on.
  hub->PressButtonEvent(static_cast<int>(traffic::DriveControl::Accelerate));
  auto* enemyHealth = enemy->GetComponent<character::Health>();
  float enemyHealthBefore = enemyHealth->HealthAmount();
  auto* reaction = enemy->GetComponent<character::KnockDownReaction>();
  for (int i = 0; i < 360 && reaction->knockDowns() == 0; ++i) KeepToTheLine(car, carAt, forward);
  EXPECT_EQ(reaction->knockDowns(), 1) << "the car knocked the enemy down";
  EXPECT_LT(enemyHealth->HealthAmount(), enemyHealthBefore);
  for (int i = 0; i < 20; ++i) KeepToTheLine(car, carAt, forward);
  float rpm = car.GetComponent<traffic::AIVehicle>()->engineRPM();
  EXPECT_NEAR(ui->tachometerAngle(), std::clamp(rpm / 20 - 175, -180.0f, 90.0f), 0.01f)
      << "the needle follows the engine";
  EXPECT_FLOAT_EQ(ui->vehicleUI.tachometerNeedle->gameObject().GetComponent<game::DialNeedle>()->angle,
                  ui->tachometerAngle());

  for (int i = 0; i < 300 && !prop->GetComponent<game::InteractableObject>(); ++i) KeepToTheLine(car, carAt, forward);
  auto* loose = prop->GetComponent<game::InteractableObject>();
  ASSERT_NE(loose, nullptr) << "the car hit the hydrant";
  Seconds(0.25f);
  EXPECT_TRUE(loose->isInteract);
  EXPECT_GT(eng::Distance(prop->transform().position(), propAt), 2.0f) << "the hydrant flies";
  EXPECT_GT(prop->transform().position().y, propAt.y + 0.3f);
  hub->ReleaseButtonEvent(static_cast<int>(traffic::DriveControl::Accelerate));
  hub->PressButtonEvent(static_cast<int>(traffic::DriveControl::Brake));
  for (int i = 0; i < 150; ++i) KeepToTheLine(car, carAt, forward);
  hub->ReleaseButtonEvent(static_cast<int>(traffic::DriveControl::SteerLeft));
  hub->ReleaseButtonEvent(static_cast<int>(traffic::DriveControl::SteerRight));
  hub->ReleaseButtonEvent(static_cast<int>(traffic::DriveControl::Brake));
  Seconds(0.5f);

  // Out of the car: onto the street beside the door, upright, on-foot controls back.
  hub->GetOutButtonEvent();
  Seconds(1.0f / 60.0f);
  EXPECT_FALSE(drive->gettingOnCar);
  EXPECT_TRUE(HeroControlsShown());
  EXPECT_FALSE(ui->panels.vehicleControl->activeInHierarchy());
  EXPECT_FALSE(ui->panels.tachometer->activeInHierarchy());
  Vec3 local = car.transform().InverseTransformPoint(hero->transform().position());
  EXPECT_GT(std::fabs(local.x), 1.0f) << "he stands beside the car, not inside it";
  eng::NavMeshHit below;
  EXPECT_TRUE(eng::NavMesh::SamplePosition(hero->transform().position(), below, 0.5f, eng::NavMesh::AllAreas));
  Seconds(0.5f);
  EXPECT_TRUE(hero->GetComponent<character::Health>()->IsAlive());

  // The hydrant, once nobody sees it, stands where it was hit, still again.
  hero->GetComponentInChildren<eng::Camera>()->SetEnabled(false);
  Seconds(0.1f);
  EXPECT_FALSE(loose->isInteract);
  EXPECT_EQ(prop->GetComponent<eng::Rigidbody>(), nullptr);
  EXPECT_LT(eng::Distance(prop->transform().position(), propAt), 0.05f);
  hero->GetComponentInChildren<eng::Camera>()->SetEnabled(true);
  Seconds(0.5f);

  // Back in, and E: the car blows up with him in it; he dies and the continue offer opens.
  WalkToTheDoor(cc->handleTrigger->transform().position());
  ClickGetIn();
  Seconds(0.1f);
  ASSERT_TRUE(drive->gettingOnCar);
  eng::Input::QueueKey(eng::Key::E, true);
  Seconds(1.0f / 60.0f);
  eng::Input::QueueKey(eng::Key::E, false);
  Seconds(0.1f);
  EXPECT_TRUE(car.GetComponent<game::ExplodeCar>()->exploded);
  EXPECT_FALSE(drive->gettingOnCar);
  EXPECT_FALSE(hero->GetComponent<character::Health>()->IsAlive());
  Seconds(1.0f);
  EXPECT_TRUE(ui->gameOver());
  EXPECT_GT(ui->panels.rewardContinuePanel->alpha, 0.5f) << "the continue offer is up";
}

TEST_F(VehiclesLevelTest, AnAICarWreckedByEThrowsItsDriverAndAReplacementComesOutOfView) {
  std::vector<GameObject*> cars = Cars();
  ASSERT_FALSE(cars.empty());
  // One AI car where the hero sees it (awake); it is the one E wrecks.
  Vec3 start = hero->transform().position();
  Vec3 forward = StreetAhead();
  GameObject& car = *cars.front();
  Put(car, OnMesh(start + forward * 12) + Vec3{0, 0.5f, 0}, eng::YawDegrees(forward));
  Seconds(0.2f);
  ASSERT_TRUE(car.GetComponent<game::ExplodeCar>()->enabled()) << "a car in view is awake";
  ASSERT_EQ(car.GetComponent<traffic::AIVehicle>()->vehicleStatus, VehicleStatus::AI);
  eng::Ref<GameObject> driver = car.GetComponent<game::CarComponents>()->driver;
  ASSERT_TRUE(driver);
  int before = traffic->currentVehicles;
  std::vector<eng::Ref<GameObject>> earlier;
  for (GameObject* c : cars) earlier.emplace_back(c);

  eng::Input::QueueKey(eng::Key::E, true);
  Seconds(1.0f / 60.0f);
  eng::Input::QueueKey(eng::Key::E, false);
  Seconds(1.0f / 60.0f);
  EXPECT_TRUE(car.GetComponent<game::ExplodeCar>()->exploded);
  ASSERT_TRUE(driver);
  EXPECT_EQ(driver->transform().parent(), nullptr) << "the driver is thrown out";
  EXPECT_TRUE(hero->GetComponent<character::Health>()->IsAlive());

  // The replacement: a car that was not there before, far from the hero and out of view.
  GameObject* fresh = nullptr;
  for (GameObject* c : Cars()) {
    bool old = std::any_of(earlier.begin(), earlier.end(), [&](const eng::Ref<GameObject>& r) { return r.Get() == c; });
    if (!old) fresh = c;
  }
  ASSERT_NE(fresh, nullptr);
  EXPECT_GT(eng::Distance(fresh->transform().position(), hero->transform().position()), 100.0f);
  EXPECT_FALSE(fresh->GetComponent<game::VehicleOptimizer>()->seen());
  int wrecked = 0;
  for (const eng::Ref<GameObject>& r : earlier)
    if (r && r->GetComponent<game::ExplodeCar>()->exploded) ++wrecked;
  EXPECT_EQ(traffic->currentVehicles, before) << "one car off the count, one on";
  EXPECT_GE(wrecked, 1);
  eng::Ref<GameObject> wreck(&car);
  Seconds(5.2f);
  EXPECT_FALSE(wreck) << "the wreck is removed 5 s later";
}

}  // namespace
