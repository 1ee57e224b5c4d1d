#include "game/vehicles/DriveVehicle.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/mission/GameController.h"
#include "game/mission/ScreenFlow.h"
#include "game/population/AIContoller.h"
#include "game/vehicles/BikeComponents.h"
#include "game/vehicles/CarComponents.h"
#include "game/vehicles/ExplodeCar.h"
#include "game/vehicles/VehicleOptimizer.h"
#include "packages/character/AnimatorMonitor.h"
#include "packages/character/CharacterIK.h"
#include "packages/character/CharacterLocomotion.h"
#include "packages/character/Footsteps.h"
#include "packages/character/Health.h"
#include "packages/character/Inventory.h"
#include "packages/character/InventoryHandler.h"
#include "packages/character/ItemHandler.h"
#include "packages/character/LocomotionHandler.h"
#include "packages/character/OrbitCamera.h"
#include "packages/character/PlayerInput.h"
#include "packages/traffic/AIVehicle.h"
#include "packages/traffic/VehicleCamera.h"
#include "packages/traffic/VehicleControl.h"
#include "packages/traffic/VehicleControlHub.h"

namespace game {

using traffic::ControlMode;

ENG_REGISTER_RECORD(CharacterComponents, "CharacterComponents") {
  c.Field("myRigidbody", &CharacterComponents::myRigidbody);
  c.Field("myCollider", &CharacterComponents::myCollider);
  c.Field("myNavMeshObstacle", &CharacterComponents::myNavMeshObstacle);
  c.Field("uInput", &CharacterComponents::uInput);
  c.Field("monitor", &CharacterComponents::monitor);
  c.Field("controller", &CharacterComponents::controller);
  c.Field("controllerHandler", &CharacterComponents::controllerHandler);
  c.Field("inventory", &CharacterComponents::inventory);
  c.Field("inventoryHandler", &CharacterComponents::inventoryHandler);
  c.Field("footsteps", &CharacterComponents::footsteps);
  c.Field("itemHandler", &CharacterComponents::itemHandler);
  c.Field("characterIK", &CharacterComponents::characterIK);
  c.Field("health", &CharacterComponents::health);
}

ENG_REGISTER_COMPONENT(DriveVehicle, "DriveVehicle") {
  c.Field("characterComponents", &DriveVehicle::characterComponents);
  c.ReadOnly("gettingOnCar", [](const DriveVehicle& d) { return eng::Json(d.gettingOnCar); });
  c.ReadOnly("gettingOnBike", [](const DriveVehicle& d) { return eng::Json(d.gettingOnBike); });
  c.ReadOnly("carComponents", [](const DriveVehicle& d) {
    return d.carComponents ? eng::Json(d.carComponents->gameObject().Path()) : eng::Json();
  });
  c.Handler("OnCrash", &DriveVehicle::OnCrash);
}

void DriveVehicle::Start() { m_Animator = gameObject().GetComponent<eng::Animator>(); }

// The level's driving controls; a scene without them (a test town) has no boarding.
traffic::VehicleControlHub* DriveVehicle::Hub() const {
  // Searched afresh on each call and null when there is no scene or no hub, so callers have to
  // check the result.
  eng::Scene* scene = gameObject().scene();
  return scene ? scene->FindObjectOfType<traffic::VehicleControlHub>(true) : nullptr;
}

// A press of F is kept for the boarding check of the next physics step, and dropped after it,
// so a press far from any car does nothing later.
void DriveVehicle::FixedUpdate() {
  if (!pressPending_) return;
  // A press lives through two calls. The first marks it as offered, the trigger checks of that
  // physics step may use it, and the second call drops it. Clearing it at once would lose the
  // press before OnTriggerStay could see it.
  if (pressOffered_) {
    pressPending_ = pressOffered_ = false;
  } else {
    pressOffered_ = true;
  }
}

// F works in both control modes (it is a developer key of every level); in the touch mode it
// stands for the get-in and get-out buttons, so the driving request stays true to the state.
bool DriveVehicle::AskedToBoard(const traffic::VehicleControlHub& hub) const {
  return pressPending_ || (hub.controlMode == ControlMode::Touch && hub.driving);
}

bool DriveVehicle::AskedToLeave(const traffic::VehicleControlHub& hub) const {
  return leavePress_ || (hub.controlMode == ControlMode::Touch && !hub.driving);
}

// Only a living hero boards, only a sound car, and only while play runs: a wreck is removed
// with whoever sits in it, a dead body stays where it fell, and no panel lets play on beneath it.
bool DriveVehicle::MayBoard(const eng::GameObject& car) const {
  if (const character::Health* own = characterComponents.health.Get(); own && !own->IsAlive()) return false;
  if (const auto* wreck = car.GetComponent<ExplodeCar>(); wreck && wreck->exploded) return false;
  if (const auto* health = car.GetComponent<character::Health>(); health && !health->IsAlive()) return false;
  const eng::Scene* scene = gameObject().scene();
  const ScreenFlow* screens = scene ? ScreenFlow::Find(*scene) : nullptr;
  return !(screens && screens->PlayHeld());
}

void DriveVehicle::OnTriggerStay(eng::Collider& other) {
  if (gettingOnCar || !other.gameObject().CompareTag("HandleTrigger")) return;
  traffic::VehicleControlHub* controls = Hub();
  if (!controls) return;
  traffic::VehicleControlHub& hub = *controls;
  eng::GameObject& root = other.transform().root().gameObject();
  if (!MayBoard(root)) {
    if (hub.getInButton) hub.getInButton->SetActive(false);
    pressPending_ = pressOffered_ = false;
    if (hub.controlMode == ControlMode::Touch) hub.driving = false;
    return;
  }
  if (hub.getInButton) hub.getInButton->SetActive(true);
  if (!AskedToBoard(hub)) return;
  pressPending_ = pressOffered_ = false;
  if (hub.controlMode == ControlMode::Touch) hub.driving = true;

  // A two-wheeler is a car to the seat, the controls and the chase camera (its parts are a
  // car's); it is also recorded as the two-wheeler ridden, so a rider can be told from a driver.
  if (auto* car = root.GetComponent<CarComponents>()) {
    auto* bike = dynamic_cast<BikeComponents*>(car);
    carComponents = car;
    bikeComponents = bike;
    m_AIVehicle = root.GetComponent<traffic::AIVehicle>();
    m_VehicleControl = root.GetComponent<traffic::VehicleControl>();
    m_BikeControl = bike ? m_VehicleControl.Get() : nullptr;
    door = car->door;
    handleTrigger = car->handleTrigger;
    sitPoint = car->sitPoint;
    gettingOnCar = true;
    gettingOnBike = bike != nullptr;
    if (hub.getInButton) hub.getInButton->SetActive(false);
    SetDriverInCar(true);
  }
}

// A seated hero can also leave the trigger, as boarding moves him to the seat. The request is
// therefore kept while gettingOnCar is set; clearing it would end a touch-mode ride at once.
void DriveVehicle::OnTriggerExit(eng::Collider& other) {
  if (!other.gameObject().CompareTag("HandleTrigger")) return;
  traffic::VehicleControlHub* hub = Hub();
  if (!hub) return;
  if (hub->getInButton) hub->getInButton->SetActive(false);
  // Walking away from the door takes back a get-in request nobody acted on.
  if (!gettingOnCar) hub->driving = false;
}

void DriveVehicle::Update() {
  bool pressed = eng::Input::GetKeyDown(eng::Key::F);
  // The same key means leave when seated and board when not, decided by the state at the moment of
  // the press, so one press cannot do both.
  leavePress_ = pressed && gettingOnCar;
  if (pressed && !gettingOnCar) {
    pressPending_ = true;
    pressOffered_ = false;
  }
  if (!gettingOnCar) return;
  if (traffic::VehicleControlHub* hub = Hub(); hub && AskedToLeave(*hub)) SetDriverInCar(false);
  leavePress_ = false;
}

void DriveVehicle::SetDriverInCar(bool inCar) {
  AIContoller& traffic = *AIContoller::manager;
  eng::Transform& hero = transform();
  if (inCar) {
    CarComponents& car = *carComponents;
    if (auto* optimizer = car.gameObject().GetComponent<VehicleOptimizer>()) optimizer->WakeForDriver();
    car.GetOffDriver();
    homeParent_ = hero.parent() ? &hero.parent()->gameObject() : nullptr;
    hero.SetParent(&car.sitPoint->transform(), false);
    hero.SetLocalPosition(eng::Vec3::Zero());
    hero.SetLocalRotation(eng::Quat::Identity());
    ComponentsStatus(false);
    eng::Animator& animator = *m_Animator;
    animator.SetFloat("CarStatus", 1.0f);
    animator.Play(animator.GetCurrentAnimatorStateInfo(0).name, 0, 0.0f);
    animator.SetBool("DriveCar", true);
    SetHeroCamera(traffic, false);

    traffic::VehicleCamera& chase = *traffic.vehicleCamera;
    const CameraViewSetting& view = car.cameraViewSetting;
    chase.switchViews = view.cameraViews;
    chase.distance = view.distance;
    chase.height = view.height;
    chase.angle = view.Angle;
    chase.target = &car.handleTrigger->transform().root().gameObject();
    chase.SetEnabled(true);
    if (!view.cameraViews.empty()) chase.SetHeight(view.cameraViews.front()->transform().position().y);
    m_AIVehicle->vehicleStatus = traffic::VehicleStatus::Player;
    return;
  }

  eng::Animator& animator = *m_Animator;
  animator.Play(animator.GetCurrentAnimatorStateInfo(0).name, 0, 0.0f);
  if (m_AIVehicle) m_AIVehicle->vehicleStatus = traffic::VehicleStatus::EmptyOn;
  gettingOnCar = false;
  gettingOnBike = false;
  leaveFrom_ = handleTrigger ? handleTrigger->transform().position() : hero.position();
  eng::Transform* car = handleTrigger ? &handleTrigger->transform().root() : nullptr;
  // Off the seat and back where he belongs in the scene (the level kit), upright.
  eng::GameObject* home = homeParent_.Get();
  hero.SetParent(home ? &home->transform() : nullptr, true);
  hero.SetRotation(eng::Quat::Identity());
  if (car) StandBesideTheCar(*car);
  ComponentsStatus(true);
  animator.SetBool("DriveCar", false);
  SetHeroCamera(traffic, true);
  traffic.vehicleCamera->SetEnabled(false);
  if (eng::Scene* scene = gameObject().scene())
    if (auto* hub = scene->FindObjectOfType<traffic::VehicleControlHub>(true)) hub->driving = false;
}

// The hero's camera is its orbit control and the engine camera it moves: both go off while the
// chase camera draws, so the level has one main camera and only it decides what is seen.
void DriveVehicle::SetHeroCamera(AIContoller& traffic, bool on) {
  character::OrbitCamera& orbit = *traffic.playerCamera;
  orbit.SetEnabled(on);
  if (auto* camera = orbit.gameObject().GetComponent<eng::Camera>()) camera->SetEnabled(on);
}

// Out of the seat the hero steps down beside the door. When a wall, a car or a post stands
// there he takes the first free spot round the car (the other side, behind, ahead), on the
// ground he finds below it; only when the car is boxed in all round does he go to the walkable
// point nearest the door handle.
void DriveVehicle::StandBesideTheCar(const eng::Transform& car) {
  eng::Vec3 half{0.9f, 0.5f, 2.2f};
  if (auto* box = car.gameObject().GetComponent<eng::BoxCollider>())
    half = {std::fabs(box->size.x) * 0.5f, std::fabs(box->size.y) * 0.5f, std::fabs(box->size.z) * 0.5f};
  float doorSide = car.InverseTransformPoint(leaveFrom_).x < 0 ? -1.0f : 1.0f;
  const eng::Vec3 spots[] = {{doorSide * (half.x + 0.55f), 0, 0.2f},
                             {-doorSide * (half.x + 0.55f), 0, 0.2f},
                             {0, 0, -(half.z + 0.6f)},
                             {0, 0, half.z + 0.6f}};
  for (const eng::Vec3& local : spots) {
    eng::Vec3 spot = car.TransformPoint(local);
    eng::RaycastHit ground;
    if (!eng::Physics::RaycastPast(&car.gameObject(), spot + eng::Vec3{0, 1.5f, 0}, eng::Vec3{0, -1, 0}, ground, 4.0f))
      continue;
    // Knee-high and above: he steps over a kerb or a body lying there.
    if (eng::Physics::CapsuleBlocked(&gameObject(), ground.point + eng::Vec3{0, 0.4f, 0}, 0.3f, 1.4f)) continue;
    PlaceOnFoot(ground.point + eng::Vec3{0, 0.05f, 0});
    return;
  }
  eng::NavMeshHit hit;
  if (eng::NavMesh::SamplePosition(leaveFrom_, hit, 50.0f, 1)) PlaceOnFoot(hit.position + eng::Vec3{0, 0.05f, 0});
}

void DriveVehicle::PlaceOnFoot(const eng::Vec3& at) {
  transform().SetPosition(at);
  if (eng::Rigidbody* body = characterComponents.myRigidbody.Get()) body->SetVelocity(eng::Vec3::Zero());
}

// Switches the hero's parts as one set. They are dereferenced without a check, so each has to be
// assigned on the hero. A mission's lock target is dropped on boarding and not restored on
// leaving.
void DriveVehicle::ComponentsStatus(bool active) {
  if (!active)
    if (GameController* mission = GameController::Instance.Get()) mission->DisableLockTarget();
  CharacterComponents& parts = characterComponents;
  parts.uInput->SetEnabled(active);
  parts.monitor->SetEnabled(active);
  parts.controller->SetEnabled(active);
  parts.controllerHandler->SetEnabled(active);
  parts.inventory->SetEnabled(active);
  parts.inventoryHandler->SetEnabled(active);
  parts.footsteps->SetEnabled(active);
  parts.itemHandler->SetEnabled(active);
  parts.characterIK->SetEnabled(active);
  parts.health->SetEnabled(active);
  parts.myNavMeshObstacle->SetEnabled(active);
  // The flag is inverted: a seated hero is kinematic, so gravity and impacts do not drag him off
  // the seat.
  parts.myRigidbody->SetKinematic(!active);
  parts.myCollider->SetEnabled(active);
}

void DriveVehicle::OnCarRemoved(const CarComponents& car) {
  if (gettingOnCar && carComponents.Get() == &car) SetDriverInCar(false);
}

void DriveVehicle::OnCrash() {
  // Getting out comes first because it switches the health component back on before the deadly
  // call reaches it.
  SetDriverInCar(false);
  characterComponents.health->InstantDeath();
}

}  // namespace game
