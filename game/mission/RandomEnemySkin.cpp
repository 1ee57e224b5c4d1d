/*
 * Picks one entry of `skins` at Start and sets it as the main texture of the renderer's material.
 */
#include "game/mission/RandomEnemySkin.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture.h"

namespace game {

void RandomEnemySkin::Start() {
  auto* renderer = gameObject().GetComponent<eng::SkinnedMeshRenderer>();
  if (!renderer) throw eng::MissingReferenceError("the enemy has no SkinnedMeshRenderer to dress");
  // The upper bound is exclusive: three skins give 0, 1 or 2. With an empty list at() throws, so
  // at least one name is needed.
  int i = eng::Random::Range(0, static_cast<int>(skins.size()));
  renderer->material().SetMainTexture(eng::Texture2D::Named(skins.at(static_cast<size_t>(i))));
}

ENG_REGISTER_COMPONENT(RandomEnemySkin, "RandomEnemySkin") { c.Field("skins", &RandomEnemySkin::skins); }

}  // namespace game
