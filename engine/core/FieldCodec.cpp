/*
 * Turns JSON values into field values and back, and reports bad data as a SceneDataError that
 * names file, object and field. Loading walks a record key by key through the class registry, and
 * each nested value extends the context's field path, which error messages are built from. Object
 * references cannot be settled during that walk, so they are queued as fixups and resolved through
 * the context's id table once the objects exist. Saving and copying go through the same registered
 * field lists, and references are written through a replaceable saver.
 */
#include "engine/core/FieldCodec.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace eng {

std::string LoadContext::Where() const {
  std::string w = file;
  if (!objectName.empty()) w += ": object '" + objectName + "'";
  if (!fieldPath.empty()) {
    std::string p;
    for (const std::string& s : fieldPath) {
      if (s.empty()) continue;
      // A part that starts with '[' joins without a dot, so "waves[2]" and "enemyCount" give
      // "waves[2].enemyCount".
      if (!p.empty() && s.front() != '[') p += ".";
      p += s;
    }
    if (!p.empty()) w += ", field '" + p + "'";
  }
  return w;
}

void LoadContext::Fail(const std::string& what) const { throw SceneDataError(Where() + ": " + what); }

GameObject* LoadContext::ResolveId(int64_t id, const std::string& where) const {
  auto it = ids.find(id);
  if (it == ids.end()) throw SceneDataError(where + ": no object with id " + std::to_string(id) + " in this file");
  return it->second;
}

// Walks the keys present in the JSON, so a field the data leaves out keeps the value it already
// had.
void RecordLoad(void* self, std::type_index type, const nlohmann::json& j, LoadContext& ctx) {
  const ClassInfo* info = ClassRegistry::Instance().Find(type);
  if (!info) ctx.Fail("this kind of value has no registered record class");
  if (!j.is_object()) ctx.Fail("expected an object of " + info->name + " fields, got " + eng::ShortDump(j));
  for (auto it = j.begin(); it != j.end(); ++it) {
    const FieldInfo* f = info->FindField(it.key());
    // Entered before the unknown-field check so that the error's path includes the offending key.
    LoadContext::FieldScope scope(ctx, it.key());
    if (!f) ctx.Fail(info->name + " has no field '" + it.key() + "'");
    f->load(self, it.value(), ctx);
  }
}

nlohmann::json RecordSave(const void* self, std::type_index type) {
  const ClassInfo* info = ClassRegistry::Instance().Find(type);
  nlohmann::json o = nlohmann::json::object();
  if (!info) return o;
  for (const FieldInfo* f : info->AllFields()) o[f->name] = f->save(self);
  return o;
}

void RecordCopy(void* dst, const void* src, std::type_index type, CopyContext& ctx) {
  const ClassInfo* info = ClassRegistry::Instance().Find(type);
  if (!info) return;
  for (const FieldInfo* f : info->AllFields()) f->copy(dst, src, ctx);
}

// Unsigned values are compared with `hi` alone, so `lo` must be 0 or less. In the signed branch a
// negative value skips the cast, which would turn -1 into 2^64 - 1 and fail the upper test.
bool IntegerFits(const nlohmann::json& j, long long lo, unsigned long long hi) {
  if (j.is_number_unsigned()) return j.get<unsigned long long>() <= hi;
  if (!j.is_number_integer()) return false;
  long long v = j.get<long long>();
  return v >= lo && (v < 0 || static_cast<unsigned long long>(v) <= hi);
}

bool IsObjectId(const nlohmann::json& j) {
  return j.is_number_integer() && IntegerFits(j, 0, static_cast<unsigned long long>(INT64_MAX));
}

double FiniteNumber(const nlohmann::json& j, LoadContext& ctx) {
  if (!j.is_number()) ctx.Fail("expected a number, got " + eng::ShortDump(j));
  double d = j.get<double>();
  // Checked as a double, before any narrowing: 1e39 is a finite double but lies beyond float
  // range.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
    ctx.Fail("the number " + eng::ShortDump(j) + " is too large to store");
  return d;
}

// With `alt` 0 the array must hold exactly `n` numbers. `out` needs room for the larger of `n` and
// `alt`, and elements before a bad one have already been written when this throws.
size_t LoadNumbers(const nlohmann::json& j, float* out, size_t n, size_t alt, LoadContext& ctx, const char* what) {
  if (!j.is_array() || (j.size() != n && (alt == 0 || j.size() != alt)))
    ctx.Fail(std::string("expected ") + what + ", got " + eng::ShortDump(j));
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) ctx.Fail(std::string("expected ") + what + " of numbers, got " + eng::ShortDump(j));
    out[i] = static_cast<float>(FiniteNumber(j[i], ctx));
  }
  return j.size();
}

void FieldCodec<Quat>::Load(Quat& v, const nlohmann::json& j, LoadContext& ctx) {
  if (j.is_object() && j.contains("euler") && j.size() == 1) {
    Vec3 e;
    LoadNumbers(j["euler"], &e.x, 3, 0, ctx, "{\"euler\": [x, y, z]}");
    v = Quat::Euler(e);
    return;
  }
  float q[4];
  LoadNumbers(j, q, 4, 0, ctx, "[x, y, z, w] or {\"euler\": [x, y, z]}");
  v = Quat{q[0], q[1], q[2], q[3]}.Normalized();
}

void FieldCodec<Color>::Load(Color& v, const nlohmann::json& j, LoadContext& ctx) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    auto hex = [&](size_t at) { return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f; };
    // Checked before `hex` runs, since std::stoi would throw its own exception on non-hex text.
    // "#ff8000" gives 1, 128/255 (about 0.5), 0 and alpha 1.
    bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
              s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (!ok) ctx.Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got " + eng::ShortDump(j));
    v = {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
    return;
  }
  float c[4] = {1, 1, 1, 1};
  LoadNumbers(j, c, 3, 4, ctx, "[r, g, b] or [r, g, b, a]");
  v = {c[0], c[1], c[2], c[3]};
}

// Null is assigned at once; a real reference waits in `fixups` because its target may come later
// in the file. Whatever `assign` writes to must stay at the same address until then.
void LoadObjectRef(const nlohmann::json& j, LoadContext& ctx, std::function<void(GameObject*)> assign) {
  if (j.is_null()) {
    assign(nullptr);
    return;
  }
  bool ok = j.is_object() && j.contains("ref") && IsObjectId(j["ref"]) &&
            (j.size() == 1 || (j.size() == 2 && j.contains("path") && j["path"].is_string()));
  if (!ok)
    ctx.Fail("expected a reference {\"ref\": id} or {\"ref\": id, \"path\": \"Child/Grandchild\"} or null, got " +
             eng::ShortDump(j));
  int64_t id = j["ref"].get<int64_t>();
  // A path reaches into the object's children, which is how data points inside a template copy.
  std::string path = j.contains("path") ? j["path"].get<std::string>() : std::string();
  // Taken now because the field path will have been unwound by the time the fixup runs.
  std::string where = ctx.Where();
  // The fixup reads `ids` through this pointer when it runs, so the context must outlive its
  // fixups and stay in place.
  LoadContext* c = &ctx;
  ctx.fixups.push_back([c, id, path, where, assign] {
    GameObject* o = c->ResolveId(id, where);
    if (!path.empty()) {
      Transform* t = o->transform().Find(path);
      if (!t)
        throw SceneDataError(where + ": object " + std::to_string(id) + " ('" + o->name + "') has no child at '" +
                             path + "'");
      o = &t->gameObject();
    }
    assign(o);
  });
}

namespace {
// One slot shared by the whole program; an empty function means references are saved as paths.
std::function<nlohmann::json(const GameObject*)>& RefSaver() {
  static std::function<nlohmann::json(const GameObject*)> saver;
  return saver;
}
}  // namespace

ScopedObjectRefSaver::ScopedObjectRefSaver(std::function<nlohmann::json(const GameObject*)> save)
    : previous_(std::move(RefSaver())) {
  RefSaver() = std::move(save);
}

// Puts back the saver that was active at construction, so nested scopes must end in reverse order.
ScopedObjectRefSaver::~ScopedObjectRefSaver() { RefSaver() = std::move(previous_); }

// A destroyed object is saved as null, like no object, and never reaches the saver.
nlohmann::json SaveObjectRef(const GameObject* o) {
  if (!o || o->IsDestroyed()) return nullptr;
  if (RefSaver()) return RefSaver()(o);
  return o->Path();
}

}  // namespace eng
