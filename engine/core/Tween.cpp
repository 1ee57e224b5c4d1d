#include "engine/core/Tween.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace eng {
namespace {

Scene* SceneOf(const Object& o) {
  if (auto* g = dynamic_cast<const GameObject*>(&o)) return g->scene();
  if (auto* c = dynamic_cast<const Component*>(&o)) return c->gameObject().scene();
  return nullptr;
}

Tween Start(Object& bound, std::shared_ptr<TweenState> s) {
  s->bound = bound.AliveToken();
  s->boundPtr = &bound;
  Scene* scene = SceneOf(bound);
  if (!scene) scene = Engine::TryGet() ? Engine::Get().activeScene() : nullptr;
  if (scene) scene->tweens().Add(s);
  else s->killed = true;
  return Tween(s);
}

}  // namespace

Tween& Tween::SetDelay(float seconds) { if (s_) s_->delay = seconds; return *this; }
Tween& Tween::SetRealTime(bool realTime) { if (s_) s_->realTime = realTime; return *this; }
Tween& Tween::OnComplete(std::function<void()> fn) { if (s_) s_->onComplete = std::move(fn); return *this; }
void Tween::Kill() { if (s_) s_->killed = true; }
bool Tween::IsActive() const { return s_ && !s_->killed && s_->bound && *s_->bound; }

Tween Tween::To(Object& bound, std::function<float()> get, std::function<void(float)> set, float to, float duration) {
  auto s = std::make_shared<TweenState>();
  s->kind = TweenKind::Float;
  s->get = std::move(get);
  s->set = std::move(set);
  s->to = to;
  s->duration = duration;
  return Start(bound, std::move(s));
}

Tween Tween::DelayedCall(Object& bound, float delay, std::function<void()> fn) {
  auto s = std::make_shared<TweenState>();
  s->kind = TweenKind::Call;
  s->delay = delay;
  s->onComplete = std::move(fn);
  return Start(bound, std::move(s));
}

Tween Tween::RotateForever(Transform& t, const Vec3& axis, float period) {
  auto s = std::make_shared<TweenState>();
  s->kind = TweenKind::Rotate;
  s->rotating = &t;
  s->axis = axis;
  s->duration = period;
  return Start(t.gameObject(), std::move(s));
}

int Tween::KillAll(const Object& bound) {
  Scene* scene = SceneOf(bound);
  return scene ? scene->tweens().KillBound(bound) : 0;
}

int Tween::ActiveCount(const Object& bound) {
  Scene* scene = SceneOf(bound);
  return scene ? scene->tweens().CountBound(bound) : 0;
}

void TweenRunner::Update(float scaledDt, float realDt) {
  size_t n = tweens_.size();  // tweens added by callbacks start next frame
  for (size_t i = 0; i < n; ++i) {
    std::shared_ptr<TweenState> s = tweens_[i];
    if (s->killed || !*s->bound) { s->killed = true; continue; }
    float dt = s->realTime ? realDt : scaledDt;
    try {
      if (s->delay > 0) {
        s->delay -= dt;
        if (s->delay > 0) continue;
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
    if (!s->killed && s->boundPtr == &bound) { s->killed = true; ++n; }
  return n;
}

int TweenRunner::CountBound(const Object& bound) const {
  int n = 0;
  for (auto& s : tweens_)
    if (!s->killed && s->boundPtr == &bound && *s->bound) ++n;
  return n;
}

}  // namespace eng
