/*
 * Creates each rule the first time its class name is asked for and keeps it, so later calls with
 * that name return the same object.
 */
#include "packages/city/RuleInstances.h"

#include "packages/city/CityRuleRegistry.h"

namespace city {

SelectionRule* RuleInstances::Selection(const std::string& name) {
  auto it = selection_.find(name);
  if (it != selection_.end()) return it->second.get();
  auto rule = SelectionRuleRegistry::Create(name);
  SelectionRule* raw = rule.get();
  // A failed creation is not remembered: the next call with that name asks the registry again.
  if (raw) selection_.emplace(name, std::move(rule));
  return raw;
}

TransformRule* RuleInstances::Transform(const std::string& name) {
  auto it = transform_.find(name);
  if (it != transform_.end()) return it->second.get();
  auto rule = TransformRuleRegistry::Create(name);
  TransformRule* raw = rule.get();
  if (raw) transform_.emplace(name, std::move(rule));
  return raw;
}

}  // namespace city
