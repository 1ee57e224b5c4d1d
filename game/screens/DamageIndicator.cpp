/*
 * Keeps a short list of recent hits and turns it into a screen flash and direction marks. The
 * damage event leads to OnHit, which appends to `hits_`; OnGUI drops the expired entries, sets the
 * flash image's alpha and redraws the marks from those left. Nothing animated is stored: strength
 * and heading are recomputed from each hit's age and the present camera. The const readers
 * flashNow() and markHeadings() use the same list and age limits, so they agree with what is
 * drawn.
 */
#include "game/screens/DamageIndicator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/screens/HudPoint.h"
#include "packages/character/EventHandler.h"
#include "packages/character/Health.h"

namespace game {
using namespace eng;

ENG_REGISTER_COMPONENT(DamageIndicator, "DamageIndicator") {
  c.Field("hero", &DamageIndicator::hero);
  c.Field("flash", &DamageIndicator::flash);
  c.Field("flashAlpha", &DamageIndicator::flashAlpha);
  c.Field("fullFlashDamage", &DamageIndicator::fullFlashDamage);
  c.Field("flashTime", &DamageIndicator::flashTime);
  c.Field("markColor", &DamageIndicator::markColor);
  c.Field("markRadius", &DamageIndicator::markRadius);
  c.Field("markTime", &DamageIndicator::markTime);
  c.ReadOnly("marks", [](const DamageIndicator& d) {
    Json out = Json::array();
    for (float h : d.markHeadings()) out.push_back(h * kRad2Deg);
    return out;
  });
  c.ReadOnly("flashAlpha", [](const DamageIndicator& d) { return Json(d.flashNow()); });
}

namespace {
constexpr size_t kMostMarks = 6;
}

void DamageIndicator::Start() {
  shapes_ = gameObject().GetComponent<Shapes>();
  if (!shapes_) shapes_ = gameObject().AddComponent<Shapes>();
  if (GameObject* h = hero.Get())
    character::EventHandler::RegisterEvent(
        *h, character::events::HealthDamage, this, [this](character::DamageInfo info) {
          // Where the shot came from: the attacker, else against the push it gave.
          Vec3 from = info.attacker ? info.attacker->transform().position() : info.position - info.force;
          OnHit(from, info.amount);
        });
}

// Stores the source as a fixed world position, so a mark needs no living attacker and doesn't
// follow one who moves. Hits are ignored while the hero's Health component is disabled.
void DamageIndicator::OnHit(const Vec3& from, float amount) {
  if (auto* health = hero ? hero->GetComponent<character::Health>() : nullptr; health && !health->enabled()) return;
  hits_.push_back({from, amount, Time::time()});
  // Hits are appended in order of time, so the first is the oldest and gives way when a seventh
  // arrives.
  if (hits_.size() > kMostMarks) hits_.erase(hits_.begin());
}

// Takes the strongest flash rather than the sum, so rapid fire can't push the alpha above
// `flashAlpha`. With the defaults, a hit of 6 that is 0.225 s old gives 0.4 * 0.5 * 0.5 = 0.1. The
// age test also keeps a `flashTime` of zero from being divided by.
float DamageIndicator::flashNow() const {
  float a = 0;
  for (const Hit& h : hits_) {
    float age = static_cast<float>(Time::time() - h.at);
    if (age < flashTime)
      a = std::max(a, flashAlpha * std::min(1.0f, h.amount / fullFlashDamage) * (1 - age / flashTime));
  }
  return a;
}

std::vector<float> DamageIndicator::markHeadings() const {
  std::vector<float> out;
  Camera* cam = Camera::main();
  GameObject* h = hero.Get();
  if (!cam || !h) return out;
  for (const Hit& hit : hits_)
    if (Time::time() - hit.at < markTime) out.push_back(HeadingFromCamera(*cam, h->transform().position(), hit.from));
  return out;
}

void DamageIndicator::OnGUI() {
  // A hit is kept for the longer of the two effects, so each loop below still has to test its own
  // time limit.
  std::erase_if(hits_, [this](const Hit& h) { return Time::time() - h.at >= std::max(markTime, flashTime); });
  if (Image* img = flash.Get()) {
    img->color.a = flashNow();
    // The image covers the whole screen and would otherwise take the touches meant for the
    // controls beneath it, even at alpha 0.
    img->raycastTarget = false;
  }
  if (!shapes_) return;
  Shapes& s = shapes_.Follow();
  s.Clear();
  Camera* cam = Camera::main();
  GameObject* h = hero.Get();
  if (!cam || !h) return;
  for (const Hit& hit : hits_) {
    float age = static_cast<float>(Time::time() - hit.at);
    if (age >= markTime) continue;
    Color c = markColor;
    c.a *= 1 - age / markTime;
    // Worked out anew on each draw, so the arc slides round the ring as the camera turns.
    float heading = HeadingFromCamera(*cam, h->transform().position(), hit.from);
    // An arc of 50 degrees, thickest in its middle, and a point outwards at its centre.
    constexpr int kPieces = 8;
    for (int i = 0; i < kPieces; ++i) {
      float a0 = heading + (static_cast<float>(i) / kPieces - 0.5f) * 0.87f;
      float a1 = heading + (static_cast<float>(i + 1) / kPieces - 0.5f) * 0.87f;
      // `mid` is largest at the arc's centre: the outermost pieces get 0.39 and a width of about
      // 7.1, the two middle ones 0.91 and about 11.3.
      float mid = 1 - std::abs((i + 0.5f) / kPieces - 0.5f) * 1.4f;
      // Headings run clockwise from the top, so sine gives x and cosine gives y: 0 lies at the top
      // of the ring, 90 degrees at its right.
      s.Segment({std::sin(a0) * markRadius, std::cos(a0) * markRadius},
                {std::sin(a1) * markRadius, std::cos(a1) * markRadius}, 4 + 8 * mid, c);
    }
    s.Arrow({std::sin(heading) * (markRadius + 14), std::cos(heading) * (markRadius + 14)}, heading, 22, 26, c);
  }
}

}  // namespace game
