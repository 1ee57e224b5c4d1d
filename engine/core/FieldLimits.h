#pragma once
// Limits on the values scene data may give a field: a number field (or each number of a list
// field) must lie in a range, and a component may check its fields together once its file is
// loaded (its validation hook). Both refuse bad data with one error naming file, object and field.
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/FieldCodec.h"

namespace eng {

struct TemplateRef;

struct FieldLimits {
  double min = 0;
  double max = 0;
  bool minExcluded = false;  // "above min" rather than "at least min"

  bool Allows(double v) const { return (minExcluded ? v > min : v >= min) && v <= max; }
  std::string Describe() const;  // "above 0 and at most 100000"
};

// At least `min` and at most `max`.
constexpr FieldLimits Within(double min, double max) { return {min, max, false}; }
// Greater than `min` and at most `max` (Above(0, m): positive).
constexpr FieldLimits Above(double min, double max) { return {min, max, true}; }

// Raises the field's error when `v` lies outside `limits`.
void CheckLimits(double v, const FieldLimits& limits, LoadContext& ctx);

template <class F>
void CheckFieldLimits(const F& v, const FieldLimits& limits, LoadContext& ctx) {
  if constexpr (std::is_arithmetic_v<F>) {
    CheckLimits(static_cast<double>(v), limits, ctx);
  } else {
    static_assert(std::is_arithmetic_v<typename F::value_type>, "limits apply to numbers and lists of numbers");
    for (size_t i = 0; i < v.size(); ++i) {
      LoadContext::FieldScope scope(ctx, "[" + std::to_string(i) + "]");
      CheckLimits(static_cast<double>(v[i]), limits, ctx);
    }
  }
}

// What a validation hook reports through: each failure names the file, the object and the
// component's field ("VehicleControl.idleRPM").
class DataCheck {
 public:
  DataCheck(LoadContext& ctx, std::string className) : ctx_(ctx), className_(std::move(className)) {}
  [[noreturn]] void Fail(const std::string& field, const std::string& what) const;
  void Require(bool ok, const std::string& field, const std::string& what) const {
    if (!ok) Fail(field, what);
  }
  // A template field that must name a template of one kind: its root has a `className` component
  // (an effect field names an effect, never a car). An empty field passes.
  void RequireTemplateOf(const TemplateRef& t, const std::string& field, const std::string& className,
                         const std::string& kind) const;

 private:
  LoadContext& ctx_;
  std::string className_;
};

}  // namespace eng
