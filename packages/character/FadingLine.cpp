/*
 * Start notes the line's alpha and schedules the object's destruction; Update then scales that
 * alpha down by age.
 */
#include "packages/character/FadingLine.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Renderer.h"
#include "packages/character/DecalRemover.h"

namespace character {
using namespace eng;

ENG_REGISTER_COMPONENT(FadingLine, "FadingLine") { c.Field("duration", &FadingLine::duration); }

void FadingLine::Start() {
  if (auto* line = gameObject().GetComponent<LineRenderer>()) startAlpha_ = line->color.a;
  // A duration of zero or less counts as 0.01 here and in Update, which also avoids dividing by
  // zero.
  Destroy(&gameObject(), duration > 0 ? duration : 0.01f);
}

void FadingLine::Update() {
  age_ += Time::deltaTime();
  // Starting alpha 0.8, duration 0.08 and age 0.02 give 0.8 * 0.75 = 0.6.
  if (auto* line = gameObject().GetComponent<LineRenderer>())
    line->color.a = startAlpha_ * Clamp01(1.0f - age_ / (duration > 0 ? duration : 0.01f));
}

}  // namespace character
