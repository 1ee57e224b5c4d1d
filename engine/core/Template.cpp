/*
 * Builds a template's object tree from its JSON file when the prototype is first asked for, and
 * hands out that same tree afterwards. References find templates by name through Content, either
 * while data is loaded or on first use in Get. One chain, shared by every template, records the
 * builds in progress so that an error can show how they nest.
 */
#include "engine/core/Template.h"

#include "engine/core/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectFactory.h"

namespace eng {
Template::~Template() = default;

namespace {

// The templates whose prototypes are being built, outermost first.
std::vector<const Template*>& LoadingChain() {
  static std::vector<const Template*> chain;
  return chain;
}

}  // namespace

GameObject& Template::Prototype() {
  if (!tree_.empty()) return *tree_.front();
  std::vector<const Template*>& chain = LoadingChain();
  // If A places B and B places A, the second request for A finds loading_ set and the message ends
  // in "A -> B -> A". The length limit stops long chains that never repeat.
  if (loading_ || chain.size() >= static_cast<size_t>(kMaxTemplateChain)) {
    std::string shown;
    for (const Template* t : chain) shown += t->name() + " -> ";
    shown += name_;
    throw SceneDataError(
        file_ + ": " +
        (loading_ ? "the template places itself: "
                  : "templates place each other more than " + std::to_string(kMaxTemplateChain) + " deep: ") +
        shown);
  }
  loading_ = true;
  chain.push_back(this);
  try {
    tree_ = ObjectFactory::LoadTree(ObjectFactory::ReadJsonFile(file_), file_);
  } catch (...) {
    // Undone on failure too: tree_ is still empty, so a later call tries the load again.
    loading_ = false;
    chain.pop_back();
    throw;
  }
  loading_ = false;
  chain.pop_back();
  return *tree_.front();
}

Template& TemplateRef::Get() const {
  // The result is cached although Get is const; once resolved is set, a change to name has no
  // effect here.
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
  if (!r.resolved)
    throw SceneDataError("template '" + name + "' does not exist (looked for " +
                         Content::PathOf("templates/" + name + ".json") + ")");
  return r;
}

void FieldCodec<TemplateRef>::Load(TemplateRef& v, const nlohmann::json& j, LoadContext& ctx) {
  if (j.is_null()) {
    v = TemplateRef{};
    return;
  }
  if (!j.is_string()) ctx.Fail("expected a template name, got " + eng::ShortDump(j));
  try {
    v = TemplateRef::Named(j.get<std::string>());
  } catch (const SceneDataError& e) { ctx.Fail(e.what()); }
}

}  // namespace eng
