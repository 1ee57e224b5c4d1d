/*
 * Runs the game one frame at a time and owns the current scene. Frame advances the clocks, takes
 * fixed physics steps, runs the scene's callbacks and its systems pass by pass, and loads a
 * requested scene last. A new scene gets a system from each registered factory, then the created
 * callbacks, before it replaces the old one. The free functions copy objects into a scene and
 * queue or carry out their destruction.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <csignal>

#include "engine/core/Content.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectFactory.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/internal/TweenRunner.h"

namespace eng {
namespace {
Engine* gEngine = nullptr;
volatile std::sig_atomic_t gInterrupted = 0;
const volatile std::sig_atomic_t* gInterruptFlag = nullptr;  // the executable's, when it has one
constexpr int kMaxPhysicsStepsPerFrame = 17;                 // catches up at most maximumDeltaTime

// A static inside a function is made at its first use, so registrations during static
// initialisation work in whatever order files are initialised.
std::vector<SceneSystemFactory>& Factories() {
  static std::vector<SceneSystemFactory> f;
  return f;
}

std::vector<SceneCreatedCallback>& SceneCreatedCallbacks() {
  static std::vector<SceneCreatedCallback> c;
  return c;
}
}  // namespace

// A second registration for a stage is refused and the first stays. Sorting by stage fixes the
// order in which MakeScene adds the systems.
bool RegisterSceneSystem(SceneStage stage, std::function<std::unique_ptr<SceneSystem>()> create) {
  auto& f = Factories();
  if (std::any_of(f.begin(), f.end(), [stage](const auto& e) { return e.stage == stage; })) {
    Log::Error("a scene system is already registered for stage " + std::to_string(static_cast<int>(stage)));
    return false;
  }
  f.push_back({stage, std::move(create)});
  std::sort(f.begin(), f.end(), [](const auto& a, const auto& b) { return a.stage < b.stage; });
  return true;
}

const std::vector<SceneSystemFactory>& SceneSystemFactories() { return Factories(); }

bool OnSceneCreated(SceneCreatedCallback callback) {
  SceneCreatedCallbacks().push_back(std::move(callback));
  return true;
}

void RunSceneCreatedCallbacks(Scene& scene) {
  for (const SceneCreatedCallback& c : SceneCreatedCallbacks()) c(scene);
}

// Resets the process-wide clock, input, random numbers and content cache, so a new engine does not
// start with what an earlier one left. An empty contentDirs keeps the folders already set.
Engine::Engine(EngineConfig config) : config_(std::move(config)) {
  gEngine = this;
  Time::State() = TimeState{};
  Input::Reset();
  Random::InitState(config_.seed);
  if (!config_.contentDirs.empty()) Content::SetRoots(config_.contentDirs);
  Content::ClearCache();
  if (!config_.dataDir.empty()) Prefs::Open(config_.dataDir + "/prefs.json");
  else Prefs::CloseInMemory();
}

Engine::~Engine() {
  // The scene goes while gEngine is still set, so callbacks run by its destruction can still call
  // Engine::Get.
  scene_.reset();
  Content::ClearCache();
  if (gEngine == this) gEngine = nullptr;
}

Engine& Engine::Get() {
  if (!gEngine) throw MissingReferenceError("no engine is running");
  return *gEngine;
}

Engine* Engine::TryGet() { return gEngine; }

void Engine::Interrupt() { gInterrupted = 1; }

bool Engine::Interrupted() { return gInterrupted != 0 || (gInterruptFlag && *gInterruptFlag != 0); }

void Engine::WatchInterruptFlag(const volatile std::sig_atomic_t* flag) { gInterruptFlag = flag; }

void Engine::LoadBuildList() {
  std::string file = Content::PathOf("build.json");
  nlohmann::json j = ObjectFactory::ReadJsonFile(file);
  if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array() || j["scenes"].empty())
    throw SceneDataError(file + ": expected {\"scenes\": [\"scenes/menu.json\", ...]} with at least one scene");
  buildList_.clear();
  for (const auto& s : j["scenes"]) {
    if (!s.is_string()) throw SceneDataError(file + ": scene entries must be file names, got " + eng::ShortDump(s));
    buildList_.push_back(s.get<std::string>());
  }
}

std::unique_ptr<Scene> Engine::MakeScene(const std::string& name, int buildIndex) {
  auto s = std::make_unique<Scene>(name, buildIndex);
  for (const SceneSystemFactory& f : SceneSystemFactories()) s->AddSystem(f.create());
  RunSceneCreatedCallbacks(*s);
  return s;
}

// Resetting first leaves scene_ null while the old scene is destroyed; a plain move would already
// point it at the new one.
void Engine::ReplaceScene(std::unique_ptr<Scene> next) {
  scene_.reset();  // the old scene's objects get their destroyed callbacks here
  scene_ = std::move(next);
}

Scene& Engine::NewEmptyScene(const std::string& name, int buildIndex) {
  ReplaceScene(MakeScene(name, buildIndex));
  return *scene_;
}

// Only notes the index, so callbacks can ask for a scene without destroying the one they run in.
// The last request in a frame wins, and a negative index cancels it.
void Engine::RequestScene(int buildIndex) { requestedScene_ = buildIndex; }

void Engine::LoadSceneNow(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= sceneCount())
    throw SceneDataError("there is no scene with build index " + std::to_string(buildIndex) + " (the build has " +
                         std::to_string(sceneCount()) + ")");
  LoadSceneFileNow(Content::PathOf(buildList_[static_cast<size_t>(buildIndex)]), buildIndex);
}

// Reading the file and building its objects come before the replacement, so bad data found there
// leaves the current scene running. Every tree is adopted before ActivateLoaded, so the whole
// scene is in place when it runs.
void Engine::LoadSceneFileNow(const std::string& file, int buildIndex) {
  nlohmann::json j = ObjectFactory::ReadJsonFile(file);
  std::vector<ObjectTree> roots = ObjectFactory::LoadSceneObjects(j, file);
  std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : file;
  ReplaceScene(MakeScene(name, buildIndex));
  scene_->SetFile(file);
  for (ObjectTree& tree : roots) scene_->Adopt(std::move(tree), false);
  scene_->ActivateLoaded();
  for (const auto& s : scene_->systems()) s->OnSceneStarted();
  Log::Info("loaded scene '" + name + "' (build index " + std::to_string(buildIndex) + ")");
}

void Engine::Frame(float realDt) {
  TimeState& t = Time::State();
  ++t.frameCount;
  t.unscaledDeltaTime = realDt;
  t.unscaledTime += realDt;
  // With a maximumDeltaTime of 0.25 and a timeScale of 0.5, a frame of 1 s moves game time by
  // 0.125 s, while unscaledTime gains the full second.
  t.deltaTime = std::min(realDt, t.maximumDeltaTime) * t.timeScale;
  t.time += t.deltaTime;

  Input::BeginFrame();
  if (Scene* s = scene_.get()) {
    s->RunPendingStarts();
    for (const auto& sys : s->systems()) sys->ProcessInput();

    // Fixed physics steps: step callbacks, then the simulation with its contact callbacks.
    t.fixedAccumulator += t.deltaTime;
    int steps = 0;
    // From an empty accumulator, a frame of 0.05 s with steps of 0.02 s takes two and carries 0.01
    // s over to the next frame. The small tolerance keeps rounding from delaying a step that is
    // due.
    while (t.fixedAccumulator >= t.fixedDeltaTime - 1e-7 && steps < kMaxPhysicsStepsPerFrame) {
      t.fixedTime += t.fixedDeltaTime;
      t.inFixedStep = true;
      s->RunFixedUpdate();
      for (const auto& sys : s->systems()) sys->Simulate(t.fixedDeltaTime);
      t.inFixedStep = false;
      t.fixedAccumulator -= t.fixedDeltaTime;
      ++steps;
      s->RunPendingStarts();
    }
    // Time still owed after that many steps is dropped; carried over, it would make slow frames
    // pile up more and more steps.
    if (steps == kMaxPhysicsStepsPerFrame) t.fixedAccumulator = 0;

    s->RunPendingStarts();
    s->RunUpdate();
    s->RunSequences();
    s->tweens().Update(t.deltaTime, t.unscaledDeltaTime);
    // The system passes follow updates, sequences and tweens, so they see what those moved this
    // frame. Each pass finishes for all systems before the next begins.
    for (const auto& sys : s->systems()) sys->LateUpdate();
    for (const auto& sys : s->systems()) sys->UpdateVisibility();
    for (const auto& sys : s->systems()) sys->Render();
    s->RunOnGUI();
    for (const auto& sys : s->systems()) sys->DrawInterface();
    for (const auto& sys : s->systems()) sys->EndOfFrame();
    s->EndOfFrame();
  }

  if (requestedScene_ >= 0) {
    int index = requestedScene_;
    // Cleared before loading, so a failed load is not retried every frame and a request made while
    // the new scene starts is kept for the next frame.
    requestedScene_ = -1;
    try {
      LoadSceneNow(index);
    } catch (const SceneDataError& e) {
      Log::Error(std::string("scene load failed, staying in the current scene: ") + e.what());
    }
  }
}

// Copies and destruction -------------------------------------------------------------

namespace {
Scene& TargetScene(Transform* parent) {
  if (parent && parent->gameObject().scene()) return *parent->gameObject().scene();
  Scene* s = Engine::Get().activeScene();
  if (!s) throw MissingReferenceError("there is no active scene to copy objects into");
  return *s;
}

// position and rotation are given together or are both null. The copy is parented and placed
// before Adopt, so it enters the scene where it belongs.
GameObject* Place(ObjectTree tree, Transform* parent, const Vec3* position, const Quat* rotation) {
  Scene& scene = TargetScene(parent);
  GameObject* root = tree.front().get();
  if (parent) root->transform().SetParent(parent, position != nullptr);
  if (position) root->transform().SetPositionAndRotation(*position, *rotation);
  return scene.Adopt(std::move(tree), true);
}
}  // namespace

GameObject* Instantiate(const TemplateRef& t, Transform* parent) {
  return Place(ObjectFactory::Clone(t.Get().Prototype()), parent, nullptr, nullptr);
}

GameObject* Instantiate(const TemplateRef& t, const Vec3& position, const Quat& rotation, Transform* parent) {
  return Place(ObjectFactory::Clone(t.Get().Prototype()), parent, &position, &rotation);
}

GameObject* Instantiate(const GameObject& original, Transform* parent) {
  return Place(ObjectFactory::Clone(original), parent, nullptr, nullptr);
}

GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation, Transform* parent) {
  return Place(ObjectFactory::Clone(original), parent, &position, &rotation);
}

namespace {
Scene* SceneOfObject(Object* o) {
  if (auto* g = dynamic_cast<GameObject*>(o)) return g->scene();
  if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject().scene();
  return nullptr;
}
}  // namespace

// Null, already destroyed and sceneless objects are ignored. Without a delay the object is handed
// over for the end of the frame, not destroyed during the call as DestroyImmediate does.
void Destroy(Object* o, float delay) {
  if (!o || o->IsDestroyed()) return;
  Scene* s = SceneOfObject(o);
  if (!s) return;
  if (delay > 0) s->DestroyAfter(*o, delay);
  else s->DestroyAtEndOfFrame(*o);
}

void DestroyImmediate(Object* o) {
  if (!o || o->IsDestroyed()) return;
  Scene* s = SceneOfObject(o);
  if (!s) return;
  if (auto* g = dynamic_cast<GameObject*>(o)) s->DestroyImmediate(*g);
  else if (auto* c = dynamic_cast<Component*>(o)) s->DestroyImmediate(*c);
}

}  // namespace eng
