#pragma once
// The runtime: owns the active scene, the frame loop, the build list and the services'
// settings. One Engine exists at a time; components reach it through the static accessors
// (Time, Input, Random, Log, Prefs, SceneManager) rather than through this class.
#include <csignal>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Template.h"

namespace eng {

enum class RenderMode {
  Window,     // a real window on a display
  Offscreen,  // real pixels off screen (headless screenshots)
  None        // no drawing at all, the fastest headless runs
};

struct EngineConfig {
  std::vector<std::string> contentDirs;  // folders holding build.json, scenes/, templates/; searched in order
  std::string dataDir;                   // writable folder: preferences, screenshots
  uint64_t seed = 1;
  RenderMode renderMode = RenderMode::None;
  int windowWidth = 1280, windowHeight = 720;
};

class Engine {
 public:
  explicit Engine(EngineConfig config);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Get();
  static Engine* TryGet();

  const EngineConfig& config() const { return config_; }
  // Writable data folder (screenshots go here).
  const std::string& dataPath() const { return config_.dataDir; }

  // Build list: content/build.json, {"scenes": ["scenes/menu.json", "scenes/level1.json", ...]}.
  // Raises SceneDataError when it cannot be read.
  void LoadBuildList();
  const std::vector<std::string>& buildList() const { return buildList_; }
  int sceneCount() const { return static_cast<int>(buildList_.size()); }

  Scene* activeScene() const { return scene_.get(); }
  // Asks for a scene change; it happens at the end of the current frame.
  void RequestScene(int buildIndex);
  bool sceneRequested() const { return requestedScene_ >= 0; }
  // Replaces the active scene now (start-up, tests): the old scene's objects are destroyed,
  // the new scene's components are created, its first frames run in the next frame.
  // Raises SceneDataError (the old scene is kept) when the file is bad.
  void LoadSceneNow(int buildIndex);
  void LoadSceneFileNow(const std::string& file, int buildIndex = -1);
  // An empty scene with the registered systems (tests, tools), standing at `buildIndex`.
  Scene& NewEmptyScene(const std::string& name = "Untitled", int buildIndex = -1);

  // One frame of `realDt` seconds of real time, in the order docs/engine.md describes.
  void Frame(float realDt);

  void Quit() { quitRequested_ = true; }
  // True once the game quit or the run was interrupted; run loops stop after the current frame.
  bool quitRequested() const { return quitRequested_ || Interrupted(); }
  // Marks the run as interrupted (SIGTERM, SIGINT); safe to call from a signal handler.
  static void Interrupt();
  static bool Interrupted();
  // Also counts the run as interrupted once *flag is set (the executable's own signal handler,
  // installed before this library was loaded, sets it).
  static void WatchInterruptFlag(const volatile std::sig_atomic_t* flag);

 private:
  std::unique_ptr<Scene> MakeScene(const std::string& name, int buildIndex);
  void ReplaceScene(std::unique_ptr<Scene> next);

  EngineConfig config_;
  std::vector<std::string> buildList_;
  std::unique_ptr<Scene> scene_;
  int requestedScene_ = -1;
  bool quitRequested_ = false;
};

// Copies and destruction, acting on the active scene (or the parent's scene).
GameObject* Instantiate(const TemplateRef& t, Transform* parent = nullptr);
GameObject* Instantiate(const TemplateRef& t, const Vec3& position, const Quat& rotation, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);
// End of the frame, or after `delay` seconds of scaled game time when delay > 0.
void Destroy(Object* o, float delay = 0);
void DestroyImmediate(Object* o);

}  // namespace eng
