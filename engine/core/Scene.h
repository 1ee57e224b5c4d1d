#pragma once
// A loaded scene: owns its objects, drives their lifecycle callbacks, runs their timed
// sequences and holds the scene systems (physics world, navigation, drawing, ...).
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/CallbackLists.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneIndex.h"
#include "engine/core/SceneSystem.h"
#include "engine/core/Sequence.h"

namespace eng {

class TweenRunner;

class Scene {
 public:
  Scene(std::string name, int buildIndex);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  const std::string& file() const { return file_; }
  void SetFile(std::string f) { file_ = std::move(f); }

  // A new empty object, live at once.
  GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
  // Takes ownership of a detached tree (root first) and, with `activate`, runs its creation
  // callbacks now; otherwise ActivateLoaded() runs them later for the whole scene.
  GameObject* Adopt(std::vector<std::unique_ptr<GameObject>> tree, bool activate);
  // Runs creation callbacks for every adopted object, in load order (scene start).
  void ActivateLoaded();

  // Queries -------------------------------------------------------------------
  std::vector<GameObject*> RootObjects() const;
  // By path of names from the root ("Canvas/MainMenu/PlayButton"), inactive objects included.
  GameObject* FindByPath(std::string_view path) const;
  // By name (or path) among active objects, as the game looks objects up.
  GameObject* Find(std::string_view nameOrPath) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    return index_.OfType<T>(includeInactive);
  }
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    return index_.FirstOfType<T>(includeInactive);
  }
  // Visits the live components that are a T created at or after `order` (a value of
  // nextComponentOrder()), in creation order, until `visit` returns false. `visit` must not
  // add components.
  template <class T, class F>
  void ForEachObjectOfTypeSince(uint64_t order, F&& visit) const {
    index_.ForEachOfType<T>(order, std::forward<F>(visit));
  }
  uint64_t nextComponentOrder() const { return nextComponentOrder_; }
  size_t objectCount() const { return objects_.size(); }
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

  // Systems -------------------------------------------------------------------
  // The answer for each type asked about is kept until a system is added (renderers ask for
  // theirs on every visibility query).
  template <class T>
  T* GetSystem() const {
    const std::type_info* type = &typeid(T);
    if (!tearingDown_)
      for (const auto& [t, s] : systemOfType_)
        if (t == type) return static_cast<T*>(s);
    T* found = nullptr;
    for (const auto& s : systems_)
      if ((found = dynamic_cast<T*>(s.get()))) break;
    if (!tearingDown_) systemOfType_.emplace_back(type, found);
    return found;
  }
  const std::vector<std::unique_ptr<SceneSystem>>& systems() const { return systems_; }
  void AddSystem(std::unique_ptr<SceneSystem> system);
  TweenRunner& tweens() { return *tweens_; }
  // True while the scene itself is being unloaded and every object goes with it.
  bool tearingDown() const { return tearingDown_; }

  // Destroying ------------------------------------------------------------------
  void DestroyImmediate(GameObject& o);
  void DestroyImmediate(Component& c);
  void DestroyAtEndOfFrame(Object& o);
  void DestroyAfter(Object& o, double seconds);  // scaled game time

  // Frame phases (called by the engine, in the order of Engine::Frame) --------------
  void RunPendingStarts();
  void RunFixedUpdate();
  void RunUpdate();
  void RunSequences();
  void RunOnGUI();
  void EndOfFrame();  // due delayed destroys, end-of-frame destroys, freeing

  // Sequences -----------------------------------------------------------------
  void StartSequence(Component& owner, Sequence seq);
  void StopSequences(const Component& owner);
  size_t SequenceCount(const Component& owner) const;

  // Runs `fn` as the callback `callback` of `c`, logging any error that escapes it.
  template <class F>
  static void Call(Component& c, const char* callback, F&& fn) {
    try {
      fn();
    } catch (const std::exception& e) { LogCallbackError(c, callback, e); }
  }
  // "error in Update of Follower on object 'follower' (FILE, field 'Follower.target'): ...": the
  // file the component's data came from and, for a reference that was followed, the field.
  static void LogCallbackError(const Component& c, const char* callback, const std::exception& e);

  // Lifecycle plumbing used by GameObject and Component.
  void OnComponentAttached(Component& c);
  void ActivateComponent(Component& c);
  void DeactivateComponent(Component& c);
  void QueueStart(Component& c);
  // Puts `c` in or takes it out of the callback lists after its state changed.
  void UpdateCallbackLists(Component& c);
  void UpdateCallbackLists(GameObject& o);  // its activation changed
  void OnObjectRetagged(GameObject& o, std::string_view oldTag);
  void OnWatchedObjectChanged(GameObject& o);  // moved, or its layer or static mark changed

  // Watching: `watcher` (a scene system, which outlives the scene's components) is told of every
  // change of `c` until it stops; nullptr stops. A component has one watcher at most.
  void Watch(Component& c, ComponentWatcher* watcher);

 private:
  struct RunningSequence {
    Component* owner;
    Sequence::Handle handle;
  };
  struct Doomed {
    std::shared_ptr<Object*> token;
    double at;
  };
  void RegisterTree(GameObject& root);
  void MakeLive(const std::vector<GameObject*>& roots);
  template <class F>
  void ForEachRunning(CallbackList& list, const char* callback, F&& call);
  void DestroyTree(GameObject& o);
  void ReleaseComponent(Component& c);
  void DestroySequenceAt(size_t i);

  std::string name_;
  int buildIndex_;
  std::string file_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  SceneIndex index_;
  CallbackList updateList_, fixedUpdateList_, guiList_;  // running components with that callback
  uint64_t nextComponentOrder_ = 0;
  uint64_t nextObjectOrder_ = 0;
  std::vector<Component*> pendingStart_;
  std::vector<GameObject*> awaitingActivation_;
  std::vector<std::unique_ptr<GameObject>> deadObjects_;
  std::vector<std::unique_ptr<Component>> deadComponents_;
  std::vector<Doomed> endOfFrame_;
  std::vector<Doomed> delayed_;
  std::vector<RunningSequence> sequences_;
  std::vector<std::unique_ptr<SceneSystem>> systems_;
  mutable std::vector<std::pair<const std::type_info*, SceneSystem*>> systemOfType_;  // of GetSystem
  std::unique_ptr<TweenRunner> tweens_;
  bool tearingDown_ = false;
};

}  // namespace eng
