#pragma once
// A small street for the vehicle tests: flat ground, the hero from his template, a car from the
// car templates standing with its door handle on the hero, the level's driving controls (hub,
// get-in button, chase camera), a traffic manager holding both cameras and a mission controller
// whose aim lock boarding releases.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/mission/GameController.h"
#include "game/population/AIContoller.h"
#include "game/vehicles/CarComponents.h"
#include "game/vehicles/DriveVehicle.h"
#include "game/vehicles/VehicleOptimizer.h"
#include "packages/character/Health.h"
#include "packages/character/OrbitCamera.h"
#include "packages/traffic/AIVehicle.h"
#include "packages/traffic/VehicleCamera.h"
#include "packages/traffic/VehicleControl.h"
#include "packages/traffic/VehicleControlHub.h"
#include "support/GameContentFixture.h"

namespace testsupport {

class VehiclesTest : public GameContentTest {
 protected:
  void SetUp() override {
    GameContentTest::SetUp();
    scene = &NewScene();
    eng::GameObject* ground = scene->CreateGameObject("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<eng::BoxCollider>()->size = {400, 1, 400};

    hero = eng::Instantiate(eng::TemplateRef::Named("characters/hero"), {0, 0.02f, 0}, eng::Quat::Identity());
    drive = hero->GetComponent<game::DriveVehicle>();

    eng::GameObject* chaseObject = scene->CreateGameObject("ChaseCamera");
    chaseObject->AddComponent<eng::Camera>();
    chase = chaseObject->AddComponent<traffic::VehicleCamera>();
    chase->SetEnabled(false);

    eng::GameObject* hubObject = scene->CreateGameObject("Hub");
    hub = hubObject->AddComponent<traffic::VehicleControlHub>();
    getIn = scene->CreateGameObject("GetInButton", &hubObject->transform());
    getIn->SetActive(false);
    hub->getInButton = getIn;

    eng::GameObject* trafficObject = scene->CreateGameObject("Traffic");
    traffic = trafficObject->AddComponent<game::AIContoller>();
    traffic->vehicleCamera = chase;
    traffic->playerCamera = hero->GetComponentInChildren<character::OrbitCamera>();
    traffic->showStatus = false;

    // The mission controller only for its aim lock: switched off, so it makes no waves.
    eng::GameObject* lock = scene->CreateGameObject("LockButton");
    lock->AddComponent<eng::Image>();
    eng::GameObject* missionObject = scene->CreateGameObject("Mission");
    missionObject->SetActive(false);
    mission = missionObject->AddComponent<game::GameController>();
    mission->player = hero;
    mission->lockButton = lock->AddComponent<eng::Button>();
    game::GameController::Instance = mission;
  }

  // A car whose door handle stands on the hero (the handle is 1.35 to the car's left, 0.2 ahead).
  eng::GameObject* CarAtTheHero(float headingDeg = 0, const std::string& kind = "cars/compact") {
    eng::Quat turn = eng::Quat::Euler(0, headingDeg, 0);
    eng::Vec3 at = turn * eng::Vec3{1.35f, 0, -0.2f} + eng::Vec3{0, 0.45f, 0};
    return eng::Instantiate(eng::TemplateRef::Named(kind), at, turn);
  }

  // Keeps a car awake whatever the cameras see (tests that are not about sleeping cars).
  static void KeepAwake(eng::GameObject& car) {
    if (auto* optimizer = car.GetComponent<game::VehicleOptimizer>()) {
      optimizer->SetVehicleActive(true);
      eng::DestroyImmediate(optimizer);
    }
  }

  void Step(int frames = 1) { EngineTest::Step(frames); }
  void Press(eng::Key key) {
    eng::Input::QueueKey(key, true);
    Step();
    eng::Input::QueueKey(key, false);
    Step();
  }
  // Touch mode: the get-in button and the get-out button.
  void TouchIn() {
    hub->controlMode = traffic::ControlMode::Touch;
    hub->GetInButtonEvent();
    Step(3);
  }
  void TouchOut() {
    hub->GetOutButtonEvent();
    Step();
  }
  character::Health& HeroHealth() const { return *hero->GetComponent<character::Health>(); }

  eng::Scene* scene = nullptr;
  eng::GameObject* hero = nullptr;
  game::DriveVehicle* drive = nullptr;
  traffic::VehicleCamera* chase = nullptr;
  traffic::VehicleControlHub* hub = nullptr;
  eng::GameObject* getIn = nullptr;
  game::AIContoller* traffic = nullptr;
  game::GameController* mission = nullptr;
};

}  // namespace testsupport
