#pragma once
// Base of every piece of behaviour attached to a GameObject. The engine calls the virtual
// callbacks at fixed moments of the frame (see Engine.cpp for the order).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Sequence.h"

namespace eng {

class GameObject;
class Transform;
class Collider;
struct Collision;
class Camera;
class ComponentWatcher;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, on an object active in the hierarchy, in a running scene.
  bool isActiveAndEnabled() const;

  // Its place in the order its scene created components in (earlier is smaller).
  uint64_t creationOrder() const { return order_; }

  // Registered class name ("GameController"); the C++ type name when unregistered.
  std::string ClassName() const;

  // Timed sequences (coroutines) run by the engine on this component.
  void StartSequence(Sequence sequence);
  void StopAllSequences();
  size_t RunningSequenceCount() const;

  // Lifecycle ------------------------------------------------------------
  virtual void Awake() {}  // creation
  virtual void OnEnable() {}
  virtual void Start() {}        // first frame, before the first Update
  virtual void Update() {}       // every frame
  virtual void FixedUpdate() {}  // every physics step, before the simulation
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Physics ----------------------------------------------------------------
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(const Collision&) {}

  // Drawing ----------------------------------------------------------------
  virtual void OnBecameVisible() {}
  virtual void OnBecameInvisible() {}
  virtual void OnPostRender(Camera&) {}  // on the components of a camera's object, after it drew
  virtual void OnGUI() {}                // interface drawing pass

  // The ClassHook bits (engine/core/CallbackLists.h) of its class: the callbacks it really has.
  uint8_t classHooks() const { return hooks_; }

 private:
  friend class GameObject;
  friend class Scene;
  friend class CallbackList;
  friend class SceneIndex;
  GameObject* owner_ = nullptr;
  uint64_t order_ = 0;                   // creation order in its scene
  uint32_t indexBucket_ = UINT32_MAX;    // its class's list in the scene index
  uint8_t hooks_ = 0;                    // ClassHook bits of its class
  uint8_t listed_ = 0;                   // ClassHook bits of the callback lists it is in
  ComponentWatcher* watcher_ = nullptr;  // the scene system that follows its changes
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableNotified_ = false;  // OnEnable delivered and not yet matched by OnDisable
  bool startQueued_ = false;
};

}  // namespace eng
