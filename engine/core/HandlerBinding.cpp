/*
 * Binds a UI event to a named handler on a component, and loads, saves and copies such bindings.
 * Loading checks the class, handler and argument against the registry, but the target is resolved
 * later by a fixup. Invoke therefore looks up the component again on each call and reports failure
 * with a warning and false.
 */
#include "engine/core/HandlerBinding.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"

namespace eng {

bool HandlerBinding::Invoke() const {
  GameObject* t = target.Get();
  if (!t) {
    Log::Warning("UI binding " + component + "." + handler + ": the target object is missing");
    return false;
  }
  Component* c = t->GetComponent(component);
  // The handler is looked up on the component's actual class, which may be a subclass of the one
  // the binding names.
  const ClassInfo* info = c ? ClassRegistry::Instance().Find(std::type_index(typeid(*c))) : nullptr;
  const HandlerInfo* h = info ? info->FindHandler(handler) : nullptr;
  if (!h) {
    Log::Warning("UI binding on '" + t->name + "': no " + component + "." + handler + " handler");
    return false;
  }
  Scene::Call(*c, handler.c_str(), [&] { h->invoke(*c, argument); });
  // True means a handler was found and called; it says nothing about what the handler did.
  return true;
}

void FieldCodec<HandlerBinding>::Load(HandlerBinding& v, const nlohmann::json& j, LoadContext& ctx) {
  if (!j.is_object()) ctx.Fail("expected a binding {target, component, handler[, arg]}, got " + eng::ShortDump(j));
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "target" && it.key() != "component" && it.key() != "handler" && it.key() != "arg")
      ctx.Fail("unknown binding key '" + it.key() + "'");
  if (!j.contains("target") || !j.contains("component") || !j.contains("handler"))
    ctx.Fail("a binding needs target, component and handler");
  // This queues a fixup holding a reference to v.target, so the binding must stay at its address
  // until the fixups have run.
  FieldCodec<Ref<GameObject>>::Load(v.target, j["target"], ctx);
  FieldCodec<std::string>::Load(v.component, j["component"], ctx);
  FieldCodec<std::string>::Load(v.handler, j["handler"], ctx);
  const ClassInfo* info = ClassRegistry::Instance().Find(v.component);
  if (!info || !info->isComponent) ctx.Fail("unknown component class '" + v.component + "'");
  const HandlerInfo* h = info->FindHandler(v.handler);
  if (!h) ctx.Fail(v.component + " has no handler '" + v.handler + "'");
  v.hasArgument = j.contains("arg");
  if (v.hasArgument) FieldCodec<int>::Load(v.argument, j["arg"], ctx);
  // The argument must be present exactly when the handler takes an integer: a missing "arg" and a
  // superfluous one both fail.
  if (h->takesInt != v.hasArgument)
    ctx.Fail(v.component + "." + v.handler + (h->takesInt ? " takes an integer \"arg\"" : " takes no \"arg\""));
}

nlohmann::json FieldCodec<HandlerBinding>::Save(const HandlerBinding& v) {
  nlohmann::json j = {
      {"target", FieldCodec<Ref<GameObject>>::Save(v.target)}, {"component", v.component}, {"handler", v.handler}};
  if (v.hasArgument) j["arg"] = v.argument;
  return j;
}

void FieldCodec<HandlerBinding>::Copy(HandlerBinding& d, const HandlerBinding& s, CopyContext& ctx) {
  // A target inside the copied tree is remapped to its copy, while one outside stays shared.
  FieldCodec<Ref<GameObject>>::Copy(d.target, s.target, ctx);
  d.component = s.component;
  d.handler = s.handler;
  d.argument = s.argument;
  d.hasArgument = s.hasArgument;
}

}  // namespace eng
