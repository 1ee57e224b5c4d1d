/*
 * Publishes one shared traffic manager through a static reference, so that other code can reach
 * the population limits, counts and templates without searching the scene. Awake must run before
 * anything dereferences `manager`. Update feeds frame times to CountFrame, and OnGUI draws the
 * resulting rate beside the counts.
 */
#include "game/population/AIContoller.h"

#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/ui/Gui.h"
#include "packages/character/OrbitCamera.h"
#include "packages/traffic/VehicleCamera.h"

namespace game {

eng::Ref<AIContoller> AIContoller::manager;

void AIContoller::Awake() {
  if (playerCamera) player = &playerCamera->gameObject();
  manager = this;
  // With no stored value the limit becomes 20, replacing whatever the field held before, including
  // its initial 8.
  maxVehicles = eng::Prefs::GetInt("maxcars", kDefaultMaximum);
  maxHumans = eng::Prefs::GetInt("maxhumans", kDefaultMaximum);
}

eng::GameObject* AIContoller::DrivenCar() {
  AIContoller* traffic = manager.Get();
  // Both references are checked in turn, so a missing manager or chase camera gives null.
  traffic::VehicleCamera* chase = traffic ? traffic->vehicleCamera.Get() : nullptr;
  return chase ? chase->followed() : nullptr;
}

void AIContoller::Update() {
  // R (restart) belongs to the mission controller, which restarts through the screen flow and
  // clears the streets first; a second reload here would skip that and load the level twice.
  if (showStatus) CountFrame(eng::Time::unscaledDeltaTime());
}

void AIContoller::CountFrame(float frameTime) {
  frameCount += 1;
  dt += frameTime;
  float window = 1.0f / updateRate;
  // From a fresh start at updateRate 10 the window is 0.1 s: frames of 0.03 s pass it on the
  // fourth, giving 4 / 0.12 = 33.3, and 0.02 s stays in dt.
  if (dt > window) {
    fps = static_cast<float>(frameCount) / dt;
    frameCount = 0;
    dt -= window;
  }
}

void AIContoller::OnGUI() {
  if (!showStatus) return;
  const eng::Color black{0, 0, 0, 1};
  eng::Gui::Label({10, 30, 200, 20},
                  "Max Vehicles: " + std::to_string(currentVehicles) + "/" + std::to_string(maxVehicles), black);
  eng::Gui::Label({10, 60, 200, 20}, "Max Humans: " + std::to_string(currentHumans) + "/" + std::to_string(maxHumans),
                  black);
  // Even the largest finite float fits here with one decimal, and snprintf bounds the write
  // regardless.
  char text[48];
  std::snprintf(text, sizeof text, "FPS: %.1f", fps);
  eng::Gui::Label({10, 100, 200, 20}, text, black);
}

ENG_REGISTER_COMPONENT(AIContoller, "AIContoller") {
  c.Field("showStatus", &AIContoller::showStatus);
  c.Field("maxVehicles", &AIContoller::maxVehicles);
  c.Field("maxHumans", &AIContoller::maxHumans);
  c.Field("vehicleCamera", &AIContoller::vehicleCamera);
  c.Field("playerCamera", &AIContoller::playerCamera);
  c.Field("vehiclesPrefabs", &AIContoller::vehiclesPrefabs);
  c.Field("humansPrefabs", &AIContoller::humansPrefabs);
  c.Field("currentVehicles", &AIContoller::currentVehicles);
  c.Field("currentHumans", &AIContoller::currentHumans);
  c.Field("player", &AIContoller::player);
  c.Field("frameCount", &AIContoller::frameCount);
  c.Field("dt", &AIContoller::dt);
  c.Field("fps", &AIContoller::fps);
  c.Field("updateRate", &AIContoller::updateRate);
}

}  // namespace game
