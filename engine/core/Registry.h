#pragma once
// Registry of component classes and plain records by name: how to create them, their fields
// (filled from scene data, read by the scenario runner, copied when a template is copied) and
// their public handlers (bound to UI buttons and sliders by scene data).
//
//   ENG_REGISTER_COMPONENT(GameController, "GameController") {
//     c.Field("enemyCount", &GameController::enemyCount);
//     c.Handler("PlayButtonEvent", &GameController::PlayButtonEvent);
//   }
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace eng {

class Component;
class GameObject;
class Object;
struct LoadContext;
struct CopyContext;

using Json = nlohmann::json;

struct FieldInfo {
  std::string name;
  std::function<void(void* self, const Json& value, LoadContext& ctx)> load;  // throws SceneDataError
  std::function<Json(const void* self)> save;
  std::function<void(void* dst, const void* src, CopyContext& ctx)> copy;
  // True when the field holds the value at `target` (a Ref, in a list or a record too); `path`
  // gets what leads to it below the field ("[2].target"). Empty for fields that cannot.
  std::function<bool(const void* self, const void* target, std::string& path)> locate;
};

class DataCheck;

struct HandlerInfo {
  bool takesInt = false;
  std::function<void(Component&, int)> invoke;
};

struct ClassInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::optional<std::type_index> base;
  std::function<std::unique_ptr<Component>()> create;        // empty for records and abstract classes
  std::vector<FieldInfo> fields;                             // own fields only
  std::map<std::string, HandlerInfo, std::less<>> handlers;  // own handlers only
  // The class's own validation hook (empty for none): checks fields together once the file that
  // set them is loaded, references resolved; reports through DataCheck, which throws.
  std::function<void(const Component&, DataCheck&)> validate;
  bool isComponent = false;
  mutable std::vector<const FieldInfo*> allFieldsCache;  // filled on first AllFields()
  mutable bool allFieldsCached = false;

  // Own fields and handlers first, then the base chain's.
  const FieldInfo* FindField(std::string_view name) const;
  const HandlerInfo* FindHandler(std::string_view name) const;
  const std::vector<const FieldInfo*>& AllFields() const;
  const ClassInfo* Base() const;
  bool IsOrDerivesFrom(std::string_view className) const;
};

// The field of `c` that holds the value at `target` ("VehicleControl.carWheels.frontLeft"), or
// empty when none of its registered fields does.
std::string FieldHolding(const Component& c, const void* target);

class ClassRegistry {
 public:
  static ClassRegistry& Instance();

  ClassInfo& Add(ClassInfo info);
  const ClassInfo* Find(std::string_view name) const;
  const ClassInfo* Find(std::type_index type) const;
  std::vector<std::string> Names() const;

 private:
  std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>> byName_;
  std::map<std::type_index, ClassInfo*> byType_;
  std::vector<std::unique_ptr<ClassInfo>> discarded_;  // duplicate registrations
};

}  // namespace eng

#include "engine/core/CallbackLists.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/FieldLimits.h"

namespace eng {

template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}

  template <class F>
  ClassBuilder& Field(const char* name, F T::*member) {
    FieldInfo f;
    f.name = name;
    f.load = [member](void* self, const Json& v, LoadContext& ctx) {
      FieldCodec<F>::Load(static_cast<T*>(self)->*member, v, ctx);
    };
    f.save = [member](const void* self) { return FieldCodec<F>::Save(static_cast<const T*>(self)->*member); };
    f.copy = [member](void* dst, const void* src, CopyContext& ctx) {
      FieldCodec<F>::Copy(static_cast<T*>(dst)->*member, static_cast<const T*>(src)->*member, ctx);
    };
    f.locate = [member](const void* self, const void* target, std::string& path) {
      return FieldLocate(static_cast<const T*>(self)->*member, target, path);
    };
    info_.fields.push_back(std::move(f));
    return *this;
  }
  // A number field (or list of numbers) whose values scene data may set only within `limits`;
  // a refused value leaves the field as it was.
  template <class F>
  ClassBuilder& Field(const char* name, F T::*member, FieldLimits limits) {
    Field(name, member);
    info_.fields.back().load = [member, limits](void* self, const Json& v, LoadContext& ctx) {
      F value = static_cast<T*>(self)->*member;
      FieldCodec<F>::Load(value, v, ctx);
      CheckFieldLimits(value, limits, ctx);
      static_cast<T*>(self)->*member = std::move(value);
    };
    return *this;
  }
  // The validation hook: `check` sees the component once its file is loaded and refuses what
  // the fields cannot mean together (an order, a part the component needs).
  ClassBuilder& Validate(void (*check)(const T&, DataCheck&)) {
    info_.validate = [check](const Component& c, DataCheck& d) { check(static_cast<const T&>(c), d); };
    return *this;
  }
  // A value the object keeps for itself (play state, current state name): the scenario runner
  // and debug output read it; scene data cannot set it, and copies do not take it over.
  ClassBuilder& ReadOnly(const char* name, Json (*get)(const T&)) {
    FieldInfo f;
    f.name = name;
    f.load = [](void*, const Json&, LoadContext& ctx) {
      ctx.Fail("this value is kept by the game and cannot be set from scene data");
    };
    f.save = [get](const void* self) { return get(*static_cast<const T*>(self)); };
    f.copy = [](void*, const void*, CopyContext&) {};
    info_.fields.push_back(std::move(f));
    return *this;
  }
  ClassBuilder& Handler(const char* name, void (T::*method)()) {
    info_.handlers[name] = {false, [method](Component& c, int) { (static_cast<T&>(c).*method)(); }};
    return *this;
  }
  ClassBuilder& Handler(const char* name, void (T::*method)(int)) {
    info_.handlers[name] = {true, [method](Component& c, int a) { (static_cast<T&>(c).*method)(a); }};
    return *this;
  }
  template <class B>
  ClassBuilder& Base() {
    static_assert(std::is_base_of_v<B, T>);
    info_.base = std::type_index(typeid(B));
    return *this;
  }

 private:
  ClassInfo& info_;
};

template <class T>
bool RegisterComponentClass(const char* name, void (*reflect)(ClassBuilder<T>&)) {
  ClassInfo info;
  info.name = name;
  info.type = typeid(T);
  info.isComponent = true;
  RememberClassHooks(typeid(T), HooksOf<T>());
  if constexpr (!std::is_abstract_v<T>) info.create = [] { return std::unique_ptr<Component>(new T()); };
  ClassInfo& stored = ClassRegistry::Instance().Add(std::move(info));
  ClassBuilder<T> b(stored);
  reflect(b);
  return true;
}

template <class T>
bool RegisterRecordClass(const char* name, void (*reflect)(ClassBuilder<T>&)) {
  ClassInfo info;
  info.name = name;
  info.type = typeid(T);
  ClassInfo& stored = ClassRegistry::Instance().Add(std::move(info));
  ClassBuilder<T> b(stored);
  reflect(b);
  return true;
}

}  // namespace eng

#define ENG_REGISTRY_CAT2(a, b) a##b
#define ENG_REGISTRY_CAT(a, b) ENG_REGISTRY_CAT2(a, b)
#define ENG_REGISTER_IMPL(Kind, Type, Name, Id)                                 \
  static void ENG_REGISTRY_CAT(engReflect_, Id)(::eng::ClassBuilder<Type> & c); \
  [[maybe_unused]] static const bool ENG_REGISTRY_CAT(engRegistered_, Id) =     \
      ::eng::Kind<Type>(Name, &ENG_REGISTRY_CAT(engReflect_, Id));              \
  static void ENG_REGISTRY_CAT(engReflect_, Id)([[maybe_unused]] ::eng::ClassBuilder<Type> & c)

// Registers a component class; the block that follows declares its fields and handlers on `c`.
#define ENG_REGISTER_COMPONENT(Type, Name) ENG_REGISTER_IMPL(RegisterComponentClass, Type, Name, __COUNTER__)
// Registers a plain record (a struct nested in components' fields).
#define ENG_REGISTER_RECORD(Type, Name) ENG_REGISTER_IMPL(RegisterRecordClass, Type, Name, __COUNTER__)
