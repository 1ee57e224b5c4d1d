/*
 * Reads and writes a collider's material as JSON, either null for none or an object with its two
 * values. Loading fills a new material and hands it over last.
 */
#include "engine/physics/PhysicsMaterial.h"

namespace eng {

void FieldCodec<std::shared_ptr<PhysicsMaterial>>::Load(std::shared_ptr<PhysicsMaterial>& v, const nlohmann::json& j,
                                                        LoadContext& ctx) {
  if (j.is_null()) {
    v.reset();
    return;
  }
  if (!j.is_object())
    ctx.Fail("expected a physics material {\"dynamicFriction\": 0.6, \"bounciness\": 0} or null, got " +
             eng::ShortDump(j));
  // Fields absent from the JSON keep the material's defaults, and colliders sharing the old
  // material are not touched.
  auto m = std::make_shared<PhysicsMaterial>();
  for (auto it = j.begin(); it != j.end(); ++it) {
    LoadContext::FieldScope f(ctx, it.key());
    if (it.key() == "dynamicFriction") FieldCodec<float>::Load(m->dynamicFriction, it.value(), ctx);
    else if (it.key() == "bounciness") FieldCodec<float>::Load(m->bounciness, it.value(), ctx);
    else ctx.Fail("unknown physics material field (known: dynamicFriction, bounciness)");
  }
  v = std::move(m);
}

nlohmann::json FieldCodec<std::shared_ptr<PhysicsMaterial>>::Save(const std::shared_ptr<PhysicsMaterial>& v) {
  // No material is saved as null, which Load turns back into an empty pointer.
  if (!v) return nullptr;
  return {{"dynamicFriction", v->dynamicFriction}, {"bounciness", v->bounciness}};
}

}  // namespace eng
