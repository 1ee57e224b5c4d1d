#pragma once
// The tweens of a scene: runs them once a frame and drops the finished and the killed ones.
#include <memory>
#include <vector>

#include "engine/core/Tween.h"

namespace eng {

class TweenRunner {
 public:
  void Add(std::shared_ptr<TweenState> s) { tweens_.push_back(std::move(s)); }
  void Update(float scaledDt, float realDt);
  int KillBound(const Object& bound);
  int CountBound(const Object& bound) const;
  size_t size() const { return tweens_.size(); }

 private:
  std::vector<std::shared_ptr<TweenState>> tweens_;
};

}  // namespace eng
