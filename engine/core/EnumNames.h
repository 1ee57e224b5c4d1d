#pragma once
// The one way data names the values of an enumeration ("Directional", "trigger", "circle"):
// declare the names once with ENG_ENUM_NAMES and read them with EnumFromName, write them with
// EnumName, or let the field codec it declares do both for scene data. Enumerations that data
// gives by number (a status 0..3) declare their values with ENG_ENUM_NUMBERS instead.
#include <climits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/FieldCodec.h"

namespace eng {

template <class E>
struct EnumNames;  // specialised by ENG_ENUM_NAMES: List() of (value, name) and What() the data calls it
template <class E>
struct EnumNumbers;  // specialised by ENG_ENUM_NUMBERS: List() of values and What() the data calls one

// The name of `v`, or nullptr for a value without one.
template <class E>
const char* EnumName(E v) {
  for (const auto& [e, name] : EnumNames<E>::List())
    if (e == v) return name;
  return nullptr;
}

// Sets `out` to the value called `name`; false (and `out` untouched) when no value is.
template <class E>
bool EnumFromName(std::string_view name, E& out) {
  for (const auto& [e, n] : EnumNames<E>::List())
    if (name == n) {
      out = e;
      return true;
    }
  return false;
}

// The names for a message: "a", "b" or "c" (quoted).
template <class E>
std::string EnumNameChoices() {
  const auto& list = EnumNames<E>::List();
  std::string out;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i > 0) out += i + 1 == list.size() ? " or " : ", ";
    out += '"' + std::string(list[i].second) + '"';
  }
  return out;
}

// Reads a name, or the position of a value in the list; writes the name.
template <class E>
struct NamedEnumCodec : PlainCopy<E> {
  static void Load(E& v, const nlohmann::json& j, LoadContext& ctx) {
    const auto& list = EnumNames<E>::List();
    if (j.is_number_integer()) {
      int i = j.get<int>();
      if (i >= 0 && i < static_cast<int>(list.size())) {
        v = list[static_cast<size_t>(i)].first;
        return;
      }
    } else if (j.is_string() && EnumFromName(j.get<std::string>(), v)) {
      return;
    }
    std::string names;
    for (const auto& [e, name] : list) names += (names.empty() ? "" : ", ") + std::string(name);
    ctx.Fail("expected " + std::string(EnumNames<E>::What()) + " (one of " + names + "), got " + eng::ShortDump(j));
  }
  static nlohmann::json Save(E v) {
    if (const char* name = EnumName(v)) return name;
    return nullptr;
  }
};

// Reads and writes the value's own number; numbers the list does not hold are refused.
template <class E>
struct NumberedEnumCodec : PlainCopy<E> {
  static void Load(E& v, const nlohmann::json& j, LoadContext& ctx) {
    if (IntegerFits(j, INT_MIN, INT_MAX))
      for (E e : EnumNumbers<E>::List())
        if (static_cast<int>(e) == j.get<int>()) {
          v = e;
          return;
        }
    std::string numbers;
    for (E e : EnumNumbers<E>::List()) numbers += (numbers.empty() ? "" : ", ") + std::to_string(static_cast<int>(e));
    ctx.Fail("expected " + std::string(EnumNumbers<E>::What()) + " (one of " + numbers + "), got " + eng::ShortDump(j));
  }
  static nlohmann::json Save(E v) { return static_cast<int>(v); }
};

}  // namespace eng

// Declares the names of an enumeration's values, what data calls such a value ("a pose") for
// messages, and its field codec. Used at global scope.
#define ENG_ENUM_NAMES(E, what, ...)                                         \
  template <>                                                                \
  struct eng::EnumNames<E> {                                                 \
    static const std::vector<std::pair<E, const char*>>& List() {            \
      static const std::vector<std::pair<E, const char*>> l = {__VA_ARGS__}; \
      return l;                                                              \
    }                                                                        \
    static const char* What() { return what; }                               \
  };                                                                         \
  template <>                                                                \
  struct eng::FieldCodec<E> : eng::NamedEnumCodec<E> {}

// Declares the values of an enumeration that data gives by number (a status the design numbers),
// what data calls such a value, and its field codec. Used at global scope.
#define ENG_ENUM_NUMBERS(E, what, ...)               \
  template <>                                        \
  struct eng::EnumNumbers<E> {                       \
    static const std::vector<E>& List() {            \
      static const std::vector<E> l = {__VA_ARGS__}; \
      return l;                                      \
    }                                                \
    static const char* What() { return what; }       \
  };                                                 \
  template <>                                        \
  struct eng::FieldCodec<E> : eng::NumberedEnumCodec<E> {}
