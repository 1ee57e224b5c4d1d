/*
 * Builds the errors for values outside a field's range and for failed component checks. The text
 * goes to LoadContext::Fail while a FieldScope names the field.
 */
#include "engine/core/FieldLimits.h"

#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Template.h"

namespace eng {
namespace {
std::string Number(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}
}  // namespace

std::string FieldLimits::Describe() const {
  return (minExcluded ? "above " : "at least ") + Number(min) + " and at most " + Number(max);
}

void CheckLimits(double v, const FieldLimits& limits, LoadContext& ctx) {
  // NaN fails the comparisons in Allows, so it is refused as well.
  if (!limits.Allows(v)) ctx.Fail("expected a value " + limits.Describe() + ", got " + Number(v));
}

void DataCheck::Fail(const std::string& field, const std::string& what) const {
  LoadContext::FieldScope scope(ctx_, field.empty() ? className_ : className_ + "." + field);
  ctx_.Fail(what);
}

void DataCheck::RequireTemplateOf(const TemplateRef& t, const std::string& field, const std::string& className,
                                  const std::string& kind) const {
  // An empty reference passes here, before Get is asked for a template.
  if (!t) return;
  Require(t.Get().Prototype().GetComponent(className) != nullptr, field,
          "'" + t.name + "' is not " + kind + " (its root has no " + className + ")");
}

}  // namespace eng
