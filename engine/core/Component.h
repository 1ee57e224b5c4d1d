#pragma once
// Base of every piece of behaviour attached to a GameObject. The engine calls the virtual
// callbacks at fixed moments of the frame (see Engine.cpp for the order).
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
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

// Where a component's field values came from: the scene or template file that made it and, for
// the fields a later file set (a scene's overrides of a template it places), that file. Copies of
// a template share their prototype's origin; nothing of it is copied per instance.
struct DataOrigin {
  std::string file;
  std::vector<std::pair<std::string, std::string>> fieldFiles;  // field name, the file that set it
  const std::string& FileOf(std::string_view field) const;
};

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

  // The file that set `field` ("states[2].name" reads as "states"), or the file that made the
  // component when no field is named; empty for a component made by code.
  const std::string& DataFile(std::string_view field = {}) const;
  // Where a message about the component's data points: "FILE: object 'Guard', field
  // 'Animator.states[2]'" (without the file for a component made by code; without the field,
  // "..., Animator").
  std::string DataWhere(std::string_view field = {}) const;
  // What an error escaping one of the component's callbacks is put down to, for its log line:
  // " (FILE, field 'Follower.target')" for a reference of the field that was followed empty,
  // " (FILE)" for other errors, nothing for a component made by code.
  std::string ErrorOrigin(const std::exception& e) const;
  // "FILE: " for DataFile(field), or nothing: the start of a message about the component's data.
  std::string DataFilePrefix(std::string_view field = {}) const;
  const std::shared_ptr<const DataOrigin>& dataOrigin() const { return origin_; }
  void SetDataOrigin(std::shared_ptr<const DataOrigin> origin) { origin_ = std::move(origin); }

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
  uint64_t order_ = 0;                        // creation order in its scene
  uint32_t indexBucket_ = UINT32_MAX;         // its class's list in the scene index
  uint8_t hooks_ = 0;                         // ClassHook bits of its class
  uint8_t listed_ = 0;                        // ClassHook bits of the callback lists it is in
  ComponentWatcher* watcher_ = nullptr;       // the scene system that follows its changes
  std::shared_ptr<const DataOrigin> origin_;  // the file (files) its fields came from; null: code
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableNotified_ = false;  // OnEnable delivered and not yet matched by OnDisable
  bool startQueued_ = false;
};

}  // namespace eng
