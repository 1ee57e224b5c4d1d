/*
 * Reads and writes an enumeration in scene data through a table of value and name pairs.
 * ENG_ENUM_NAMES supplies that table for one enumeration and makes NamedEnumCodec its field codec,
 * so a field of that type needs no conversion code of its own. Loading searches the table by
 * position or by name, and saving searches it by value.
 */
#pragma once
// Enumerations that scene data writes by name ("Directional", "Sky") rather than by number.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/FieldCodec.h"

namespace eng {

template <class E>
struct EnumNames;  // specialise with: static const std::vector<std::pair<E, const char*>>& List();

template <class E>
struct NamedEnumCodec : PlainCopy<E> {
  static void Load(E& v, const nlohmann::json& j, LoadContext& ctx) {
    const auto& list = EnumNames<E>::List();
    // A number is a position in the list, not the enumerator's own value: with two entries 0 and 1
    // are accepted, while 2 or -1 falls through to the failure below.
    if (j.is_number_integer()) {
      int i = j.get<int>();
      if (i >= 0 && i < static_cast<int>(list.size())) { v = list[static_cast<size_t>(i)].first; return; }
    } else if (j.is_string()) {
      // The comparison is exact, so a name in different case does not match.
      for (const auto& [e, name] : list)
        if (j.get<std::string>() == name) { v = e; return; }
    }
    // Reached only when nothing matched; v has not been changed. The message lists the names in
    // table order.
    std::string names;
    for (const auto& [e, name] : list) names += (names.empty() ? "" : ", ") + std::string(name);
    ctx.Fail("expected one of " + names + ", got " + eng::ShortDump(j));
  }
  static nlohmann::json Save(E v) {
    for (const auto& [e, name] : EnumNames<E>::List())
      if (e == v) return name;
    // A value without a table entry is saved as null.
    return nullptr;
  }
};

}  // namespace eng

// Declares the names of an enumeration's values and its field codec.
#define ENG_ENUM_NAMES(E, ...)                                                  \
  template <>                                                                   \
  struct eng::EnumNames<E> {                                                    \
    static const std::vector<std::pair<E, const char*>>& List() {               \
      static const std::vector<std::pair<E, const char*>> l = {__VA_ARGS__};    \
      return l;                                                                 \
    }                                                                           \
  };                                                                            \
  template <>                                                                   \
  struct eng::FieldCodec<E> : eng::NamedEnumCodec<E> {}
