/*
 * Keeps two name-to-factory maps, one per rule base, filled through the Add methods and queried by
 * name. Each Create call runs the stored factory again, so the caller owns a fresh instance and
 * sharing one within a build is left to the caller.
 */
#include "packages/city/CityRuleRegistry.h"

#include "engine/core/Log.h"

namespace city {

CityRuleRegistry& CityRuleRegistry::Instance() {
  // Constructed on first use, so static registrations in different source files can run in any
  // order.
  static CityRuleRegistry r;
  return r;
}

bool CityRuleRegistry::AddSelectionRule(const std::string& name,
                                        std::function<std::unique_ptr<SelectionRule>()> create) {
  // emplace leaves an existing entry alone, so the first registration wins.
  if (!selection_.emplace(name, std::move(create)).second)
    eng::Log::Error("selection rule '" + name + "' is registered twice; the second registration is ignored");
  // True even for a duplicate: the registration macros need a value only to initialise their
  // static flag.
  return true;
}

bool CityRuleRegistry::AddTransformRule(const std::string& name,
                                        std::function<std::unique_ptr<TransformRule>()> create) {
  if (!transform_.emplace(name, std::move(create)).second)
    eng::Log::Error("transform rule '" + name + "' is registered twice; the second registration is ignored");
  return true;
}

std::unique_ptr<SelectionRule> CityRuleRegistry::CreateSelectionRule(const std::string& name) const {
  auto it = selection_.find(name);
  return it == selection_.end() ? nullptr : it->second();
}

std::unique_ptr<TransformRule> CityRuleRegistry::CreateTransformRule(const std::string& name) const {
  auto it = transform_.find(name);
  return it == transform_.end() ? nullptr : it->second();
}

std::vector<std::string> CityRuleRegistry::SelectionRuleNames() const {
  std::vector<std::string> out;
  // The map is ordered, so the names come out sorted.
  for (const auto& [n, _] : selection_) out.push_back(n);
  return out;
}

std::vector<std::string> CityRuleRegistry::TransformRuleNames() const {
  std::vector<std::string> out;
  for (const auto& [n, _] : transform_) out.push_back(n);
  return out;
}

}  // namespace city
