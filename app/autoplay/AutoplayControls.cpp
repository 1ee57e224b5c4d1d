/*
 * Turns the bot's wishes for a frame into queued input events. The order is BeginFrame, then Hold
 * and Tap, then Flush, which compares the wanted keys with those already down and queues just the
 * changes. A tap spans two frames: Flush presses it and the next BeginFrame releases it. Camera
 * turns and clicks bypass these key sets and are queued at once.
 */
#include "app/autoplay/AutoplayControls.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "app/autoplay/AutoplayGeometry.h"
#include "engine/core/GameObject.h"
#include "engine/core/UiDriver.h"
#include "packages/character/OrbitCamera.h"
#include "packages/character/PlayerInput.h"

namespace app {

using eng::Key;
using eng::Vec3;

namespace {
constexpr float kMaxTurnPerSecond = 900.0f;  // degrees: a quick flick, not a teleport
}

void AutoplayControls::BeginFrame() {
  for (Key k : tapsUp_) eng::Input::QueueKey(k, false);
  tapsUp_.clear();
  wanted_.clear();
}

void AutoplayControls::Flush() {
  for (Key k : held_)
    if (!wanted_.count(k)) eng::Input::QueueKey(k, false);
  for (Key k : wanted_)
    if (!held_.count(k)) eng::Input::QueueKey(k, true);
  held_ = wanted_;
  for (Key k : taps_) {
    // A held key is already down; recording it as a tap would make the next BeginFrame release it
    // in mid-hold.
    if (held_.count(k)) continue;
    eng::Input::QueueKey(k, true);
    tapsUp_.insert(k);
  }
  taps_.clear();
}

void AutoplayControls::ReleaseAll() {
  wanted_.clear();
  taps_.clear();
}

// The wanted yaw and pitch from the camera's position, over the look sensitivity, limited to a
// quick but human turn rate.
void AutoplayControls::TurnCamera(const eng::GameObject* hero, const character::OrbitCamera& cam, const Vec3& point,
                                  float dt) {
  auto* input = hero ? hero->GetComponent<character::PlayerInput>() : nullptr;
  float sensitivity = input && input->mouseSensitivity > 0 ? input->mouseSensitivity : 0.2f;
  Vec3 eye = cam.aimOrigin();
  Vec3 to = point - eye;
  float flat = std::sqrt(to.x * to.x + to.z * to.z);
  // Almost straight above or below the eye, the direction gives no steady yaw.
  if (flat < 0.05f) return;
  float wantYaw = eng::YawDegrees(to);
  float wantPitch = std::clamp(-std::atan2(to.y, flat) * kRad2Deg, cam.minPitch, cam.maxPitch);
  // Wrapping picks the shorter way round: 170 wanted with the camera at -170 gives -20, not 340.
  float dy = WrapDegrees(wantYaw - cam.yaw);
  float dp = wantPitch - cam.pitch;
  // At 60 frames a second this allows 15 degrees; a dt under 1/120 s still allows 7.5.
  float limit = kMaxTurnPerSecond * std::max(dt, 1.0f / 120.0f);
  dy = std::clamp(dy, -limit, limit);
  dp = std::clamp(dp, -limit, limit);
  if (input && input->invertLook) dp = -dp;
  if (std::fabs(dy) < 0.01f && std::fabs(dp) < 0.01f) return;
  // Degrees over sensitivity give pixels: 15 at 0.2 is 75. The queue is given a position, so the
  // moves add up in mouse_.
  mouse_ += eng::Vec2{dy / sensitivity, dp / sensitivity};
  eng::Input::QueueMouseMotion(mouse_);
}

void AutoplayControls::Click(eng::GameObject& element) {
  eng::UiDriver* ui = eng::UiDriver::Get();
  if (!ui) return;
  std::optional<eng::Vec2> p = ui->ScreenPointOf(element);
  if (!p) return;
  eng::Input::QueuePointer({0, eng::PointerPhase::Down, *p});
  eng::Input::QueuePointer({0, eng::PointerPhase::Up, *p});
}

}  // namespace app
