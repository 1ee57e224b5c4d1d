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

// A tracer from `from` to `to` that fades out over `time` seconds.
eng::GameObject* SpawnTracer(eng::Scene& scene, const eng::Vec3& from, const eng::Vec3& to, const eng::Color& color, float width, float time);
// A bullet hole: a small dark quad at `point` facing along `normal`, removed after `lifetime`
// seconds by its DecalRemover; parented to `carrier` when given (so it moves with a car).
eng::GameObject* SpawnBulletHole(eng::Scene& scene, const eng::Vec3& point, const eng::Vec3& normal, float size, float lifetime,
                            eng::Transform* carrier = nullptr);

}  // namespace character
