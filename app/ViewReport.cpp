/*
 * Looks up the hero by tag and the screen components by type, reads their current state and prints
 * it as one line of name=value fields. Nothing is kept between calls. Each lookup may come back
 * null, as in a menu scene, and then its field falls back to a zero, "-" or "none", so the set of
 * fields stays the same. A zero can therefore also mean that the object is absent.
 */
#include "app/ViewReport.h"

#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "game/screens/Crosshair.h"
#include "game/screens/DamageIndicator.h"
#include "game/screens/EnemyFinder.h"
#include "game/screens/GameUI.h"
#include "game/screens/PickupMessage.h"
#include "packages/character/Health.h"
#include "game/traversal/Grapplinghook.h"
#include "game/traversal/HookAim.h"
#include "game/vehicles/DriveVehicle.h"
#include "packages/traffic/VehicleControlHub.h"

namespace app {

std::string ViewReport(const eng::Scene& scene, double time) {
  char line[640];
  eng::GameObject* hero = scene.FindWithTag("Player");
  eng::Vec3 p = hero ? hero->transform().position() : eng::Vec3{};
  float heading = hero ? eng::YawDegrees(hero->transform().forward()) : 0.0f;
  auto* drive = hero ? hero->GetComponent<game::DriveVehicle>() : nullptr;
  auto* ui = scene.FindObjectOfType<game::GameUI>();
  const char* speed = "-";
  // Points into the dial's own string instead of copying it, so the text must stay unchanged until
  // the line is printed below. On foot it remains "-".
  if (ui && drive && drive->gettingOnCar && ui->vehicleUI.speedText) speed = ui->vehicleUI.speedText->text.c_str();
  auto* hub = scene.FindObjectOfType<traffic::VehicleControlHub>(true);
  bool getIn = hub && hub->getInButton && hub->getInButton->activeInHierarchy();
  auto* grapple = hero ? hero->GetComponent<game::Grapplinghook>() : nullptr;
  // Fired belongs to the class, not to this hook, so it is tested first: hooked matters just after
  // a shot, telling a hook that holds from one still in the air.
  const char* hook = !grapple ? "none" : !game::Grapplinghook::Fired ? "rest" : grapple->hooked ? "pulling" : "flying";
  auto* aim = scene.FindObjectOfType<game::HookAim>();
  const char* target = !aim || !aim->hasTarget() ? "none" : aim->targetInRange() ? "in-range" : "out-of-range";
  bool paused = ui && ui->panels.pausePanel && ui->panels.pausePanel->activeSelf();
  auto* health = hero ? hero->GetComponent<character::Health>() : nullptr;
  // The fight's feedback: the crosshair (-: none, enemy: on one), the hit or kill mark, the
  // nearest enemy (distance@heading from the view) and whether the arrow to it is up, the
  // hit marks' headings and the red flash, the pickup lines ('|' between them).
  auto* cross = scene.FindObjectOfType<game::Crosshair>();
  const char* crosshair = !cross || !cross->shown() ? "-" : cross->onEnemy() ? "enemy" : "on";
  // A kill mark wins when both marks are up.
  const char* mark = !cross ? "-" : cross->killMarked() ? "kill" : cross->hitMarked() ? "hit" : "-";
  auto* finder = scene.FindObjectOfType<game::EnemyFinder>();
  // Distance and heading are rounded to whole numbers: 12.4 away at 0.5 radians reads "12@29".
  char enemy[48] = "-";
  if (finder && finder->found())
    std::snprintf(enemy, sizeof enemy, "%.0f@%.0f", finder->distance(), finder->heading() * eng::kRad2Deg);
  auto* damage = scene.FindObjectOfType<game::DamageIndicator>();
  std::string hits = "-";
  if (damage && !damage->markHeadings().empty()) {
    hits.clear();
    // Radians become whole degrees joined by commas: 0.5 and -1.57 give "29,-90".
    for (float h : damage->markHeadings()) hits += (hits.empty() ? "" : ",") + std::to_string(std::lround(h * eng::kRad2Deg));
  }
  auto* pickup = scene.FindObjectOfType<game::PickupMessage>();
  std::string picked;
  for (const std::string& l : pickup ? pickup->shownLines() : std::vector<std::string>{})
    picked += (picked.empty() ? "" : "|") + l;
  // Spaces separate the fields, so those inside a pickup line become underscores and the field
  // stays one word.
  for (char& c : picked) c = c == ' ' ? '_' : c;
  // Output past 639 characters is cut from the end, where the pickup lines stand, the one field
  // joined from a list of free text.
  std::snprintf(line, sizeof line,
                "view: t=%.1f hero=%.2f,%.2f,%.2f heading=%.0f drives=%d speed=%s steer=%.2f getin=%d hook=%s "
                "target=%s paused=%d health=%.0f crosshair=%s mark=%s enemy=%s finder=%d hits=%s flash=%.2f picked=%s",
                time, p.x, p.y, p.z, heading, drive && drive->gettingOnCar ? 1 : 0, speed,
                hub ? hub->currentInput().steer : 0.0f, getIn ? 1 : 0, hook, target, paused ? 1 : 0,
                health ? health->HealthAmount() : 0.0f, crosshair, mark, enemy, finder && finder->shown() ? 1 : 0, hits.c_str(),
                damage ? damage->flashNow() : 0.0f, picked.empty() ? "-" : picked.c_str());
  return line;
}

}  // namespace app
