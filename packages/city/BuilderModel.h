#pragma once

namespace city {

// Base of every model a level builder produces; listeners check for the kind they handle.
class BuilderModel {
 public:
  virtual ~BuilderModel() = default;
};

}  // namespace city
