#pragma once
#include <map>
#include <memory>
#include <string>

#include "packages/city/SelectionRule.h"
#include "packages/city/TransformRule.h"

namespace city {

// The rule instances of one build, created on first use by class name.
class RuleInstances {
 public:
  SelectionRule* Selection(const std::string& name);  // nullptr for an unknown class
  TransformRule* Transform(const std::string& name);

 private:
  std::map<std::string, std::unique_ptr<SelectionRule>> selection_;
  std::map<std::string, std::unique_ptr<TransformRule>> transform_;
};

}  // namespace city
