/*
 * Keeps one process-wide table from object to event name to a list of listeners, and runs those
 * listeners when the event is raised. Registering goes through Get, which makes an entry when
 * there is none; removing, counting and raising go through Find, which makes none. Liveness is
 * checked through weak tokens instead of destruction callbacks, so dead entries and dead listeners
 * stay in the table until a later call comes across them. Raising walks a copy of the list and
 * relies on the shared removed flag to honour changes made meanwhile.
 */
#include "packages/character/EventHandler.h"

#include <map>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace character {
using namespace eng;
namespace {

struct Listener {
  EventHandler::ListenerId id = 0;
  const Object* owner = nullptr;
  std::weak_ptr<Object*> ownerAlive;  // empty when registered without an owner
  std::type_index signature = typeid(void);
  std::shared_ptr<void> fn;
  bool removed = false;

  // A listener without an owner lives until it is removed by hand; one with an owner also ends
  // when the owner's token has expired or holds null.
  bool Live() const {
    if (removed) return false;
    if (!owner) return true;
    auto alive = ownerAlive.lock();
    return alive && *alive;
  }
};

struct ObjectEvents {
  std::weak_ptr<Object*> alive;  // tells a destroyed object from a new one at the same address
  // The transparent std::less<> lets find take a string_view without building a std::string for
  // each lookup.
  std::map<std::string, std::vector<std::shared_ptr<Listener>>, std::less<>> events;
};

struct Bus {
  std::unordered_map<const GameObject*, ObjectEvents> objects;
  EventHandler::ListenerId nextId = 1;
  size_t purgeAt = 64;

  // Entries of destroyed objects are swept now and then, so the table stays the size of the
  // objects that really have listeners.
  void PurgeDestroyed() {
    for (auto it = objects.begin(); it != objects.end();) {
      auto alive = it->second.alive.lock();
      if (!alive || !*alive) it = objects.erase(it);
      else ++it;
    }
    // The next sweep waits until the table doubles, which keeps the cost per insertion low: 40
    // survivors give a limit of 80, while 20 survivors give the floor of 64.
    purgeAt = std::max<size_t>(64, objects.size() * 2);
  }

  ObjectEvents* Find(const GameObject& target) {
    auto it = objects.find(&target);
    if (it == objects.end()) return nullptr;
    auto alive = it->second.alive.lock();
    // The address alone proves nothing, since a new object may reuse it; without this test it
    // would inherit the old object's listeners.
    if (!alive || *alive != &target) {  // the listeners belonged to an object now destroyed
      objects.erase(it);
      return nullptr;
    }
    return &it->second;
  }

  ObjectEvents& Get(const GameObject& target) {
    if (ObjectEvents* e = Find(target)) return *e;
    // The sweep runs before the insertion, so it cannot erase the new entry, whose token is not
    // set until two lines below.
    if (objects.size() >= purgeAt) PurgeDestroyed();
    ObjectEvents& e = objects[&target];
    e.alive = target.AliveToken();
    return e;
  }
};

Bus& TheBus() {
  static Bus bus;
  return bus;
}

std::string OwnerName(const Listener& l) {
  if (auto* c = dynamic_cast<const Component*>(l.owner)) return c->ClassName();
  return l.owner ? "an object" : "a free listener";
}

// Sets the flag before erasing, because a raise in progress holds its own shared pointers to these
// listeners and learns of the removal only through the flag.
void MarkRemoved(std::vector<std::shared_ptr<Listener>>& list, const std::function<bool(const Listener&)>& match) {
  for (auto& l : list)
    if (match(*l)) l->removed = true;
  std::erase_if(list, [](const std::shared_ptr<Listener>& l) { return l->removed; });
}

}  // namespace

EventHandler::ListenerId EventHandler::Add(GameObject& target, std::string_view eventName, const Object* owner,
                                           std::type_index sig, std::shared_ptr<void> fn) {
  // Zero means nothing was registered; real ids start at 1.
  if (target.IsDestroyed()) return 0;
  Bus& bus = TheBus();
  ObjectEvents& events = bus.Get(target);
  auto l = std::make_shared<Listener>();
  l->id = bus.nextId++;
  l->owner = owner;
  if (owner) l->ownerAlive = owner->AliveToken();
  l->signature = sig;
  l->fn = std::move(fn);
  auto it = events.events.find(eventName);
  if (it == events.events.end())
    it = events.events.emplace(std::string(eventName), std::vector<std::shared_ptr<Listener>>{}).first;
  // Listeners of dead owners are dropped here, so repeated registering for one event does not pile
  // them up.
  std::erase_if(it->second, [](const std::shared_ptr<Listener>& x) { return !x->Live(); });
  it->second.push_back(std::move(l));
  return it->second.back()->id;
}

void EventHandler::Remove(GameObject& target, std::string_view eventName, ListenerId id) {
  ObjectEvents* events = TheBus().Find(target);
  if (!events) return;
  auto it = events->events.find(eventName);
  if (it != events->events.end()) MarkRemoved(it->second, [id](const Listener& l) { return l.id == id; });
}

void EventHandler::Remove(GameObject& target, std::string_view eventName, const Object* owner) {
  ObjectEvents* events = TheBus().Find(target);
  if (!events) return;
  auto it = events->events.find(eventName);
  // A null owner matches every listener that was registered without one.
  if (it != events->events.end()) MarkRemoved(it->second, [owner](const Listener& l) { return l.owner == owner; });
}

void EventHandler::UnregisterAll(GameObject& target, const Object* owner) {
  ObjectEvents* events = TheBus().Find(target);
  if (!events) return;
  for (auto& [name, list] : events->events) MarkRemoved(list, [owner](const Listener& l) { return l.owner == owner; });
}

int EventHandler::Count(GameObject& target, std::string_view eventName) {
  ObjectEvents* events = TheBus().Find(target);
  if (!events) return 0;
  auto it = events->events.find(eventName);
  if (it == events->events.end()) return 0;
  int n = 0;
  // Listeners whose owners have died may still be in the list, so its size would be too high.
  for (const auto& l : it->second) n += l->Live() ? 1 : 0;
  return n;
}

void EventHandler::ForEachListener(GameObject& target, std::string_view eventName, std::type_index sig,
                                   const std::function<void(const std::shared_ptr<void>&)>& call) {
  ObjectEvents* events = TheBus().Find(target);
  if (!events) return;
  auto it = events->events.find(eventName);
  if (it == events->events.end()) return;
  // A copy of the list: listeners may add or remove listeners (the map may even change)
  // while this raise runs; the `removed` mark tells which of these are still wanted.
  std::vector<std::shared_ptr<Listener>> snapshot = it->second;
  for (const auto& l : snapshot) {
    // Checked just before each call, because an earlier listener in this raise may have removed
    // this one or destroyed its owner.
    if (!l->Live()) continue;
    // The caller casts the untyped pointer back to a function of the raise's own argument types,
    // so calling past a mismatch would be undefined behaviour.
    if (l->signature != sig) {
      Log::Error("event '" + std::string(eventName) + "' on object '" + target.name +
                 "' was raised with other argument types than its listener in " + OwnerName(*l) + " expects");
      continue;
    }
    // A listener that throws a std::exception is logged and the remaining ones still run.
    try {
      call(l->fn);
    } catch (const std::exception& e) {
      auto* c = dynamic_cast<const Component*>(l->owner);
      Log::Error("error in the '" + std::string(eventName) + "' listener of " + OwnerName(*l) + " on object '" +
                 target.name + "'" + (c ? c->ErrorOrigin(e) : std::string()) + ": " + e.what());
    }
    // A listener may have destroyed the target, in which case the rest are not told.
    if (target.IsDestroyed()) return;
  }
}

}  // namespace character
