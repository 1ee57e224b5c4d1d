/*
 * Builds trees of GameObjects from parsed JSON and deep-copies such trees. LoadSceneObjects and
 * LoadTree each set up one LoadContext and run BuildObject, which recurses through the children
 * and appends each object to a flat ObjectTree, parent before child. On the way the context
 * gathers ids, loaded components and deferred fixups. RunFixups must come after the last
 * BuildObject, because it finishes and validates what the context has gathered. Clone supplies the
 * objects for entries that name a template, and BuildObject then applies the entry's own keys on
 * top of the copy.
 */
#include "engine/core/ObjectFactory.h"

#include <cmath>

#include "engine/core/Registry.h"
#include "engine/core/Template.h"

namespace eng {
namespace {

// An object key that BuildObject handles must also be listed here, or CheckObjectKeys rejects it
// before it is read.
const char* const kObjectKeys[] = {"id",       "name",  "tag",        "layer",    "active",   "static",   "position",
                                   "rotation", "scale", "components", "children", "template", "overrides"};

// A misspelt key such as "postion" stops the load here instead of being silently ignored.
void CheckObjectKeys(const nlohmann::json& j, LoadContext& ctx) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = false;
    for (const char* k : kObjectKeys) known = known || it.key() == k;
    if (!known) ctx.Fail("unknown object key '" + it.key() + "'");
  }
}

// Only keys present in the JSON are applied, so an object copied from a template keeps the
// template's value for each key left out.
void ApplyTransformAndFlags(GameObject& g, const nlohmann::json& j, LoadContext& ctx) {
  if (j.contains("tag")) {
    LoadContext::FieldScope f(ctx, "tag");
    std::string tag = g.tag;
    FieldCodec<std::string>::Load(tag, j["tag"], ctx);
    if (tag.size() > kMaxObjectName)
      ctx.Fail("a tag of " + std::to_string(tag.size()) + " characters is longer than " +
               std::to_string(kMaxObjectName) + " characters");
    g.tag = tag;
  }
  if (j.contains("layer")) {
    LoadContext::FieldScope f(ctx, "layer");
    int layer = 0;
    FieldCodec<int>::Load(layer, j["layer"], ctx);
    // Checked before SetLayer sees the value: 31 passes, 32 and -1 fail.
    if (layer < 0 || layer > 31) ctx.Fail("layer must be 0..31, got " + std::to_string(layer));
    g.SetLayer(layer);
  }
  if (j.contains("static")) {
    LoadContext::FieldScope f(ctx, "static");
    bool isStatic = g.isStatic();
    FieldCodec<bool>::Load(isStatic, j["static"], ctx);
    g.SetStatic(isStatic);
  }
  if (j.contains("position")) {
    LoadContext::FieldScope f(ctx, "position");
    Vec3 p;
    FieldCodec<Vec3>::Load(p, j["position"], ctx);
    g.transform().SetLocalPosition(p);
  }
  if (j.contains("rotation")) {
    LoadContext::FieldScope f(ctx, "rotation");
    Quat q;
    FieldCodec<Quat>::Load(q, j["rotation"], ctx);
    g.transform().SetLocalRotation(q);
  }
  if (j.contains("scale")) {
    LoadContext::FieldScope f(ctx, "scale");
    Vec3 s;
    FieldCodec<Vec3>::Load(s, j["scale"], ctx);
    g.transform().SetLocalScale(s);
  }
  if (j.contains("active")) {
    LoadContext::FieldScope f(ctx, "active");
    bool a = true;
    FieldCodec<bool>::Load(a, j["active"], ctx);
    g.SetActive(a);
  }
}

// Positions and scales that are each in range can still multiply or add up to infinity through
// the parents; such an object could never be drawn, hit or reached. Nothing is placed beyond the
// world limit either: grids, physics and navigation lose all precision out there.
void CheckWorldPlacement(const GameObject& g, LoadContext& ctx) {
  // Needed for the scale only, since InsideWorldLimit already rejects positions that are not
  // finite.
  auto finite = [](const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
  const Transform& t = g.transform();
  // Tests the world position, not the local one: with no rotation or scaling, a child at x =
  // 600000 under a parent at x = 600000 ends up at 1200000 and fails, though each value alone is
  // within 1000000.
  if (!InsideWorldLimit(t.position())) {
    LoadContext::FieldScope f(ctx, "position");
    ctx.Fail("the position in the world lies beyond the world limit (" +
             std::to_string(static_cast<long>(kWorldLimit)) + " units on an axis)");
  }
  // Scale has no world limit, only finiteness: 1e20 under a parent scaled 1e20 gives 1e40, which
  // overflows a float to infinity.
  if (!finite(t.lossyScale())) {
    LoadContext::FieldScope f(ctx, "scale");
    ctx.Fail("the scale in the world is not finite");
  }
}

}  // namespace

// Text errors are rethrown as SceneDataError with the same message, so a caller can handle them
// together with the other scene data errors.
nlohmann::json ObjectFactory::ReadJsonFile(const std::string& file) {
  try {
    return ReadJsonText(file);
  } catch (const JsonTextError& e) { throw SceneDataError(e.what()); }
}

// Looks the class up by the dynamic type of `c`, so fields of the derived class are found through
// the base reference. The class must be registered, which holds for both callers because their
// components come from a registered `create`. `componentEntry` tells whether `fields` is a whole
// component entry, whose "type" key names the class and is skipped; in overrides "type" is treated
// as an ordinary field name.
void ObjectFactory::ApplyFields(Component& c, const nlohmann::json& fields, LoadContext& ctx, bool componentEntry) {
  const ClassInfo* info = ClassRegistry::Instance().Find(std::type_index(typeid(c)));
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    const std::string& key = it.key();
    if (componentEntry && key == "type") continue;
    // "enabled" goes through SetEnabled and never reaches the field table, so a class field of
    // that name could not be set from data.
    if (key == "enabled") {
      LoadContext::FieldScope f(ctx, info->name + ".enabled");
      bool e = true;
      FieldCodec<bool>::Load(e, it.value(), ctx);
      c.SetEnabled(e);
      continue;
    }
    LoadContext::FieldScope f(ctx, info->name + "." + key);
    const FieldInfo* field = info->FindField(key);
    // Fail must not return: the next line dereferences `field`.
    if (!field) ctx.Fail("class " + info->name + " has no field '" + key + "'");
    field->load(&c, it.value(), ctx);
  }
}

// Appends components in array order. On a template copy they are added to the ones already cloned.
void ObjectFactory::LoadComponents(GameObject& g, const nlohmann::json& list, LoadContext& ctx) {
  if (!list.is_array()) {
    LoadContext::FieldScope f(ctx, "components");
    ctx.Fail("expected an array of components");
  }
  for (size_t i = 0; i < list.size(); ++i) {
    const nlohmann::json& cj = list[i];
    const ClassInfo* info = nullptr;
    {
      LoadContext::FieldScope f(ctx, "components[" + std::to_string(i) + "]");
      // The order of the tests matters: indexing a const JSON object with a key it does not have
      // is undefined, so `contains` has to come before `cj["type"]`.
      if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
        ctx.Fail("a component needs a \"type\" naming its class");
      std::string type = cj["type"].get<std::string>();
      info = ClassRegistry::Instance().Find(type);
      if (!info || !info->isComponent) ctx.Fail("unknown component class '" + type + "'");
      if (!info->create) ctx.Fail("component class '" + type + "' is abstract");
    }
    // The component is attached to its object before its fields are loaded.
    Component* c = g.AddComponent(info->create());
    c->SetDataOrigin(ctx.origin);
    ApplyFields(*c, cj, ctx, true);
    // The object's name is stored along with the component because ctx.objectName will have moved
    // on by the time RunFixups reports a failed check.
    ctx.loaded.emplace_back(c, ctx.objectName);
  }
}

// Appends the object to `out`, then its children depth first, so the first entry of a tree is its
// root. `parent` is null for a root.
void ObjectFactory::BuildObject(const nlohmann::json& j, Transform* parent, ObjectTree& out, LoadContext& ctx) {
  if (!j.is_object()) ctx.Fail("an object must be a JSON object, got " + eng::ShortDump(j));
  std::string savedName = ctx.objectName;
  // The name is read before the keys are checked so that errors about them can name the object. A
  // name that is not a string gives null here and is reported after the key check.
  const std::string* name =
      j.contains("name") && j["name"].is_string() ? j["name"].get_ptr<const std::string*>() : nullptr;
  if (name && name->size() > kMaxObjectName) {
    // Only the first 40 characters are put in the context, which keeps the error message short.
    ctx.objectName = name->substr(0, 40) + "...";
    LoadContext::FieldScope f(ctx, "name");
    ctx.Fail("a name of " + std::to_string(name->size()) + " characters is longer than " +
             std::to_string(kMaxObjectName) + " characters");
  }
  ctx.objectName = name ? *name : "GameObject";
  CheckObjectKeys(j, ctx);
  if (j.contains("name") && !j["name"].is_string()) {
    LoadContext::FieldScope f(ctx, "name");
    ctx.Fail("expected a string, got " + ShortDump(j["name"]));
  }
  // Tested before anything is created for this object; it bounds the recursion through "children".
  if (ctx.depth >= kMaxObjectDepth) {
    LoadContext::FieldScope f(ctx, "children");
    ctx.Fail("objects are nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
  }

  GameObject* g = nullptr;
  if (j.contains("template")) {
    LoadContext::FieldScope f(ctx, "template");
    TemplateRef t;
    FieldCodec<TemplateRef>::Load(t, j["template"], ctx);
    ObjectTree copy;
    try {
      copy = Clone(t.Get().Prototype());
    } catch (const SceneDataError& e) { ctx.Fail(std::string("template could not be loaded: ") + e.what()); }
    // Clone puts the root first. Moving the unique_ptrs into `out` does not move the objects, so
    // `g` stays valid.
    g = copy.front().get();
    // Without a "name" key the copy keeps the template's name, while error messages call it
    // "GameObject".
    if (j.contains("name")) g->name = ctx.objectName;
    for (auto& o : copy) out.push_back(std::move(o));
  } else {
    out.push_back(std::make_unique<GameObject>(ctx.objectName));
    g = out.back().get();
  }
  // The parent is attached before CheckWorldPlacement runs, since that reads the position and
  // scale in the world. Ancestors already have their final transforms, because children are built
  // last.
  if (parent) g->transform().SetParent(parent, false);
  if (j.contains("id")) {
    LoadContext::FieldScope f(ctx, "id");
    if (!IsObjectId(j["id"])) ctx.Fail("expected an id from 0 to 9223372036854775807, got " + ShortDump(j["id"]));
    int64_t id = j["id"].get<int64_t>();
    // `emplace` keeps the first entry and returns false for a repeated id. The map belongs to the
    // context, so ids must be unique across all roots of a scene, not just within one tree.
    if (!ctx.ids.emplace(id, g).second) ctx.Fail("id " + std::to_string(id) + " is used twice in this file");
  }
  ApplyTransformAndFlags(*g, j, ctx);
  CheckWorldPlacement(*g, ctx);
  if (j.contains("components")) LoadComponents(*g, j["components"], ctx);
  if (j.contains("overrides")) {
    const nlohmann::json& ov = j["overrides"];
    {
      LoadContext::FieldScope f(ctx, "overrides");
      if (!ov.is_object() || !j.contains("template"))
        ctx.Fail("overrides need a template and an object of {class: {field: value}}");
    }
    for (auto it = ov.begin(); it != ov.end(); ++it) {
      Component* c = g->GetComponent(it.key());
      {
        LoadContext::FieldScope f(ctx, "overrides." + it.key());
        if (!c) ctx.Fail("the template has no " + it.key() + " component on its root");
        if (!it.value().is_object()) ctx.Fail("expected an object of field values");
      }
      ApplyFields(*c, it.value(), ctx, false);
      // The fields set here come from this file; the rest keep naming the template's.
      auto origin = std::make_shared<DataOrigin>(c->dataOrigin() ? *c->dataOrigin() : DataOrigin{});
      // Leaves one entry per overridden field: an older entry for the same key is erased before
      // this file is added. `origin` is a fresh copy, so the prototype's component, whose origin
      // Clone passed on, is not changed.
      for (auto f = it.value().begin(); f != it.value().end(); ++f) {
        auto same = [&](const auto& e) { return e.first == f.key(); };
        std::erase_if(origin->fieldFiles, same);
        origin->fieldFiles.emplace_back(f.key(), ctx.file);
      }
      c->SetDataOrigin(std::move(origin));
      // Queued again for validation, as the overrides may have changed values that the template's
      // own load had checked.
      ctx.loaded.emplace_back(c, ctx.objectName);
    }
  }
  if (j.contains("children")) {
    const nlohmann::json& kids = j["children"];
    if (!kids.is_array()) {
      LoadContext::FieldScope f(ctx, "children");
      ctx.Fail("expected an array of objects");
    }
    ++ctx.depth;
    for (const auto& k : kids) BuildObject(k, &g->transform(), out, ctx);
    --ctx.depth;
  }
  // Puts the parent's name back for whatever is reported after this object.
  ctx.objectName = savedName;
}

// Fixups run before validation so that the class hooks see components with their deferred work
// done. Both lists are emptied, so a second call would repeat nothing.
void ObjectFactory::RunFixups(LoadContext& ctx) {
  for (auto& fix : ctx.fixups) fix();
  ctx.fixups.clear();
  // Every component the file set is checked by its class's hooks (its own, then its bases').
  for (auto& [c, objectName] : ctx.loaded) {
    ctx.objectName = objectName;
    const ClassInfo* own = ClassRegistry::Instance().Find(std::type_index(typeid(*c)));
    // The check carries the object's own class name even while a base class's hook is running.
    DataCheck check(ctx, own->name);
    for (const ClassInfo* info = own; info; info = info->Base())
      if (info->validate) info->validate(*c, check);
  }
  ctx.loaded.clear();
  ctx.objectName.clear();
}

namespace {
std::shared_ptr<const DataOrigin> OriginOf(const std::string& file) {
  auto o = std::make_shared<DataOrigin>();
  o->file = file;
  return o;
}
}  // namespace

// `ids` may be null. It is cleared first and filled only after RunFixups succeeds, so a failed
// load leaves it empty rather than stale. Its pointers refer to objects owned by the returned
// trees.
std::vector<ObjectTree> ObjectFactory::LoadSceneObjects(const nlohmann::json& scene, const std::string& file,
                                                        std::map<int64_t, GameObject*>* ids) {
  LoadContext ctx;
  ctx.file = file;
  ctx.origin = OriginOf(file);
  if (ids) ids->clear();
  if (!scene.is_object()) ctx.Fail("a scene file must hold a JSON object");
  for (auto it = scene.begin(); it != scene.end(); ++it)
    if (it.key() != "name" && it.key() != "objects") ctx.Fail("unknown scene key '" + it.key() + "'");
  std::vector<ObjectTree> roots;
  if (!scene.contains("objects")) return roots;
  if (!scene["objects"].is_array()) ctx.Fail("\"objects\" must be an array");
  // Each root gets its own tree but all share one context, and fixups wait until the last root has
  // been built.
  for (const auto& oj : scene["objects"]) {
    ObjectTree tree;
    BuildObject(oj, nullptr, tree, ctx);
    roots.push_back(std::move(tree));
  }
  RunFixups(ctx);
  if (ids) *ids = ctx.ids;
  return roots;
}

ObjectTree ObjectFactory::LoadTree(const nlohmann::json& object, const std::string& file) {
  LoadContext ctx;
  ctx.file = file;
  ctx.origin = OriginOf(file);
  ObjectTree tree;
  BuildObject(object, nullptr, tree, ctx);
  RunFixups(ctx);
  return tree;
}

// Works in two passes: the walker creates every object and component and records old-to-new
// addresses in `ctx.remap`, then the fields are copied. With one pass, a field on the root that
// refers to a child would be copied before the child's entry existed.
ObjectTree ObjectFactory::Clone(const GameObject& source) {
  ObjectTree out;
  CopyContext ctx;
  std::vector<std::pair<Component*, const Component*>> pairs;

  struct Walker {
    ObjectTree& out;
    CopyContext& ctx;
    std::vector<std::pair<Component*, const Component*>>& pairs;
    void Copy(const GameObject& src, Transform* parent) {
      out.push_back(std::make_unique<GameObject>(src.name));
      GameObject& g = *out.back();
      g.tag = src.tag;
      g.SetLayer(src.layer());
      g.SetStatic(src.isStatic());
      const Transform& st = src.transform();
      g.transform().SetLocalPosition(st.localPosition());
      g.transform().SetLocalRotation(st.localRotation());
      g.transform().SetLocalScale(st.localScale());
      if (parent) g.transform().SetParent(parent, false);
      g.SetActive(src.activeSelf());
      ctx.remap[&src] = &g;
      for (const auto& sc : src.components()) {
        // Destroyed components get neither a copy nor a remap entry.
        if (sc->IsDestroyed()) continue;
        const ClassInfo* info = ClassRegistry::Instance().Find(std::type_index(typeid(*sc)));
        if (!info || !info->create)
          throw SceneDataError(sc->DataWhere() +
                               ": the component cannot be copied because its class is not registered");
        Component* c = g.AddComponent(info->create());
        c->SetEnabled(sc->enabled());
        c->SetDataOrigin(sc->dataOrigin());
        ctx.remap[sc.get()] = c;
        pairs.emplace_back(c, sc.get());
      }
      for (Transform* k : st.children()) Copy(k->gameObject(), &g.transform());
    }
  } walker{out, ctx, pairs};
  // A null parent makes the copy a root, even when `source` itself has a parent.
  walker.Copy(source, nullptr);

  for (auto& [dst, src] : pairs) {
    // Needs no null check: the walker has already thrown for any class that is not registered.
    const ClassInfo* info = ClassRegistry::Instance().Find(std::type_index(typeid(*src)));
    for (const FieldInfo* f : info->AllFields()) f->copy(dst, src, ctx);
  }
  return out;
}

}  // namespace eng
