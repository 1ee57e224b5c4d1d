#include "engine/core/Template.h"

#include "engine/core/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectFactory.h"

namespace eng {
Template::~Template() = default;

GameObject& Template::Prototype() {
  if (tree_.empty()) tree_ = ObjectFactory::LoadTree(ObjectFactory::ReadJsonFile(file_), file_);
  return *tree_.front();
}

Template& TemplateRef::Get() const {
  if (!resolved) {
    if (name.empty()) throw MissingReferenceError("no template is set");
    const_cast<TemplateRef*>(this)->resolved = Content::FindTemplate(name);
    if (!resolved) throw MissingReferenceError("template '" + name + "' does not exist");
  }
  return *resolved;
}

TemplateRef TemplateRef::Named(const std::string& name) {
  TemplateRef r;
  r.name = name;
  r.resolved = Content::FindTemplate(name);
  if (!r.resolved) throw SceneDataError("template '" + name + "' does not exist (looked for " +
                                        Content::PathOf("templates/" + name + ".json") + ")");
  return r;
}

void FieldCodec<TemplateRef>::Load(TemplateRef& v, const nlohmann::json& j, LoadContext& ctx) {
  if (j.is_null()) { v = TemplateRef{}; return; }
  if (!j.is_string()) ctx.Fail("expected a template name, got " + j.dump());
  try {
    v = TemplateRef::Named(j.get<std::string>());
  } catch (const SceneDataError& e) {
    ctx.Fail(e.what());
  }
}

}  // namespace eng
