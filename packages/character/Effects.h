#pragma once
// Short-lived looks of a fight: a tracer line that fades (a FadingLine) and a bullet hole that
// goes after a while (a DecalRemover). Flashes and blasts are TimedEffects.
#include "engine/core/Math.h"

namespace eng {
class GameObject;
class Scene;
class Transform;
}  // namespace eng

namespace character {
using namespace eng;

// A tracer from `from` to `to` that fades out over `time` seconds.
GameObject* SpawnTracer(Scene& scene, const Vec3& from, const Vec3& to, const Color& color, float width, float time);
// A bullet hole: a small dark quad at `point` facing along `normal`, removed after `lifetime`
// seconds by its DecalRemover; parented to `carrier` when given (so it moves with a car).
GameObject* SpawnBulletHole(Scene& scene, const Vec3& point, const Vec3& normal, float size, float lifetime,
                            Transform* carrier = nullptr);

}  // namespace character
