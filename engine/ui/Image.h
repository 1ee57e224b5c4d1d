#pragma once
// A coloured rectangle of the interface: plain, with rounded corners, a texture, or what a
// camera drew into a render texture.
#include <memory>
#include <string>

#include "engine/ui/Graphic.h"

namespace eng {

class Texture2D;
class RenderTexture;

class Image : public Graphic {
 public:
  std::string sprite;       // "" plain, "builtin:rounded" rounded corners, or a texture name
  float cornerRadius = 14;  // canvas units, for the rounded sprite
  // Set in code: shows what a camera drew into this texture (a map, a mirror) instead of the sprite.
  RenderTexture* renderTexture = nullptr;
  Texture2D* texture();

 private:
  std::string loaded_;
  std::shared_ptr<Texture2D> tex_;
};

}  // namespace eng
