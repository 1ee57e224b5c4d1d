// Where the hero looks from and to: the orbit camera, else the main camera, else the hero himself.
#include "packages/character/HeroView.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "packages/character/OrbitCamera.h"

namespace character {
using namespace eng;

HeroView HeroViewOf(GameObject& hero) {
  HeroView v;
  if (OrbitCamera* cam = hero.GetComponentInChildren<OrbitCamera>()) {
    v.origin = cam->aimOrigin();
    v.direction = cam->aimDirection();
  } else if (Camera* main = Camera::main()) {
    v.origin = main->transform().position();
    v.direction = main->transform().forward();
  } else {
    v.origin = hero.transform().position() + Vec3{0, 1.6f, 0};
    v.direction = hero.transform().forward();
  }
  Vec3 flat{v.direction.x, 0, v.direction.z};
  // Looking straight up or down leaves almost no horizontal part to normalise, so world +Z stands
  // in. A direction of (0.6, -0.8, 0) flattens to length 0.6 and becomes (1, 0, 0).
  v.flatForward = flat.Length() > 1e-4f ? flat.Normalized() : Vec3{0, 0, 1};
  return v;
}

void SetBodyDrawn(GameObject& character, bool drawn) {
  // Switches the renderers rather than their objects, so other components on those objects are not
  // switched off with the drawing.
  for (SkinnedMeshRenderer* r : character.GetComponentsInChildren<SkinnedMeshRenderer>(true)) r->SetEnabled(drawn);
}

}  // namespace character
