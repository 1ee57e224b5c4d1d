#pragma once
// Named events per object: components register listeners for an event on an object and others
// raise it there, so a sender never needs to know who listens. Every event is declared once
// below, with its argument types (`events::...`); registering or raising takes that declaration,
// so a misspelt event or a wrong argument does not compile.
//
//   EventHandler::RegisterEvent(gameObject(), events::HealthAmountChange, this,
//                               [this](float health) { OnHurt(health); });
//   EventHandler::ExecuteEvent(gameObject(), events::HealthAmountChange, 42.0f);
//
// A listener belongs to an owner (normally the registering component); when the owner is
// destroyed its listeners are dropped. Raising an event nobody listens to does nothing.
// Listeners may register or unregister others (or themselves) while an event is being raised:
// a listener removed during a raise is not called afterwards, one added during a raise is
// called from the next raise on. Two declarations of one name with other argument types do not
// meet: a listener whose argument types differ from the raise's is skipped with a logged error
// naming the event and the object.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace character {

struct DamageInfo;
struct DamageDealt;

// An event's declaration: the name listeners and raisers meet by, and the arguments it carries.
template <class... Args>
struct Event {
  std::string_view name;
};

namespace events {
inline constexpr Event<DamageInfo> HealthDamage{"OnHealthDamage"};         // before the shield takes its part
inline constexpr Event<float> HealthAmountChange{"OnHealthAmountChange"};  // the new health
inline constexpr Event<float> HealthShieldAmountChange{"OnHealthShieldAmountChange"};  // the new shield
inline constexpr Event<DamageDealt> DealtDamage{"OnDamageDealt"};                      // raised on the attacker
inline constexpr Event<> Death{"OnDeath"};
inline constexpr Event<> Respawn{"OnRespawn"};
inline constexpr Event<eng::Vec3, eng::Vec3> Takedown{"OnTakedown"};  // force, world point of the blow
inline constexpr Event<> KnockDown{"OnKnockDown"};
inline constexpr Event<> GetUp{"OnGetUp"};
inline constexpr Event<std::string, int> InventoryPickupItem{"OnInventoryPickupItem"};  // item, count taken
inline constexpr Event<std::string> InventoryEquipItem{"OnInventoryEquipItem"};         // item now in hand
inline constexpr Event<std::string, int> InventoryDropItem{"OnInventoryDropItem"};      // item, count dropped
// weapon, rounds in the magazine, rounds carried besides
inline constexpr Event<std::string, int, int> InventoryAmmoChange{"OnInventoryAmmoChange"};
}  // namespace events

class EventHandler {
 public:
  using ListenerId = uint64_t;

  template <class... Args>
  static ListenerId RegisterEvent(eng::GameObject& target, const Event<Args...>& event, const eng::Object* owner,
                                  std::type_identity_t<std::function<void(Args...)>> listener) {
    auto fn = std::make_shared<std::function<void(Args...)>>(std::move(listener));
    return Add(target, event.name, owner, typeid(Signature<Args...>), fn);
  }

  // Removes one listener, or every listener of `owner` for `event`.
  template <class... Args>
  static void UnregisterEvent(eng::GameObject& target, const Event<Args...>& event, ListenerId id) {
    Remove(target, event.name, id);
  }
  template <class... Args>
  static void UnregisterEvent(eng::GameObject& target, const Event<Args...>& event, const eng::Object* owner) {
    Remove(target, event.name, owner);
  }
  // Removes every listener of `owner` on `target`, whatever the event.
  static void UnregisterAll(eng::GameObject& target, const eng::Object* owner);

  template <class... Args>
  static void ExecuteEvent(eng::GameObject& target, const Event<Args...>& event, std::type_identity_t<Args>... args) {
    ForEachListener(target, event.name, typeid(Signature<Args...>), [&](const std::shared_ptr<void>& fn) {
      (*std::static_pointer_cast<std::function<void(Args...)>>(fn))(args...);
    });
  }

  // Live listeners for `event` on `target` (whose owners still exist).
  template <class... Args>
  static int ListenerCount(eng::GameObject& target, const Event<Args...>& event) {
    return Count(target, event.name);
  }

 private:
  template <class... Args>
  struct Signature {};

  static ListenerId Add(eng::GameObject& target, std::string_view eventName, const eng::Object* owner,
                        std::type_index sig, std::shared_ptr<void> fn);
  static void Remove(eng::GameObject& target, std::string_view eventName, ListenerId id);
  static void Remove(eng::GameObject& target, std::string_view eventName, const eng::Object* owner);
  static int Count(eng::GameObject& target, std::string_view eventName);
  static void ForEachListener(eng::GameObject& target, std::string_view eventName, std::type_index sig,
                              const std::function<void(const std::shared_ptr<void>&)>& call);
};

}  // namespace character
