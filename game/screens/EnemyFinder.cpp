/*
 * Searches the scene for the nearest living enemy and, if none is in view, draws an arrow towards
 * it. OnGUI does all of this afresh on each call: it clears the layer and the flags, scans the
 * tagged objects once for both questions, draws, then places the distance text from the same
 * heading and position. `found_` only says that an enemy lives, while `shown_` also needs all of
 * them out of view.
 */
#include "game/screens/EnemyFinder.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/screens/HudPoint.h"
#include "packages/character/Health.h"

namespace game {
using namespace eng;

ENG_REGISTER_COMPONENT(EnemyFinder, "EnemyFinder") {
  c.Field("hero", &EnemyFinder::hero);
  c.Field("distanceText", &EnemyFinder::distanceText);
  c.Field("color", &EnemyFinder::color);
  c.Field("ring", &EnemyFinder::ring);
  c.Field("arrowSize", &EnemyFinder::arrowSize);
  c.ReadOnly("shown", [](const EnemyFinder& f) { return Json(f.shown()); });
  c.ReadOnly("found", [](const EnemyFinder& f) { return Json(f.found()); });
  c.ReadOnly("heading", [](const EnemyFinder& f) { return Json(f.heading() * kRad2Deg); });
  c.ReadOnly("distance", [](const EnemyFinder& f) { return Json(f.distance()); });
}

void EnemyFinder::Start() {
  shapes_ = gameObject().GetComponent<Shapes>();
  if (!shapes_) shapes_ = gameObject().AddComponent<Shapes>();
}

void EnemyFinder::OnGUI() {
  if (!shapes_) return;
  shapes_->Clear();
  shown_ = found_ = false;
  GameObject* h = hero.Get();
  Camera* cam = Camera::main();
  if (h && cam && gameObject().scene()) {
    Vec3 from = h->transform().position();
    GameObject* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    bool anyInView = false;
    for (GameObject* e : gameObject().scene()->FindGameObjectsWithTag("Enemy")) {
      auto* health = e->GetComponent<character::Health>();
      // Tagged objects without a Health component of their own, such as body parts, are skipped
      // along with the dead.
      if (!health || !health->IsAlive()) continue;
      Vec3 p = e->transform().position();
      // Tests a point one unit above the enemy's origin. The scan goes on after a hit, since the
      // nearest enemy is still wanted for `distance_` and `heading_`.
      if (InCameraView(*cam, p + Vec3{0, 1, 0})) anyInView = true;
      float d = Distance(p, from);
      if (d < best) best = d, nearest = e;
    }
    found_ = nearest != nullptr;
    if (nearest) {
      distance_ = best;
      // Distance is measured from the hero but heading from the camera, since the arrow has to
      // match what the player sees.
      heading_ = HeadingFromCamera(*cam, cam->transform().position(), nearest->transform().position());
    }
    if (nearest && !anyInView) {
      shown_ = true;
      // With the default ring, straight ahead gives (0, 200) and 90 degrees to the right gives
      // (300, 0).
      position_ = {std::sin(heading_) * ring.x, std::cos(heading_) * ring.y};
      // The larger dark arrow goes down first, so that it shows as an edge round the coloured one.
      shapes_->Arrow(position_, heading_, arrowSize * 1.25f, arrowSize * 1.4f, Color(0, 0, 0, 0.5f));
      shapes_->Arrow(position_, heading_, arrowSize, arrowSize, color);
    }
  }
  if (Text* t = distanceText.Get()) {
    // Rounds to whole metres, so 84.6 reads "85 m". An empty string hides the text when the arrow
    // is down.
    t->text = shown_ ? std::to_string(static_cast<int>(std::lround(distance_))) + " m" : "";
    if (auto* rt = t->gameObject().GetComponent<RectTransform>()) {
      // Just inside the arrow, towards the screen centre.
      float back = arrowSize * 1.3f;
      // At arrow size 34 the text sits 44.2 units further in: for an arrow at (300, 0), at (255.8,
      // 0).
      rt->anchoredPosition = {position_.x - std::sin(heading_) * back, position_.y - std::cos(heading_) * back};
    }
  }
}

}  // namespace game
