/*
 * Registers the image's fields and looks up its sprite's texture on demand.
 */
#include "engine/ui/Image.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/render/Texture.h"

namespace eng {

ENG_REGISTER_COMPONENT(Image, "Image") {
  c.Base<Graphic>();
  c.Field("sprite", &Image::sprite);
  c.Field("cornerRadius", &Image::cornerRadius);
}

Texture2D* Image::texture() {
  if (sprite.empty() || sprite == "builtin:rounded") return nullptr;
  // The name is stored before loading, so a failing sprite is logged once and gives null until the
  // name changes.
  if (loaded_ != sprite) {
    loaded_ = sprite;
    try {
      tex_ = Texture2D::Named(sprite);
    } catch (const std::exception& e) {
      tex_.reset();
      Log::Error(gameObject().Path() + ": Image sprite: " + e.what());
    }
  }
  return tex_.get();
}

}  // namespace eng
