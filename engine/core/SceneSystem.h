#pragma once
// A service that lives with a scene (the physics world, navigation, drawing, audio, ...).
// Engine modules register a factory; every new scene gets one instance of each, in order.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/SceneStage.h"

namespace eng {

class Scene;

class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  Scene& scene() const { return *scene_; }

  // Hooks, in frame order (see Engine::Frame).
  virtual void OnSceneStarted() {}             // after every component of a loaded scene was created
  virtual void ProcessInput() {}               // after the frame's input arrived, before any game callback
  virtual void Simulate(float /*fixedDt*/) {}  // after the physics-step callbacks of one step
  virtual void LateUpdate() {}                 // after every-frame callbacks, sequences and tweens
  virtual void UpdateVisibility() {}
  virtual void Render() {}
  virtual void DrawInterface() {}  // after the components' interface drawing
  virtual void EndOfFrame() {}

 private:
  friend class Scene;
  Scene* scene_ = nullptr;
};

struct SceneSystemFactory {
  SceneStage stage;  // earlier stages run first in every hook
  std::function<std::unique_ptr<SceneSystem>()> create;
};

// Called from a module's registration (a static initialiser in the module's source). One system
// per stage: a second registration for a taken stage is refused (logged, returns false).
bool RegisterSceneSystem(SceneStage stage, std::function<std::unique_ptr<SceneSystem>()> create);
const std::vector<SceneSystemFactory>& SceneSystemFactories();

// Called for every new scene, after its systems were made and before any of its objects exist:
// the place to reset class-wide state that must not leak from one scene into the next.
using SceneCreatedCallback = std::function<void(Scene&)>;
bool OnSceneCreated(SceneCreatedCallback callback);
void RunSceneCreatedCallbacks(Scene& scene);

}  // namespace eng
