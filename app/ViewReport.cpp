#include "app/ViewReport.h"

#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "game/screens/GameUI.h"
#include "game/traversal/Grapplinghook.h"
#include "game/traversal/HookAim.h"
#include "game/vehicles/DriveVehicle.h"
#include "packages/traffic/VehicleControlHub.h"

namespace app {

std::string ViewReport(const eng::Scene& scene, double time) {
  char line[320];
  eng::GameObject* hero = scene.FindWithTag("Player");
  eng::Vec3 p = hero ? hero->transform().position() : eng::Vec3{};
  float heading = hero ? eng::YawDegrees(hero->transform().forward()) : 0.0f;
  auto* drive = hero ? hero->GetComponent<game::DriveVehicle>() : nullptr;
  auto* ui = scene.FindObjectOfType<game::GameUI>();
  const char* speed = "-";
  if (ui && drive && drive->gettingOnCar && ui->vehicleUI.speedText) speed = ui->vehicleUI.speedText->text.c_str();
  auto* hub = scene.FindObjectOfType<traffic::VehicleControlHub>(true);
  bool getIn = hub && hub->getInButton && hub->getInButton->activeInHierarchy();
  auto* grapple = hero ? hero->GetComponent<game::Grapplinghook>() : nullptr;
  const char* hook = !grapple ? "none" : !game::Grapplinghook::Fired ? "rest" : grapple->hooked ? "pulling" : "flying";
  auto* aim = scene.FindObjectOfType<game::HookAim>();
  const char* target = !aim || !aim->hasTarget() ? "none" : aim->targetInRange() ? "in-range" : "out-of-range";
  bool paused = ui && ui->panels.pausePanel && ui->panels.pausePanel->activeSelf();
  std::snprintf(line, sizeof line,
                "view: t=%.1f hero=%.2f,%.2f,%.2f heading=%.0f drives=%d speed=%s steer=%.2f getin=%d hook=%s "
                "target=%s paused=%d",
                time, p.x, p.y, p.z, heading, drive && drive->gettingOnCar ? 1 : 0, speed,
                hub ? hub->currentInput().steer : 0.0f, getIn ? 1 : 0, hook, target, paused ? 1 : 0);
  return line;
}

}  // namespace app
