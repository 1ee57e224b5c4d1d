#pragma once
// Base of everything in a scene that can be referenced and destroyed (objects and components),
// and the weak reference that reads as empty once its target is gone.
#include <memory>
#include <stdexcept>
#include <string>

namespace eng {

// Raised when code follows a reference whose target has been destroyed (or was never set).
// The engine catches it around every callback, logs it and goes on.
// When the error comes from following a reference, it carries the reference's address: the log
// line then names the field of the component that holds it.
class MissingReferenceError : public std::runtime_error {
 public:
  explicit MissingReferenceError(const std::string& what, const void* reference = nullptr)
      : std::runtime_error(what), reference_(reference) {}
  const void* reference() const { return reference_; }  // the Ref followed, or null

 private:
  const void* reference_;
};

class Object {
 public:
  Object() : alive_(std::make_shared<Object*>(this)) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { *alive_ = nullptr; }

  // True once the object has been destroyed (callbacks run, references empty).
  bool IsDestroyed() const { return *alive_ == nullptr; }
  const std::shared_ptr<Object*>& AliveToken() const { return alive_; }

 protected:
  void MarkDestroyed() { *alive_ = nullptr; }

 private:
  std::shared_ptr<Object*> alive_;
};

// Weak reference to an Object of type T. Empty when unset or when the target is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Set(target); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) {
    Set(o.Get());
  }

  T* Get() const { return (token_ && *token_) ? target_ : nullptr; }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const { return &Follow(); }
  T& operator*() const { return Follow(); }
  // Follows the reference; raises MissingReferenceError when it is empty.
  T& Follow() const {
    T* p = Get();
    if (!p)
      throw MissingReferenceError(target_ ? "the referenced object has been destroyed" : "the reference is not set",
                                  this);
    return *p;
  }
  void Reset() {
    token_.reset();
    target_ = nullptr;
  }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }

 private:
  void Set(T* target) {
    target_ = target;
    token_ = target ? static_cast<const Object*>(target)->AliveToken() : nullptr;
    if (target && !*token_) target_ = nullptr;
  }
  std::shared_ptr<Object*> token_;
  T* target_ = nullptr;
};

}  // namespace eng
