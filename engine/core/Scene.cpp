/*
 * Owns a scene's objects and takes them from adoption through their callbacks to destruction.
 * Adopting a tree registers it and either activates it at once or leaves it for ActivateLoaded;
 * activation runs Awake and OnEnable and queues Start. A component enters the per-frame callback
 * lists only once started, so pending starts have to run before its updates can. Destroying runs
 * the closing callbacks immediately but parks the memory in dead lists, and EndOfFrame frees it
 * when no callback of the frame should still be using it.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/internal/TweenRunner.h"

namespace eng {

Scene::Scene(std::string name, int buildIndex)
    : name_(std::move(name)), buildIndex_(buildIndex), tweens_(std::make_unique<TweenRunner>()) {}

// Destruction callbacks run first, while objects, systems and tweens still exist. Coroutine frames
// are then destroyed before the components and objects their locals may refer to.
Scene::~Scene() {
  tearingDown_ = true;
  for (GameObject* root : RootObjects()) DestroyImmediate(*root);
  for (auto& o : objects_)  // anything left (should be nothing) goes quietly
    if (o && !o->IsDestroyed()) DestroyImmediate(*o);
  for (auto& s : sequences_)
    if (s.handle) s.handle.destroy();
  sequences_.clear();
  deadComponents_.clear();
  deadObjects_.clear();
  objects_.clear();
  systemOfType_.clear();
  systems_.clear();
}

void Scene::AddSystem(std::unique_ptr<SceneSystem> system) {
  system->scene_ = this;
  systems_.push_back(std::move(system));
  systemOfType_.clear();
}

// Lifecycle ---------------------------------------------------------------------

void Scene::LogCallbackError(const Component& c, const char* callback, const std::exception& e) {
  std::string object = c.owner_ ? c.owner_->name : "?";
  Log::Error("error in " + std::string(callback) + " of " + c.ClassName() + " on object '" + object + "'" +
             c.ErrorOrigin(e) + ": " + e.what());
}

// The rising order number lets ForEachRunning tell older components from those added during a
// pass. The listener counts raised here are lowered in ReleaseComponent by the same hook bits, so
// `hooks_` must not change in between.
void Scene::OnComponentAttached(Component& c) {
  c.order_ = nextComponentOrder_++;
  c.hooks_ = ClassHooksOf(c);
  if (c.hooks_ & kHookVisibility) ++c.owner_->visibilityListeners_;
  if (c.hooks_ & kHookContacts) ++c.owner_->contactListeners_;
  if (c.hooks_ & kHookTriggerStay) ++c.owner_->stayListeners_;
  index_.AddComponent(c);
}

// A component is in the list of a callback it has while it is started, enabled and on an
// active object: exactly the ones the frame calls.
void Scene::UpdateCallbackLists(Component& c) {
  bool running = c.started_ && !c.IsDestroyed() && c.enabled_ && c.owner_ && c.owner_->activeInHierarchy();
  uint8_t want = running ? static_cast<uint8_t>(c.hooks_ & (kHookUpdate | kHookFixedUpdate | kHookOnGUI)) : 0;
  // `listed_` remembers which lists hold the component, so only differing bits cause work. With
  // Update listed and both Update and OnGUI wanted, just the GUI list gets an insert.
  if (want != c.listed_) {
    auto apply = [&](uint8_t bit, CallbackList& list) {
      if ((want & bit) && !(c.listed_ & bit)) list.Insert(c);
      else if (!(want & bit) && (c.listed_ & bit)) list.Remove(c);
    };
    apply(kHookUpdate, updateList_);
    apply(kHookFixedUpdate, fixedUpdateList_);
    apply(kHookOnGUI, guiList_);
    c.listed_ = want;
  }
  // The watcher is told even when no list changed, since a component without frame callbacks can
  // also be enabled, disabled or destroyed.
  if (c.watcher_) c.watcher_->OnWatchedComponentChanged(c);
}

void Scene::UpdateCallbackLists(GameObject& o) {
  for (size_t i = 0; i < o.components_.size(); ++i) UpdateCallbackLists(*o.components_[i]);
}

void Scene::OnObjectRetagged(GameObject& o, std::string_view oldTag) {
  if (o.scene_ == this) index_.Retag(o, oldTag);
}

void Scene::OnWatchedObjectChanged(GameObject& o) {
  for (size_t i = 0; i < o.components_.size(); ++i)
    if (ComponentWatcher* w = o.components_[i]->watcher_) w->OnWatchedComponentChanged(*o.components_[i]);
}

// A component has at most one watcher. The owner's count moves only between none and one, so
// replacing one watcher with another leaves it alone.
void Scene::Watch(Component& c, ComponentWatcher* watcher) {
  if (c.watcher_ == watcher || !c.owner_) return;
  if (!c.watcher_) ++c.owner_->watchedComponents_;
  else if (!watcher) --c.owner_->watchedComponents_;
  c.watcher_ = watcher;
}

// Awake runs once, even for a disabled component, while OnEnable also needs it enabled on an
// active object. The state is read again after Awake because that callback may disable or destroy
// the component.
void Scene::ActivateComponent(Component& c) {
  if (c.IsDestroyed()) return;
  if (!c.awoken_) {
    c.awoken_ = true;
    Call(c, "Awake", [&] { c.Awake(); });
    if (c.IsDestroyed()) return;
  }
  if (c.enabled_ && !c.enableNotified_ && c.owner_->activeInHierarchy()) {
    // Set before the call, so that activation triggered again from inside OnEnable does not notify
    // twice. DeactivateComponent relies on the flag to pair each OnDisable with an earlier
    // OnEnable.
    c.enableNotified_ = true;
    Call(c, "OnEnable", [&] { c.OnEnable(); });
  }
  if (!c.started_ && c.enabled_) QueueStart(c);
}

void Scene::DeactivateComponent(Component& c) {
  if (!c.enableNotified_) return;
  c.enableNotified_ = false;
  Call(c, "OnDisable", [&] { c.OnDisable(); });
}

void Scene::QueueStart(Component& c) {
  if (c.startQueued_ || c.started_) return;
  c.startQueued_ = true;
  pendingStart_.push_back(&c);
}

void Scene::RegisterTree(GameObject& o) {
  o.scene_ = this;
  // This is the index the object is about to get, so the caller must append it to `objects_` right
  // after this call, before registering the next one.
  o.sceneSlot_ = objects_.size();
  o.order_ = nextObjectOrder_++;
  index_.AddObject(o);
  for (auto& c : o.components_) OnComponentAttached(*c);
}

// The first entry must be the root, which is also the return value; an empty tree gives null. With
// `activate` false no creation callback runs yet, so several trees can be in place before the
// first Awake.
GameObject* Scene::Adopt(std::vector<std::unique_ptr<GameObject>> tree, bool activate) {
  if (tree.empty()) return nullptr;
  GameObject* root = tree.front().get();
  for (auto& o : tree) {
    RegisterTree(*o);
    objects_.push_back(std::move(o));
  }
  if (!activate) {
    awaitingActivation_.push_back(root);
    return root;
  }
  MakeLive({root});
  return root;
}

void Scene::ActivateLoaded() {
  std::vector<GameObject*> roots;
  // Swapped out first, so a tree adopted for later by one of these callbacks waits for the next
  // call instead of changing the list being walked.
  roots.swap(awaitingActivation_);
  MakeLive(roots);
}

// Marks every object of the trees live first, so that components added by creation callbacks
// behave as at run time, then runs the creation callbacks in depth-first order.
void Scene::MakeLive(const std::vector<GameObject*>& roots) {
  std::vector<GameObject*> order;
  for (GameObject* root : roots) {
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
      GameObject* g = stack.back();
      stack.pop_back();
      g->live_ = true;
      order.push_back(g);
      auto& kids = g->transform().children();
      // Children are pushed last to first because the stack pops the newest: for children A and B,
      // A and everything below it come before B.
      for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
  }
  // Checked per object at its turn, since an earlier object's Awake may have destroyed or
  // deactivated this one.
  for (GameObject* g : order)
    if (!g->IsDestroyed() && g->activeInHierarchy()) g->ApplyActivationChange(true);
}

GameObject* Scene::CreateGameObject(std::string name, Transform* parent) {
  std::vector<std::unique_ptr<GameObject>> tree;
  tree.push_back(std::make_unique<GameObject>(std::move(name)));
  GameObject* g = tree.front().get();
  if (parent) g->transform().SetParent(parent, false);
  return Adopt(std::move(tree), true);
}

// Frame phases -----------------------------------------------------------------

void Scene::RunPendingStarts() {
  // Repeats until nothing is queued: if a Start creates another active component, that one lands
  // in a new batch and starts within this same call.
  while (!pendingStart_.empty()) {
    std::vector<Component*> batch;
    batch.swap(pendingStart_);
    for (Component* c : batch) {
      if (c->IsDestroyed()) continue;
      c->startQueued_ = false;
      // A component that is not ready is queued again when it is enabled or activated.
      if (c->started_ || !c->isActiveAndEnabled()) continue;
      // Marked before the call so that enabling changes made inside Start do not queue it again.
      // The callback lists are updated only afterwards, when the component counts as started.
      c->started_ = true;
      Call(*c, "Start", [&] { c->Start(); });
      if (!c->IsDestroyed()) UpdateCallbackLists(*c);
    }
  }
}

// The running conditions are tested again for each component, because a callback earlier in the
// same pass may have disabled, deactivated or destroyed it.
template <class F>
void Scene::ForEachRunning(CallbackList& list, const char* callback, F&& call) {
  uint64_t before = nextComponentOrder_;  // components added by these calls start next frame
  list.ForEach(before, [&](Component& c) {
    if (c.started_ && !c.IsDestroyed() && c.enabled_ && c.owner_->activeInHierarchy())
      Call(c, callback, [&] { call(c); });
  });
}

void Scene::RunFixedUpdate() {
  ForEachRunning(fixedUpdateList_, "FixedUpdate", [](Component& c) { c.FixedUpdate(); });
}
void Scene::RunUpdate() {
  ForEachRunning(updateList_, "Update", [](Component& c) { c.Update(); });
}
void Scene::RunOnGUI() {
  ForEachRunning(guiList_, "OnGUI", [](Component& c) { c.OnGUI(); });
}

// Sequences ----------------------------------------------------------------------

void WaitAwaiter::await_suspend(Sequence::Handle h) const {
  auto& p = h.promise();
  p.wait = kind;
  p.frame = Time::frameCount();
  p.until = (kind == WaitKind::RealSeconds ? Time::unscaledTime() : Time::time()) + seconds;
}

void Scene::StartSequence(Component& owner, Sequence seq) {
  if (owner.IsDestroyed()) return;
  if (!owner.gameObject().activeInHierarchy()) {
    Log::Warning("a timed sequence of " + owner.ClassName() + " on '" + owner.gameObject().name +
                 "' was not started because the object is inactive");
    return;
  }
  Sequence::Handle h = seq.Release();
  if (!h) return;
  // Recorded before the first resume, so code running inside the sequence can already stop it
  // through its owner.
  sequences_.push_back({&owner, h});
  Sequence::Handle run = h;
  run.resume();  // runs up to its first wait, as a plain call would
  auto& p = run.promise();
  if (run.done()) {
    // Searched by handle, because the first run may have started other sequences and so moved the
    // vector's elements.
    auto it =
        std::find_if(sequences_.begin(), sequences_.end(), [&](const RunningSequence& r) { return r.handle == run; });
    if (p.error) {
      try {
        std::rethrow_exception(p.error);
      } catch (const std::exception& e) { LogCallbackError(owner, "a timed sequence", e); }
    }
    if (it != sequences_.end()) it->owner = nullptr;  // finished; freed by the next clean-up
  }
}

// Clears the owner and leaves the coroutine frame alone, since the caller may be running inside
// that very sequence. RunSequences or EndOfFrame destroys the frame later.
void Scene::StopSequences(const Component& owner) {
  for (auto& s : sequences_)
    if (s.owner == &owner) s.owner = nullptr;
}

size_t Scene::SequenceCount(const Component& owner) const {
  return static_cast<size_t>(
      std::count_if(sequences_.begin(), sequences_.end(), [&](const RunningSequence& s) { return s.owner == &owner; }));
}

void Scene::RunSequences() {
  double now = Time::time(), realNow = Time::unscaledTime();
  long long frame = Time::frameCount();
  // The count is fixed here, so sequences started during the loop are not visited. Each entry is
  // copied and later written back by index, because such a start can reallocate the vector.
  size_t n = sequences_.size();
  for (size_t i = 0; i < n; ++i) {
    RunningSequence s = sequences_[i];
    if (!s.owner) continue;
    auto& p = s.handle.promise();
    // Even a wait of zero seconds begun in frame 7 resumes in frame 8 at the earliest.
    if (frame <= p.frame) continue;  // never resumes in the frame its wait began
    bool ready = p.wait == WaitKind::NextFrame || (p.wait == WaitKind::ScaledSeconds && now >= p.until) ||
                 (p.wait == WaitKind::RealSeconds && realNow >= p.until);
    if (!ready) continue;
    s.handle.resume();
    if (s.handle.done()) {
      if (p.error) {
        try {
          std::rethrow_exception(p.error);
        } catch (const std::exception& e) { LogCallbackError(*s.owner, "a timed sequence", e); }
      }
      sequences_[i].owner = nullptr;
    }
  }
  std::erase_if(sequences_, [](RunningSequence& s) {
    if (s.owner) return false;
    s.handle.destroy();
    return true;
  });
}

// Destroying ---------------------------------------------------------------------

void Scene::ReleaseComponent(Component& c) {
  DeactivateComponent(c);
  if (c.awoken_) Call(c, "OnDestroy", [&] { c.OnDestroy(); });
  StopSequences(c);
  tweens_->KillBound(c);
  c.MarkDestroyed();
  if (c.hooks_ & kHookVisibility && c.owner_) --c.owner_->visibilityListeners_;
  if (c.hooks_ & kHookContacts && c.owner_) --c.owner_->contactListeners_;
  if (c.hooks_ & kHookTriggerStay && c.owner_) --c.owner_->stayListeners_;
  UpdateCallbackLists(c);
  index_.ForgetComponent(c);
  Watch(c, nullptr);
}

void Scene::DestroyImmediate(Component& c) {
  if (c.IsDestroyed()) return;
  GameObject* owner = c.owner_;
  ReleaseComponent(c);
  if (!owner) return;
  auto& list = owner->components_;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
  if (it != list.end()) {
    // Kept until EndOfFrame, because a component may destroy itself from its own callback and its
    // code is then still on the stack.
    deadComponents_.push_back(std::move(*it));
    list.erase(it);
  }
}

void Scene::DestroyTree(GameObject& o) {
  if (o.IsDestroyed() || o.destroying_) return;
  // Stops re-entry when an OnDestroy below asks to destroy this object or an ancestor already
  // being destroyed.
  o.destroying_ = true;
  for (size_t i = 0; i < o.components_.size(); ++i)
    if (!o.components_[i]->IsDestroyed()) ReleaseComponent(*o.components_[i]);
  tweens_->KillBound(o);
  // A copy, because each destroyed child removes itself from this object's child list.
  std::vector<Transform*> kids = o.transform().children();
  for (Transform* k : kids) DestroyTree(k->gameObject());
  if (Transform* p = o.transform().parent()) {
    auto& sib = p->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), &o.transform()), sib.end());
    o.transform().parent_ = nullptr;
  }
  o.transform().children_.clear();
  o.MarkDestroyed();
  index_.ForgetObject(o);
  size_t slot = o.sceneSlot_;
  if (slot >= objects_.size() || objects_[slot].get() != &o) {
    auto it = std::find_if(objects_.begin(), objects_.end(), [&](const auto& p) { return p.get() == &o; });
    slot = static_cast<size_t>(it - objects_.begin());
  }
  // Moving the pointer out leaves an empty slot, so other objects keep their indices until
  // EndOfFrame closes the gaps. Walks over `objects_` must therefore skip null entries.
  if (slot < objects_.size()) deadObjects_.push_back(std::move(objects_[slot]));
}

void Scene::DestroyImmediate(GameObject& o) { DestroyTree(o); }

// Holds the object's alive token rather than a pointer, so a request for something destroyed in
// the meantime is recognised and dropped.
void Scene::DestroyAtEndOfFrame(Object& o) { endOfFrame_.push_back({o.AliveToken(), 0}); }

// The delay counts on the scaled clock, and zero or less means the end of the current frame.
void Scene::DestroyAfter(Object& o, double seconds) {
  if (seconds <= 0) {
    DestroyAtEndOfFrame(o);
    return;
  }
  delayed_.push_back({o.AliveToken(), Time::time() + seconds});
}

static void DestroyByToken(Scene& scene, const std::shared_ptr<Object*>& token) {
  Object* o = *token;
  if (!o) return;
  if (auto* g = dynamic_cast<GameObject*>(o)) scene.DestroyImmediate(*g);
  else if (auto* c = dynamic_cast<Component*>(o)) scene.DestroyImmediate(*c);
}

void Scene::EndOfFrame() {
  double now = Time::time();
  // Due entries are collected first and destroyed afterwards, because a destruction callback may
  // call DestroyAfter and change `delayed_`.
  std::vector<Doomed> due;
  std::erase_if(delayed_, [&](const Doomed& d) {
    if (!*d.token) return true;
    if (d.at > now) return false;
    due.push_back(d);
    return true;
  });
  for (const Doomed& d : due) DestroyByToken(*this, d.token);
  // Loops because destruction callbacks can request further destruction; those requests are
  // carried out in this frame too.
  while (!endOfFrame_.empty()) {
    std::vector<Doomed> batch;
    batch.swap(endOfFrame_);
    for (const Doomed& d : batch) DestroyByToken(*this, d.token);
  }
  index_.Compact();
  updateList_.Compact();
  fixedUpdateList_.Compact();
  guiList_.Compact();
  std::erase_if(sequences_, [](RunningSequence& s) {
    if (s.owner && !s.owner->IsDestroyed()) return false;
    s.handle.destroy();
    return true;
  });
  // Closes the gaps and renumbers: with A, an empty slot and C, C moves from slot 2 to slot 1.
  // Without this DestroyTree would fall back to searching.
  if (!deadObjects_.empty()) {
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& p) { return !p; });
    for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->sceneSlot_ = i;
  }
  deadComponents_.clear();
  deadObjects_.clear();
}

// Queries -------------------------------------------------------------------------

std::vector<GameObject*> Scene::RootObjects() const {
  std::vector<GameObject*> out;
  for (const auto& o : objects_)
    if (o && !o->IsDestroyed() && !o->transform().parent()) out.push_back(o.get());
  return out;
}

// Splits at the first slash: "A/B/C" looks for a root "A", then for "B/C" below it. Roots sharing
// a name are tried in turn until one has the rest of the path. Inactive objects are found too;
// Find filters them out.
GameObject* Scene::FindByPath(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (GameObject* root : RootObjects()) {
    if (root->name != first) continue;
    if (slash == std::string_view::npos) return root;
    if (Transform* t = root->transform().Find(path.substr(slash + 1))) return &t->gameObject();
  }
  return nullptr;
}

GameObject* Scene::Find(std::string_view nameOrPath) const {
  if (nameOrPath.find('/') != std::string_view::npos) {
    GameObject* g = FindByPath(nameOrPath);
    return g && g->activeInHierarchy() ? g : nullptr;
  }
  for (const auto& o : objects_)
    if (o && !o->IsDestroyed() && o->activeInHierarchy() && o->name == nameOrPath) return o.get();
  return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const { return index_.FirstActiveWithTag(tag); }

std::vector<GameObject*> Scene::FindGameObjectsWithTag(std::string_view tag) const { return index_.ActiveWithTag(tag); }

}  // namespace eng
