/*
 * Builds tweens and hands them to a scene's tween runner. Each factory call fills a shared state
 * that Start ties to the bound object and adds to the runner. The returned handle shares that
 * state, so chained setters still reach a tween already added; on an empty handle they do nothing.
 */
#include "engine/core/Tween.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/internal/TweenRunner.h"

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
  // An object outside any scene borrows the active one; with no scene at all the tween is born
  // killed, so the handle reports inactive.
  if (!scene) scene = Engine::TryGet() ? Engine::Get().activeScene() : nullptr;
  if (scene) scene->tweens().Add(s);
  else s->killed = true;
  return Tween(s);
}

}  // namespace

Tween& Tween::SetDelay(float seconds) {
  if (s_) s_->delay = seconds;
  return *this;
}
Tween& Tween::SetRealTime(bool realTime) {
  if (s_) s_->realTime = realTime;
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
  if (s_) s_->onComplete = std::move(fn);
  return *this;
}
void Tween::Kill() {
  if (s_) s_->killed = true;
}
// Also true during the delay, since `started` is not consulted.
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
  // The call is stored as the completion callback, so chaining OnComplete replaces `fn`.
  s->onComplete = std::move(fn);
  return Start(bound, std::move(s));
}

Tween Tween::RotateForever(Transform& t, const Vec3& axis, float period) {
  auto s = std::make_shared<TweenState>();
  s->kind = TweenKind::Rotate;
  s->rotating = &t;
  s->axis = axis;
  s->duration = period;
  // A Transform is not an Object, so its GameObject is bound; pass that to KillAll.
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

}  // namespace eng
