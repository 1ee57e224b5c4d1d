#pragma once
// Tweens: values moved over time, delayed calls and endless rotations, each bound to an
// object (a GameObject or a component) and ended with it. Run once per frame after the
// timed sequences, in scaled game time unless real time is asked for.
//
//   Tween::Fade(canvasGroup, [&]{ return g.alpha; }, [&](float a){ g.alpha = a; }, 1.0f, 0.5f)
//       .SetDelay(2).SetRealTime().OnComplete([&]{ ... });
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

class Object;
class Transform;
class Scene;

struct TweenState;

// A handle to a running tween; setters chain and may be called until the tween starts.
class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<TweenState> s) : s_(std::move(s)) {}

  Tween& SetDelay(float seconds);
  Tween& SetRealTime(bool realTime = true);  // run on real time, whatever the time scale
  Tween& OnComplete(std::function<void()> fn);
  void Kill();
  bool IsActive() const;

  // Moves a float property (read and written through `get` and `set`) linearly to `to`
  // over `duration` seconds; the start value is read when the tween starts (after its delay).
  static Tween To(Object& bound, std::function<float()> get, std::function<void(float)> set, float to, float duration);
  // Calls `fn` after `delay` seconds.
  static Tween DelayedCall(Object& bound, float delay, std::function<void()> fn);
  // Turns `t` about its local `axis` by 360 degrees every `period` seconds, for ever; each loop
  // restarts from the orientation it had when the rotation started.
  static Tween RotateForever(Transform& t, const Vec3& axis, float period);
  // Cancels every tween bound to `bound` (no completion calls); returns how many.
  static int KillAll(const Object& bound);
  static int ActiveCount(const Object& bound);

 private:
  std::shared_ptr<TweenState> s_;
};

enum class TweenKind { Float, Call, Rotate };

struct TweenState {
  TweenKind kind = TweenKind::Float;
  std::shared_ptr<Object*> bound;
  const Object* boundPtr = nullptr;
  std::function<float()> get;
  std::function<void(float)> set;
  std::function<void()> onComplete;
  Transform* rotating = nullptr;
  Vec3 axis;
  Quat startRotation;
  float from = 0, to = 0;
  float duration = 0, elapsed = 0, delay = 0;
  bool realTime = false, started = false, killed = false;
};

}  // namespace eng
