#pragma once
// Named events per object: components register listeners for an event name on an object and
// others raise it there, so a sender never needs to know who listens.
//
//   EventHandler::RegisterEvent<float>(gameObject(), "OnHealthAmountChange", this,
//                                      [this](float health) { OnHurt(health); });
//   EventHandler::ExecuteEvent<float>(gameObject(), "OnHealthAmountChange", 42.0f);
//
// A listener belongs to an owner (normally the registering component); when the owner is
// destroyed its listeners are dropped. Raising an event nobody listens to does nothing.
// Listeners may register or unregister others (or themselves) while an event is being raised:
// a listener removed during a raise is not called afterwards, one added during a raise is
// called from the next raise on. A listener whose argument types differ from the raise's is
// skipped with a logged error naming the event and the object.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/GameObject.h"

namespace character {
using namespace eng;

class EventHandler {
 public:
  using ListenerId = uint64_t;

  template <class... Args>
  static ListenerId RegisterEvent(GameObject& target, std::string_view eventName, const Object* owner,
                                  std::type_identity_t<std::function<void(Args...)>> listener) {
    auto fn = std::make_shared<std::function<void(Args...)>>(std::move(listener));
    return Add(target, eventName, owner, typeid(Signature<Args...>), fn);
  }

  // Removes one listener, or every listener of `owner` for `eventName`.
  static void UnregisterEvent(GameObject& target, std::string_view eventName, ListenerId id);
  static void UnregisterEvent(GameObject& target, std::string_view eventName, const Object* owner);
  // Removes every listener of `owner` on `target`, whatever the event.
  static void UnregisterAll(GameObject& target, const Object* owner);

  template <class... Args>
  static void ExecuteEvent(GameObject& target, std::string_view eventName, Args... args) {
    std::type_index sig = typeid(Signature<std::decay_t<Args>...>);
    ForEachListener(target, eventName, sig, [&](const std::shared_ptr<void>& fn) {
      (*std::static_pointer_cast<std::function<void(std::decay_t<Args>...)>>(fn))(args...);
    });
  }

  // Live listeners for `eventName` on `target` (whose owners still exist).
  static int ListenerCount(GameObject& target, std::string_view eventName);

 private:
  template <class... Args>
  struct Signature {};

  static ListenerId Add(GameObject& target, std::string_view eventName, const Object* owner, std::type_index sig,
                        std::shared_ptr<void> fn);
  static void ForEachListener(GameObject& target, std::string_view eventName, std::type_index sig,
                              const std::function<void(const std::shared_ptr<void>&)>& call);
};

}  // namespace character
