/*
 * Turns a live scene into JSON, and that JSON into text. Writer works in passes: it gives objects
 * ids, writes them while RefTo turns the references it is asked for into those ids and notes which
 * were used, then drops the ids nothing needs. The order matters, because a reference may point
 * forward to an object not yet written, and an early object may be referred to only by a late one.
 * Component fields are compared with a default instance or with the template's component, so that
 * just the differences are kept.
 */
#include "tools/citybake/SceneWriter.h"

#include <cmath>
#include <set>
#include <sstream>

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Template.h"

namespace citybake {
namespace {

using nlohmann::json;

json Vec3Json(const eng::Vec3& v) { return {v.x, v.y, v.z}; }
json QuatJson(const eng::Quat& q) { return {q.x, q.y, q.z, q.w}; }

// The lookup uses the dynamic type, so a component held through a base reference is found as its
// own class. An unregistered one stops the write instead of being silently dropped from the level.
const eng::ClassInfo& InfoOf(const eng::Component& c) {
  const eng::ClassInfo* info = eng::ClassRegistry::Instance().Find(std::type_index(typeid(c)));
  if (!info) throw std::runtime_error("component " + c.ClassName() + " is not registered and cannot be written");
  return *info;
}

// Fields of `c` whose saved value differs from `reference` (a default instance or the template's).
json ChangedFields(const eng::Component& c, const eng::Component* reference) {
  json out = json::object();
  const eng::ClassInfo& info = InfoOf(c);
  for (const eng::FieldInfo* f : info.AllFields()) {
    json v = f->save(&c);
    // Both sides are rounded before they are compared, so float noise is no difference: 2.0000001
    // and 2 both become the integer 2 and the field is left out. With no reference, every field is
    // written.
    RoundFloats(v);
    if (reference) {
      json d = f->save(reference);
      RoundFloats(d);
      if (d == v) continue;
    }
    out[f->name] = v;
  }
  if (!c.enabled()) out["enabled"] = false;
  return out;
}

// Good for one Run: the id map and both id sets fill up as it goes and are never cleared. It holds
// the scene and the options by reference, so both must outlive it.
class Writer {
 public:
  Writer(const eng::Scene& scene, const SceneWriteOptions& o) : scene_(scene), options_(o) {}

  json Run() {
    // Roots named by a leading entry are set aside here, otherwise they would be written a second
    // time among the others.
    std::set<const eng::GameObject*> leadingRoots;
    for (const LeadingObject& l : options_.leading)
      if (l.root) leadingRoots.insert(l.root);
    std::vector<eng::GameObject*> others;
    for (eng::GameObject* root : scene_.RootObjects())
      if (!leadingRoots.count(root)) others.push_back(root);

    // One counter runs through all the roots. With firstId 1 and three objects under the other
    // roots, those take 1 to 3 and the leading ones start at 4, so adding a leading object does
    // not shift the others' ids.
    int64_t next = options_.firstId;
    for (eng::GameObject* root : others) Number(*root, next);
    for (const LeadingObject& l : options_.leading)
      if (l.root) NumberLeading(*l.root, l.asIs.is_null(), next);

    json objects = json::array();
    {
      // The saver is in force only while objects are written, and it needs the finished id map.
      eng::ScopedObjectRefSaver saver([this](const eng::GameObject* g) { return RefTo(*g); });
      for (const LeadingObject& l : options_.leading) objects.push_back(l.asIs.is_null() ? Object(*l.root) : l.asIs);
      for (eng::GameObject* root : others) objects.push_back(Object(*root));
    }
    for (json& o : objects) StripIds(o);
    json scene = json::object();
    scene["name"] = options_.name;
    scene["objects"] = objects;
    // This last rounding also covers poses and the data written as it is, which ChangedFields
    // never sees.
    RoundFloats(scene);
    return scene;
  }

 private:
  void Number(const eng::GameObject& g, int64_t& next) {
    ids_[&g] = next++;
    for (eng::Transform* k : g.transform().children()) Number(k->gameObject(), next);
  }

  // A leading root keeps the ids it was loaded with. Written from the scene, its other objects
  // are numbered on, but for the objects inside a template copy (they are not written; data
  // reaches them by a path from the copy). Written as it is, they have no id to be referred to by.
  void NumberLeading(const eng::GameObject& g, bool fromScene, int64_t& next) {
    // A kept id does not move `next` on, so firstId has to be chosen clear of the kept ids for ids
    // to stay unique.
    auto kept = options_.keptIds.find(&g);
    if (kept != options_.keptIds.end()) {
      ids_[&g] = kept->second;
      keep_.insert(kept->second);
    } else if (fromScene) {
      ids_[&g] = next++;
    }
    if (fromScene && options_.templateOf.count(&g)) return;
    for (eng::Transform* k : g.transform().children()) NumberLeading(k->gameObject(), fromScene, next);
  }

  // {"ref": id}; an object without an id of its own is reached from its nearest ancestor that
  // has one, {"ref": id, "path": "Child/Grandchild"}, as scene data points into a template copy.
  json RefTo(const eng::GameObject& g) {
    // Climbs from the object towards its root, putting names in front of the path. For Lamp under
    // Pole in a copy with id 12, neither having an id, the path grows from "Lamp" to "Pole/Lamp"
    // and the result is {"ref": 12, "path": "Pole/Lamp"}.
    std::string path;
    for (const eng::GameObject* o = &g; o;
         o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr) {
      auto it = ids_.find(o);
      if (it != ids_.end()) {
        // Without this note StripIds would remove the id that the reference relies on.
        referenced_.insert(it->second);
        if (path.empty()) return json{{"ref", it->second}};
        // Names need not be unique among siblings, so the path is followed back down to check that
        // it ends at this very object.
        const eng::Transform* found = o->transform().Find(path);
        if (!found || &found->gameObject() != &g)
          throw std::runtime_error("the scene refers to '" + g.Path() +
                                   "', which cannot be reached by its path from '" + o->Path() +
                                   "' (another object has the same path)");
        return json{{"ref", it->second}, {"path", path}};
      }
      path = path.empty() ? o->name : o->name + "/" + path;
    }
    if (g.scene() == &scene_)
      throw std::runtime_error("the scene refers to '" + g.Path() +
                               "', which is written as it was given and has no id to be referred to by");
    return g.Path();  // outside the scene (a template's own objects)
  }

  // Replaces the temporary "writerId" with a real "id" where one is needed, through all the
  // children. Objects without a "writerId" keep whatever id they have.
  void StripIds(json& o) {
    if (o.contains("writerId")) {
      int64_t id = o["writerId"].get<int64_t>();
      o.erase("writerId");
      if (referenced_.count(id) || keep_.count(id)) o["id"] = id;
    }
    if (o.contains("children"))
      for (json& k : o["children"]) StripIds(k);
  }

  // Template copies pass `always`, so their position and rotation are written even at zero and
  // identity; ordinary objects leave those out.
  void Pose(json& j, const eng::GameObject& g, bool always) {
    const eng::Transform& t = g.transform();
    if (always || !(t.localPosition() == eng::Vec3::Zero())) j["position"] = Vec3Json(t.localPosition());
    if (always || !(t.localRotation() == eng::Quat::Identity())) j["rotation"] = QuatJson(t.localRotation());
    if (!(t.localScale() == eng::Vec3::One())) j["scale"] = Vec3Json(t.localScale());
  }

  json Object(const eng::GameObject& g) {
    json j = json::object();
    // Set before the template branch, so copies carry it to StripIds too. `at` throws for an
    // object that was not numbered first.
    j["writerId"] = ids_.at(&g);
    auto t = options_.templateOf.find(&g);
    if (t != options_.templateOf.end()) return TemplateInstance(g, t->second, j);
    j["name"] = g.name;
    if (g.tag != "Untagged") j["tag"] = g.tag;
    if (g.layer() != 0) j["layer"] = g.layer();
    if (g.isStatic()) j["static"] = true;
    if (!g.activeSelf()) j["active"] = false;
    Pose(j, g, false);
    json comps = json::array();
    for (const auto& c : g.components()) {
      if (c->IsDestroyed()) continue;
      const eng::ClassInfo& info = InfoOf(*c);
      // A class that cannot be created has no defaults to compare with, so all its fields are
      // written.
      std::unique_ptr<eng::Component> fresh = info.create ? info.create() : nullptr;
      json cj = ChangedFields(*c, fresh.get());
      cj["type"] = info.name;
      comps.push_back(cj);
    }
    if (!comps.empty()) j["components"] = comps;
    json kids = json::array();
    for (eng::Transform* k : g.transform().children()) kids.push_back(Object(k->gameObject()));
    if (!kids.empty()) j["children"] = kids;
    return j;
  }

  // A copy of a template: what differs from the template's root (its children are as the template has them).
  json TemplateInstance(const eng::GameObject& g, const std::string& name, json& j) {
    eng::GameObject& proto = eng::TemplateRef::Named(name).Get().Prototype();
    j["template"] = name;
    if (g.name != proto.name) j["name"] = g.name;
    if (g.tag != proto.tag) j["tag"] = g.tag;
    if (g.layer() != proto.layer()) j["layer"] = g.layer();
    if (g.activeSelf() != proto.activeSelf()) j["active"] = g.activeSelf();
    Pose(j, g, true);
    const auto& mine = g.components();
    const auto& theirs = proto.components();
    json overrides = json::object();
    json extra = json::array();
    for (size_t i = 0; i < mine.size(); ++i) {
      const eng::Component& c = *mine[i];
      // The index still moves past a destroyed component, so the later ones stay paired with the
      // template's.
      if (c.IsDestroyed()) continue;
      const eng::ClassInfo& info = InfoOf(c);
      // Components pair up by position and exact type. If the template has A, B and the copy A, B,
      // C, then A and B give overrides at most, while C is written whole as an extra.
      if (i < theirs.size() && typeid(*theirs[i]) == typeid(c)) {
        json changed = ChangedFields(c, theirs[i].get());
        if (!changed.empty()) overrides[info.name] = changed;
      } else {
        std::unique_ptr<eng::Component> fresh = info.create ? info.create() : nullptr;
        json cj = ChangedFields(c, fresh.get());
        cj["type"] = info.name;
        extra.push_back(cj);
      }
    }
    if (!overrides.empty()) j["overrides"] = overrides;
    if (!extra.empty()) j["components"] = extra;
    return j;
  }

  const eng::Scene& scene_;
  const SceneWriteOptions& options_;
  // An object missing here has no id of its own, which is what sends RefTo up to its ancestors.
  std::map<const eng::GameObject*, int64_t> ids_;
  std::set<int64_t> referenced_;
  std::set<int64_t> keep_;  // kept ids, written whether referred to or not
};

}  // namespace

void RoundFloats(json& j) {
  if (j.is_number_float()) {
    double v = std::round(j.get<double>() * 1e6) / 1e6;
    if (v == 0) v = 0;  // no negative zero
    // Whole values become integers, so 4.0 prints as 4. The 1e15 limit keeps the cast within int64
    // range and leaves infinity as it is; NaN fails the first test.
    if (v == std::floor(v) && std::fabs(v) < 1e15) j = static_cast<int64_t>(v);
    else j = v;
  } else if (j.is_array() || j.is_object()) {
    for (auto& e : j) RoundFloats(e);
  }
}

json WriteScene(const eng::Scene& scene, const SceneWriteOptions& options) { return Writer(scene, options).Run(); }

namespace {
// An object on one line, except that its children go one per line below it.
void PrintObject(std::ostringstream& out, const json& o, int indent) {
  std::string pad(static_cast<size_t>(indent), ' ');
  if (!o.is_object() || !o.contains("children")) {
    out << pad << o.dump();
    return;
  }
  out << pad << "{";
  bool first = true;
  for (auto it = o.begin(); it != o.end(); ++it) {
    // Dumping the key as JSON adds the quotes and any escapes it needs.
    out << (first ? "" : ", ") << json(it.key()).dump() << ": ";
    first = false;
    if (it.key() != "children") {
      out << it.value().dump();
      continue;
    }
    out << "[\n";
    for (size_t i = 0; i < it.value().size(); ++i) {
      PrintObject(out, it.value()[i], indent + 1);
      out << (i + 1 < it.value().size() ? ",\n" : "\n");
    }
    out << pad << "]";
  }
  out << "}";
}
}  // namespace

// Both "name" and "objects" must be present, since a const lookup does not add a missing key.
// Other top-level keys are not printed.
std::string SceneText(const json& scene) {
  std::ostringstream out;
  out << "{\"name\": " << scene["name"].dump() << ", \"objects\": [\n";
  const json& objects = scene["objects"];
  for (size_t i = 0; i < objects.size(); ++i) {
    PrintObject(out, objects[i], 1);
    out << (i + 1 < objects.size() ? ",\n" : "\n");
  }
  out << "]}\n";
  return out.str();
}

}  // namespace citybake
