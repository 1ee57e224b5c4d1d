#pragma once
// Classes that data names by a string, made by that name: state behaviours, behaviour-tree
// nodes, city rules. Each kind registers its classes from static initialisers next to them
// (through the kind's own macro) and looks them up when data is read.
//
//   using NodeRegistry = eng::NamedFactory<Node>;
//   BT_REGISTER_NODE(Sequence, "Sequence");  // NodeRegistry::Register("behaviour tree node", ...)
//   std::unique_ptr<Node> n = NodeRegistry::Create("Sequence");
//
// The table of one kind lives in the library that owns the kind: its header declares
// `extern template class eng::NamedFactory<Base>;` and one source file of it instantiates it.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace eng {

template <class Base>
class NamedFactory {
 public:
  using Make = std::function<std::unique_ptr<Base>()>;

  // Adds `name`; a name registered before keeps its first class (`what`, "state behaviour",
  // says which kind in the error). Returns true, for the static initialiser.
  static bool Register(std::string_view what, const std::string& name, Make make) {
    if (!Table().emplace(name, std::move(make)).second)
      Log::Error(std::string(what) + " '" + name + "' is registered twice; the second registration is ignored");
    return true;
  }
  static std::unique_ptr<Base> Create(const std::string& name) {  // nullptr when unknown
    auto it = Table().find(name);
    return it == Table().end() ? nullptr : it->second();
  }
  static bool Has(const std::string& name) { return Table().count(name) != 0; }

 private:
  static std::map<std::string, Make>& Table();
};

template <class Base>
std::map<std::string, typename NamedFactory<Base>::Make>& NamedFactory<Base>::Table() {
  static std::map<std::string, Make> table;
  return table;
}

}  // namespace eng

#define ENG_NAMED_FACTORY_CAT2(a, b) a##b
#define ENG_NAMED_FACTORY_CAT(a, b) ENG_NAMED_FACTORY_CAT2(a, b)
// Registers `Type` under `Name` in the registry `Registry` (a NamedFactory), at start-up.
#define ENG_REGISTER_NAMED(Registry, what, Type, Name)                                        \
  [[maybe_unused]] static const bool ENG_NAMED_FACTORY_CAT(engNamedRegistered_, __COUNTER__) = \
      Registry::Register(what, Name, [] { return std::make_unique<Type>(); })
