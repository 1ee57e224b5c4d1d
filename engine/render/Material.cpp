/*
 * Reads a renderer's inline material from scene JSON and writes it back. Load fills a new Material
 * key by key, while Save leaves out texture, tiling, offset and emission when they hold their
 * defaults.
 */
#include "engine/render/Material.h"

namespace eng {

void FieldCodec<MaterialRef>::Load(MaterialRef& v, const nlohmann::json& j, LoadContext& ctx) {
  if (j.is_null()) {
    v.reset();
    return;
  }
  if (!j.is_object())
    ctx.Fail("expected a material {\"color\", \"texture\", \"tiling\", \"offset\", \"lit\", \"glossiness\", \"emission\"}, got " +
             eng::ShortDump(j));
  // Filled apart and handed over at the end, so a material that `v` shared with other renderers is
  // not altered.
  auto m = std::make_shared<Material>();
  for (auto it = j.begin(); it != j.end(); ++it) {
    LoadContext::FieldScope f(ctx, it.key());
    if (it.key() == "color") FieldCodec<Color>::Load(m->color, it.value(), ctx);
    else if (it.key() == "tiling") FieldCodec<Vec2>::Load(m->tiling, it.value(), ctx);
    else if (it.key() == "lit") FieldCodec<bool>::Load(m->lit, it.value(), ctx);
    else if (it.key() == "glossiness") FieldCodec<float>::Load(m->glossiness, it.value(), ctx);
    else if (it.key() == "offset") FieldCodec<Vec2>::Load(m->offset, it.value(), ctx);
    else if (it.key() == "emission") {
      FieldCodec<float>::Load(m->emission, it.value(), ctx);
      // Written as a negated range so that NaN, which fails every comparison, is refused too.
      if (!(m->emission >= 0 && m->emission <= 1)) ctx.Fail("emission must lie in [0, 1]");
    }
    else if (it.key() == "texture") {
      FieldCodec<std::string>::Load(m->mainTextureName, it.value(), ctx);
      // An exception from the texture lookup is passed to the context while the field scope is
      // open, tying the message to this key.
      try {
        m->mainTexture = Texture2D::Named(m->mainTextureName);
      } catch (const std::exception& e) { ctx.Fail(e.what()); }
    } else {
      ctx.Fail("a material has no setting '" + it.key() + "' (color, texture, tiling, offset, lit, glossiness, emission)");
    }
  }
  v = m;
}

nlohmann::json FieldCodec<MaterialRef>::Save(const MaterialRef& v) {
  // A null reference is saved as JSON null, which Load turns back into an empty one.
  if (!v) return nullptr;
  nlohmann::json j = {{"color", FieldCodec<Color>::Save(v->color)}, {"lit", v->lit}};
  if (!v->mainTextureName.empty()) j["texture"] = v->mainTextureName;
  if (!(v->tiling == Vec2{1, 1})) j["tiling"] = FieldCodec<Vec2>::Save(v->tiling);
  if (!(v->offset == Vec2{0, 0})) j["offset"] = FieldCodec<Vec2>::Save(v->offset);
  if (v->emission != 0) j["emission"] = v->emission;
  return j;
}

}  // namespace eng
