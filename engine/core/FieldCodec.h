#pragma once
// How each kind of field value is read from scene data, written back out (for the scenario
// runner and for debugging) and copied when a template or an object is copied.
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/JsonText.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {

class Component;
struct DataOrigin;

// A scene or template file that cannot be loaded; the message names file, object and field.
class SceneDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct LoadContext {
  std::string file;
  std::shared_ptr<const DataOrigin> origin;  // `file` as the components it makes record it
  std::string objectName;
  std::vector<std::string> fieldPath;
  int depth = 0;                              // nesting of the object being built
  std::map<int64_t, GameObject*> ids;         // object ids of this file
  std::vector<std::function<void()>> fixups;  // reference resolutions, run once all objects exist
  // Components whose fields this file set, with their objects' names: validated once loaded.
  std::vector<std::pair<Component*, std::string>> loaded;

  std::string Where() const;  // "file: object 'Hero', field 'waves[2].enemyCount'"
  [[noreturn]] void Fail(const std::string& what) const;
  GameObject* ResolveId(int64_t id, const std::string& where) const;

  struct FieldScope {
    FieldScope(LoadContext& c, std::string name) : ctx(c) { ctx.fieldPath.push_back(std::move(name)); }
    ~FieldScope() { ctx.fieldPath.pop_back(); }
    LoadContext& ctx;
  };
};

// Maps the objects and components of a copied tree to their copies, so references inside the
// tree point into the copy and references outside it stay as they are.
struct CopyContext {
  std::map<const Object*, Object*> remap;
  Object* Map(Object* o) const {
    auto it = remap.find(o);
    return it == remap.end() ? o : it->second;
  }
};

// Records (nested plain structs) registered with ENG_REGISTER_RECORD.
void RecordLoad(void* self, std::type_index type, const nlohmann::json& j, LoadContext& ctx);
nlohmann::json RecordSave(const void* self, std::type_index type);
void RecordCopy(void* dst, const void* src, std::type_index type, CopyContext& ctx);

// True when the JSON integer `j` lies in [lo, hi] (unsigned JSON integers compare without wrapping).
bool IntegerFits(const nlohmann::json& j, long long lo, unsigned long long hi);
// An object id as files give them: an integer from 0 to 2^63 - 1.
bool IsObjectId(const nlohmann::json& j);
// A number that the engine can store as a float: finite and within float range.
double FiniteNumber(const nlohmann::json& j, LoadContext& ctx);

template <class T, class Enable = void>
struct FieldCodec {
  static void Load(T& v, const nlohmann::json& j, LoadContext& ctx) { RecordLoad(&v, typeid(T), j, ctx); }
  static nlohmann::json Save(const T& v) { return RecordSave(&v, typeid(T)); }
  static void Copy(T& d, const T& s, CopyContext& ctx) { RecordCopy(&d, &s, typeid(T), ctx); }
};

// Plain values copy by assignment.
template <class T>
struct PlainCopy {
  static void Copy(T& d, const T& s, CopyContext&) { d = s; }
};

template <>
struct FieldCodec<bool> : PlainCopy<bool> {
  static void Load(bool& v, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_boolean()) ctx.Fail("expected true or false, got " + eng::ShortDump(j));
    v = j.get<bool>();
  }
  static nlohmann::json Save(bool v) { return v; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> : PlainCopy<T> {
  static void Load(T& v, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_number_integer()) ctx.Fail("expected an integer, got " + eng::ShortDump(j));
    if (!IntegerFits(j, static_cast<long long>(std::numeric_limits<T>::min()),
                     static_cast<unsigned long long>(std::numeric_limits<T>::max())))
      ctx.Fail("the integer " + eng::ShortDump(j) + " does not fit (" + std::to_string(std::numeric_limits<T>::min()) +
               " to " + std::to_string(std::numeric_limits<T>::max()) + ")");
    v = j.get<T>();
  }
  static nlohmann::json Save(T v) { return v; }
};

// An enumeration field takes only the values its declaration lists (ENG_ENUM_NAMES or
// ENG_ENUM_NUMBERS, EnumNames.h): an enumeration without one has no codec.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
  static_assert(!std::is_enum_v<T>, "declare this enumeration's values with ENG_ENUM_NAMES or ENG_ENUM_NUMBERS");
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> : PlainCopy<T> {
  static void Load(T& v, const nlohmann::json& j, LoadContext& ctx) { v = static_cast<T>(FiniteNumber(j, ctx)); }
  static nlohmann::json Save(T v) { return v; }
};

template <>
struct FieldCodec<std::string> : PlainCopy<std::string> {
  static void Load(std::string& v, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_string()) ctx.Fail("expected a string, got " + eng::ShortDump(j));
    v = j.get<std::string>();
  }
  static nlohmann::json Save(const std::string& v) { return v; }
};

// Reads an array of `n` numbers (or `alt` numbers when alt > 0) into `out`; returns the count.
size_t LoadNumbers(const nlohmann::json& j, float* out, size_t n, size_t alt, LoadContext& ctx, const char* what);

template <>
struct FieldCodec<Vec2> : PlainCopy<Vec2> {
  static void Load(Vec2& v, const nlohmann::json& j, LoadContext& ctx) { LoadNumbers(j, &v.x, 2, 0, ctx, "[x, y]"); }
  static nlohmann::json Save(const Vec2& v) { return {v.x, v.y}; }
};

template <>
struct FieldCodec<Vec3> : PlainCopy<Vec3> {
  static void Load(Vec3& v, const nlohmann::json& j, LoadContext& ctx) { LoadNumbers(j, &v.x, 3, 0, ctx, "[x, y, z]"); }
  static nlohmann::json Save(const Vec3& v) { return {v.x, v.y, v.z}; }
};

// A rotation is [x, y, z, w] or {"euler": [x, y, z]} in degrees.
template <>
struct FieldCodec<Quat> : PlainCopy<Quat> {
  static void Load(Quat& v, const nlohmann::json& j, LoadContext& ctx);
  static nlohmann::json Save(const Quat& v) { return {v.x, v.y, v.z, v.w}; }
};

// A colour is [r, g, b], [r, g, b, a] (each 0..1) or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> : PlainCopy<Color> {
  static void Load(Color& v, const nlohmann::json& j, LoadContext& ctx);
  static nlohmann::json Save(const Color& v) { return {v.r, v.g, v.b, v.a}; }
};

// References by object id within the file: {"ref": 12}; null for none.
void LoadObjectRef(const nlohmann::json& j, LoadContext& ctx, std::function<void(GameObject*)> assign);
nlohmann::json SaveObjectRef(const GameObject* o);
// While alive, SaveObjectRef writes references through `save` instead of as paths; scene-file
// writers use it to write {"ref": id}. Scopes nest; the innermost wins.
class ScopedObjectRefSaver {
 public:
  explicit ScopedObjectRefSaver(std::function<nlohmann::json(const GameObject*)> save);
  ~ScopedObjectRefSaver();
  ScopedObjectRefSaver(const ScopedObjectRefSaver&) = delete;
  ScopedObjectRefSaver& operator=(const ScopedObjectRefSaver&) = delete;

 private:
  std::function<nlohmann::json(const GameObject*)> previous_;
};
std::string ComponentClassNameOf(const std::type_info& t);

template <class T>
struct FieldCodec<Ref<T>> {
  static void Load(Ref<T>& v, const nlohmann::json& j, LoadContext& ctx) {
    std::string where = ctx.Where();
    LoadObjectRef(j, ctx, [&v, where](GameObject* o) {
      if (!o) {
        v.Reset();
        return;
      }
      if constexpr (std::is_same_v<T, GameObject>) {
        v = Ref<T>(o);
      } else {
        T* c = o->template GetComponent<T>();
        if (!c)
          throw SceneDataError(where + ": the referenced object '" + o->name + "' has no " +
                               ComponentClassNameOf(typeid(T)) + " component");
        v = Ref<T>(c);
      }
    });
  }
  static nlohmann::json Save(const Ref<T>& v) {
    if constexpr (std::is_same_v<T, GameObject>) return SaveObjectRef(v.Get());
    else return v ? SaveObjectRef(&v.Get()->gameObject()) : nlohmann::json();
  }
  static void Copy(Ref<T>& d, const Ref<T>& s, CopyContext& ctx) {
    T* p = s.Get();
    d = p ? Ref<T>(static_cast<T*>(ctx.Map(p))) : Ref<T>();
  }
};

template <class E>
struct FieldCodec<std::vector<E>> {
  static void Load(std::vector<E>& v, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_array()) ctx.Fail("expected an array, got " + eng::ShortDump(j));
    v.clear();
    v.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      std::string name = ctx.fieldPath.empty() ? "" : ctx.fieldPath.back();
      ctx.fieldPath.back() = name + "[" + std::to_string(i) + "]";
      try {
        FieldCodec<E>::Load(v[i], j[i], ctx);
      } catch (...) {
        ctx.fieldPath.back() = name;
        throw;
      }
      ctx.fieldPath.back() = name;
    }
  }
  static nlohmann::json Save(const std::vector<E>& v) {
    nlohmann::json a = nlohmann::json::array();
    for (const E& e : v) a.push_back(FieldCodec<E>::Save(e));
    return a;
  }
  static void Copy(std::vector<E>& d, const std::vector<E>& s, CopyContext& ctx) {
    d.clear();
    d.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i) FieldCodec<E>::Copy(d[i], s[i], ctx);
  }
};

// Finding the field that holds a value (a Ref followed when it was empty): FieldLocate(v, p,
// path) is true when `p` is `v` or lies inside it, in a list or a registered record; `path`
// gets the way down (".target", "[2].part").
bool RecordLocate(const void* self, std::type_index type, const void* target, std::string& path);

template <class T>
struct IsRefType : std::false_type {};
template <class T>
struct IsRefType<Ref<T>> : std::true_type {};
template <class T>
struct IsVectorType : std::false_type {};
template <class E, class A>
struct IsVectorType<std::vector<E, A>> : std::true_type {};
template <class T>
struct IsBoolVector : std::false_type {};
template <class A>
struct IsBoolVector<std::vector<bool, A>> : std::true_type {};

template <class T>
bool FieldLocate(const T& v, const void* target, std::string& path) {
  auto* begin = reinterpret_cast<const char*>(&v);
  if constexpr (IsBoolVector<T>::value) {
    return false;
  } else if constexpr (IsVectorType<T>::value) {
    if (v.empty()) return false;
    auto* first = reinterpret_cast<const char*>(v.data());
    auto* p = static_cast<const char*>(target);
    if (p < first || p >= first + v.size() * sizeof(v[0])) return false;
    size_t i = static_cast<size_t>(p - first) / sizeof(v[0]);
    std::string below;
    if (!FieldLocate(v[i], target, below)) return false;
    path = "[" + std::to_string(i) + "]" + below;
    return true;
  } else {
    auto* p = static_cast<const char*>(target);
    if (p < begin || p >= begin + sizeof(T)) return false;
    if constexpr (IsRefType<T>::value) {
      path.clear();
      return p == begin;
    } else if constexpr (std::is_class_v<T> && !std::is_same_v<T, std::string>) {
      return RecordLocate(&v, typeid(T), target, path);
    } else {
      return false;
    }
  }
}

}  // namespace eng
