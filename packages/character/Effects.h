#pragma once
// Short-lived looks of a fight: a tracer line that fades, a flash or blast that grows and
// fades, and the endless slow spin of a pickup lying in the world.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {
class LineRenderer;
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

// Fades the LineRenderer on its object to nothing over `duration` seconds of game time, then
// destroys the object.
class FadingLine : public Component {
 public:
  float duration = 0.08f;

  void Start() override;
  void Update() override;

 private:
  float age_ = 0;
  float startAlpha_ = 1;
};

// An explosion or flash: scales its object from `startScale` to `endScale` while the colour of
// its MeshRenderer and the intensity of its Light fade out, then destroys it.
class TimedEffect : public Component {
 public:
  float duration = 0.5f;
  float startScale = 0.5f;
  float endScale = 1.0f;

  void Start() override;
  void Update() override;

 private:
  float age_ = 0;
  float startAlpha_ = 1;
  float startIntensity_ = 0;
};

}  // namespace character
