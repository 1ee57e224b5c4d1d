#pragma once
// The registry that creates the two rule bases (SelectionRule, TransformRule) that theme data
// names by class name.
//
// A selection rule decides, marker by marker, whether a visual goes there. A transform rule
// gives an offset (position, rotation, scale) that the builder applies on the right of the
// visual's placement transform. The builder makes one instance of each named class per build
// and reuses it for every marker of that build.
//
//   CITY_REGISTER_SELECTION_RULE(LeftTreeRule, "LeftTreeRule");
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "packages/city/SelectionRule.h"
#include "packages/city/TransformRule.h"

namespace city {

class CityRuleRegistry {
 public:
  static CityRuleRegistry& Instance();

  bool AddSelectionRule(const std::string& name, std::function<std::unique_ptr<SelectionRule>()> create);
  bool AddTransformRule(const std::string& name, std::function<std::unique_ptr<TransformRule>()> create);
  // nullptr when no class of that name is registered.
  std::unique_ptr<SelectionRule> CreateSelectionRule(const std::string& name) const;
  std::unique_ptr<TransformRule> CreateTransformRule(const std::string& name) const;
  bool HasSelectionRule(const std::string& name) const { return selection_.count(name) != 0; }
  bool HasTransformRule(const std::string& name) const { return transform_.count(name) != 0; }
  std::vector<std::string> SelectionRuleNames() const;
  std::vector<std::string> TransformRuleNames() const;

 private:
  std::map<std::string, std::function<std::unique_ptr<SelectionRule>()>> selection_;
  std::map<std::string, std::function<std::unique_ptr<TransformRule>()>> transform_;
};

}  // namespace city

#define CITY_RULE_CAT2(a, b) a##b
#define CITY_RULE_CAT(a, b) CITY_RULE_CAT2(a, b)
#define CITY_REGISTER_SELECTION_RULE(Type, Name)                                       \
  [[maybe_unused]] static const bool CITY_RULE_CAT(cityRuleRegistered_, __COUNTER__) = \
      ::city::CityRuleRegistry::Instance().AddSelectionRule(                           \
          Name, [] { return std::unique_ptr<::city::SelectionRule>(new Type()); })
#define CITY_REGISTER_TRANSFORM_RULE(Type, Name)                                       \
  [[maybe_unused]] static const bool CITY_RULE_CAT(cityRuleRegistered_, __COUNTER__) = \
      ::city::CityRuleRegistry::Instance().AddTransformRule(                           \
          Name, [] { return std::unique_ptr<::city::TransformRule>(new Type()); })
