/*
 * Plays a short effect that grows, optionally climbs and fades, then removes its object. Start
 * notes the initial alpha and light intensity and schedules the destruction; Update derives scale
 * and fade from the age, so Start's values must be taken before the first fade.
 */
#include "packages/character/TimedEffect.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "packages/character/DecalRemover.h"

namespace character {
using namespace eng;

ENG_REGISTER_COMPONENT(TimedEffect, "TimedEffect") {
  c.Field("duration", &TimedEffect::duration);
  c.Field("startScale", &TimedEffect::startScale);
  c.Field("endScale", &TimedEffect::endScale);
  c.Field("rise", &TimedEffect::rise);
}

void TimedEffect::Start() {
  if (auto* r = gameObject().GetComponent<MeshRenderer>()) startAlpha_ = r->material().color.a;
  if (auto* l = gameObject().GetComponentInChildren<Light>()) startIntensity_ = l->intensity;
  gameObject().transform().SetLocalScale(Vec3::One() * startScale);
  // The 0.01 s floor matches the one in Update, where it also prevents a division by zero.
  Destroy(&gameObject(), duration > 0 ? duration : 0.01f);
}

void TimedEffect::Update() {
  age_ += Time::deltaTime();
  float t = Clamp01(age_ / (duration > 0 ? duration : 0.01f));
  gameObject().transform().SetLocalScale(Vec3::One() * LerpF(startScale, endScale, t));
  if (rise != 0) transform().SetPosition(transform().position() + Vec3{0, rise * Time::deltaTime(), 0});
  // Computed from the starting alpha, not the current one, so the fade is linear: 0.8 is 0.4 at
  // half time.
  if (auto* r = gameObject().GetComponent<MeshRenderer>()) r->material().color.a = startAlpha_ * (1 - t);
  if (auto* l = gameObject().GetComponentInChildren<Light>()) l->intensity = startIntensity_ * (1 - t);
}

}  // namespace character
