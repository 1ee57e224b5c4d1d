#pragma once
// How a surface looks: colour, main texture with tiling, lit or unlit, shininess. Scene data
// writes a material inline on a renderer:
//   "material": {"color": "#c84a3c", "texture": "builtin:checker", "tiling": [4, 4], "lit": true}
// The texture coordinates are uv * tiling + offset (the offset picks a region of an atlas).
// Copies of a template share their material; a renderer's material() makes its own instance.
#include <memory>
#include <string>

#include "engine/core/FieldCodec.h"
#include "engine/render/Texture.h"

namespace eng {

class Material {
 public:
  Color color = Color::White();
  std::shared_ptr<Texture2D> mainTexture;  // none: plain colour
  std::string mainTextureName;             // as named in scene data ("" when set in code)
  Vec2 tiling{1, 1};
  bool lit = true;
  float glossiness = 0.2f;  // [0, 1] strength of the sun's highlight
  Vec2 offset{0, 0};        // added to the tiled texture coordinates
  // [0, 1]: how much of its own colour it gives off while the scene's lights are on
  // (RenderSettings::lightsOn): lamp heads, headlights. Nothing by day.
  float emission = 0;

  std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }
  void SetMainTexture(std::shared_ptr<Texture2D> t) {
    mainTexture = std::move(t);
    mainTextureName.clear();
  }
};

using MaterialRef = std::shared_ptr<Material>;

template <>
struct FieldCodec<MaterialRef> {
  static void Load(MaterialRef& v, const nlohmann::json& j, LoadContext& ctx);
  static nlohmann::json Save(const MaterialRef& v);
  static void Copy(MaterialRef& d, const MaterialRef& s, CopyContext&) { d = s; }
};

}  // namespace eng
