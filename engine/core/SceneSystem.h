#pragma once
// A service that lives with a scene (the physics world, navigation, drawing, audio, ...).
// Engine modules register a factory; every new scene gets one instance of each, in order.
#include <functional>
#include <memory>
#include <vector>

namespace eng {

class Scene;

class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  Scene& scene() const { return *scene_; }

  // Hooks, in frame order (see Engine::Frame).
  virtual void OnSceneStarted() {}         // after every component of a loaded scene was created
  virtual void ProcessInput() {}           // after the frame's input arrived, before any game callback
  virtual void Simulate(float /*fixedDt*/) {}  // after the physics-step callbacks of one step
  virtual void LateUpdate() {}             // after every-frame callbacks, sequences and tweens
  virtual void UpdateVisibility() {}
  virtual void Render() {}
  virtual void DrawInterface() {}          // after the components' interface drawing
  virtual void EndOfFrame() {}

 private:
  friend class Scene;
  Scene* scene_ = nullptr;
};

struct SceneSystemFactory {
  int order;  // lower runs first in every hook
  std::function<std::unique_ptr<SceneSystem>()> create;
};

// Called from a module's registration (a static initialiser in the module's source).
bool RegisterSceneSystem(int order, std::function<std::unique_ptr<SceneSystem>()> create);
const std::vector<SceneSystemFactory>& SceneSystemFactories();

}  // namespace eng
