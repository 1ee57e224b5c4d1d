/*
 * Advances a scene's tweens by one frame, running the getters, setters and completion callbacks
 * they carry. Killing a tween just marks it: Update and KillBound set `killed`, and the marked
 * entries leave the list in one sweep at the end of Update. Indexes therefore stay valid while
 * callbacks add or kill tweens in the middle of the loop.
 */
#include "engine/core/internal/TweenRunner.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace eng {

void TweenRunner::Update(float scaledDt, float realDt) {
  size_t n = tweens_.size();  // tweens added by callbacks start next frame
  for (size_t i = 0; i < n; ++i) {
    // Holds its own reference, because a callback that adds a tween can make the vector
    // reallocate.
    std::shared_ptr<TweenState> s = tweens_[i];
    if (s->killed || !*s->bound) {
      s->killed = true;
      continue;
    }
    float dt = s->realTime ? realDt : scaledDt;
    try {
      if (s->delay > 0) {
        s->delay -= dt;
        if (s->delay > 0) continue;
        // With 0.05 s of delay left and a frame of 0.125 s, the delay falls to -0.075 and the
        // tween runs for 0.075 s.
        dt = -s->delay;  // the part of this frame left after the delay
        s->delay = 0;
      }
      if (!s->started) {
        s->started = true;
        if (s->kind == TweenKind::Float) s->from = s->get();
        if (s->kind == TweenKind::Rotate) s->startRotation = s->rotating->localRotation();
      }
      s->elapsed += dt;
      bool done = false;
      switch (s->kind) {
        case TweenKind::Float: {
          float t = s->duration > 0 ? std::min(s->elapsed / s->duration, 1.0f) : 1.0f;
          s->set(LerpF(s->from, s->to, t));
          done = t >= 1.0f;
          break;
        }
        case TweenKind::Call:
          done = true;
          break;
        case TweenKind::Rotate: {
          float period = s->duration > 0 ? s->duration : 1.0f;
          // A period of 2 s with 5 s elapsed gives 1 / 2, a turn of 180 degrees. This kind never
          // sets `done`, so it repeats until killed.
          float phase = std::fmod(s->elapsed, period) / period;
          s->rotating->SetLocalRotation(s->startRotation * Quat::AngleAxis(360.0f * phase, s->axis));
          break;
        }
      }
      if (done) {
        s->killed = true;
        if (s->onComplete && *s->bound) s->onComplete();
      }
    } catch (const std::exception& e) {
      s->killed = true;
      Log::Error(std::string("tween stopped by an error: ") + e.what());
    }
  }
  std::erase_if(tweens_, [](const std::shared_ptr<TweenState>& s) { return s->killed; });
}

int TweenRunner::KillBound(const Object& bound) {
  int n = 0;
  for (auto& s : tweens_)
    if (!s->killed && s->boundPtr == &bound) {
      s->killed = true;
      ++n;
    }
  return n;
}

int TweenRunner::CountBound(const Object& bound) const {
  int n = 0;
  for (auto& s : tweens_)
    if (!s->killed && s->boundPtr == &bound && *s->bound) ++n;
  return n;
}

}  // namespace eng
