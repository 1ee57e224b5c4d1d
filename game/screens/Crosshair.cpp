/*
 * Redraws the aiming cross and the hit marks on the shape layer at each OnGUI. Two flows meet
 * there: Aim() works out from the hero's weapon where a shot would land and fills `position_`,
 * `onEnemy_` and `locked_`, while the damage event registered in Start only stores times, which
 * DrawMarks compares with the clock. Aim must run before either draw method, because both place
 * their shapes at `position_`. The marks are drawn even when Aim fails, so a hit without a gun in
 * hand still shows.
 */
#include "game/screens/Crosshair.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "game/screens/HudPoint.h"
#include "packages/character/CharacterLocomotion.h"
#include "packages/character/EventHandler.h"
#include "packages/character/Health.h"
#include "packages/character/Inventory.h"
#include "packages/character/ItemHandler.h"
#include "packages/character/ItemType.h"
#include "packages/character/Weapon.h"

namespace game {
using namespace eng;

ENG_REGISTER_COMPONENT(Crosshair, "Crosshair") {
  c.Field("hero", &Crosshair::hero);
  c.Field("size", &Crosshair::size);
  c.Field("color", &Crosshair::color);
  c.Field("onEnemyColor", &Crosshair::onEnemyColor);
  c.Field("lockColor", &Crosshair::lockColor);
  c.Field("hitColor", &Crosshair::hitColor);
  c.Field("killColor", &Crosshair::killColor);
  c.Field("hitMarkTime", &Crosshair::hitMarkTime);
  c.Field("killMarkTime", &Crosshair::killMarkTime);
  c.ReadOnly("shown", [](const Crosshair& x) { return Json(x.shown()); });
  c.ReadOnly("onEnemy", [](const Crosshair& x) { return Json(x.onEnemy()); });
  c.ReadOnly("hitMarked", [](const Crosshair& x) { return Json(x.hitMarked()); });
  c.ReadOnly("killMarked", [](const Crosshair& x) { return Json(x.killMarked()); });
}

// Reuses the object's shape layer or adds one, then subscribes to the hero's dealt damage. The
// hero is looked up once here, so a hero assigned later would be aimed for but would never flash a
// mark.
void Crosshair::Start() {
  shapes_ = gameObject().GetComponent<Shapes>();
  if (!shapes_) shapes_ = gameObject().AddComponent<Shapes>();
  if (GameObject* h = hero.Get())
    character::EventHandler::RegisterEvent(*h, character::events::DealtDamage, this, [this](character::DamageDealt d) {
      // A kill stamps both times. DrawMarks gives the kill precedence, so the two marks never
      // overlap.
      hitAt_ = Time::time();
      if (d.killed) killAt_ = Time::time();
    });
}

// The stored times start at -1e9, so no mark shows at the start of play, when the clock itself is
// still below `hitMarkTime`.
bool Crosshair::hitMarked() const { return Time::time() - hitAt_ < hitMarkTime; }
bool Crosshair::killMarked() const { return Time::time() - killAt_ < killMarkTime; }

// On false, the outputs keep whatever an earlier call left in them, and OnGUI then resets
// `onEnemy_` and `position_`. `locked_` can stay stale because only DrawCross reads it, and that
// runs only after a true result.
bool Crosshair::Aim() {
  GameObject* h = hero.Get();
  Camera* cam = Camera::main();
  const Canvas* canvas = gameObject().GetComponentInParent<Canvas>();
  if (!h || !cam || !canvas) return false;
  auto* handler = h->GetComponent<character::ItemHandler>();
  auto* inventory = h->GetComponent<character::Inventory>();
  auto* health = h->GetComponent<character::Health>();
  // A hero without a Health component counts as alive; only one that has it and is dead hides the
  // cross.
  if (!handler || !handler->isActiveAndEnabled() || !inventory || (health && !health->IsAlive())) return false;
  const character::ItemType* type = inventory->EquippedType();
  character::Weapon* weapon = handler->EquippedWeapon();
  if (!type || !weapon || !type->IsWeapon() || type->action == character::WeaponAction::Melee) return false;

  character::ShotAim aim = handler->AimOf(*weapon);
  RaycastHit hit;
  float range = weapon->Range();
  // With nothing in the way the shot is taken to end at full range, so the cross still has a point
  // to sit on.
  Vec3 lands = aim.muzzle + aim.direction * range;
  onEnemy_ = false;
  if (Physics::RaycastPast(h, aim.muzzle, aim.direction, hit, range)) {
    lands = hit.point;
    // The collider may belong to a child object, so Health is searched for up the hierarchy, and
    // the tag is read from the object that carries it.
    auto* target = hit.collider->gameObject().GetComponentInParent<character::Health>();
    onEnemy_ = target && target->IsAlive() && target->gameObject().CompareTag("Enemy");
  }
  std::optional<Vec2> p = HudPointOf(*cam, *canvas, lands);
  // A landing point with no place on the HUD falls back to the screen centre.
  position_ = p ? *p : Vec2{0, 0};
  auto* loco = h->GetComponent<character::CharacterLocomotion>();
  locked_ = loco && loco->alwaysAim;
  return true;
}

void Crosshair::DrawCross(Shapes& s) {
  Color c = onEnemy_ ? onEnemyColor : color;
  Color shade{0, 0, 0, 0.45f * c.a};
  // At size 26 each tick runs from 5.2 to 13 units from the centre, which leaves the middle open
  // for the dot.
  float gap = size * 0.2f, end = size * 0.5f, w = 3;
  Vec2 o = position_;
  const Vec2 dirs[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (int pass = 0; pass < 2; ++pass)  // a dark edge first, so it reads on bright walls
    for (Vec2 d : dirs)
      s.Segment({o.x + d.x * gap, o.y + d.y * gap}, {o.x + d.x * end, o.y + d.y * end}, pass ? w : w + 2,
                pass ? c : shade);
  s.Disc(o, 2.0f, c, 8);
  // The step of two leaves every other sixteenth of the circle empty: eight dashes of 22.5 degrees
  // each, at radius 20.3 for size 26, outside the ticks.
  if (locked_)
    for (int i = 0; i < 16; i += 2) {  // a dashed ring
      float a0 = 2 * kPi * i / 16, a1 = 2 * kPi * (i + 1) / 16, r = size * 0.78f;
      s.Segment({o.x + std::cos(a0) * r, o.y + std::sin(a0) * r}, {o.x + std::cos(a1) * r, o.y + std::sin(a1) * r},
                2.5f, lockColor);
    }
}

void Crosshair::DrawMarks(Shapes& s) {
  bool kill = killMarked();
  if (!kill && !hitMarked()) return;
  // At size 26 a hit mark reaches from 10.4 to 19.5 units and a kill mark from 11.7 to 27.3.
  float from = size * (kill ? 0.45f : 0.4f), to = size * (kill ? 1.05f : 0.75f), w = kill ? 5.0f : 3.0f;
  Color c = kill ? killColor : hitColor;
  Vec2 o = position_;
  for (Vec2 d : {Vec2{1, 1}, Vec2{-1, 1}, Vec2{1, -1}, Vec2{-1, -1}}) {
    // 0.7071 is 1/√2: it brings the diagonal to unit length, so `from` and `to` are true distances
    // from the centre.
    Vec2 u{d.x * 0.7071f, d.y * 0.7071f};
    s.Segment({o.x + u.x * from, o.y + u.y * from}, {o.x + u.x * to, o.y + u.y * to}, w, c);
  }
}

void Crosshair::OnGUI() {
  if (!shapes_) return;
  Shapes& s = shapes_.Follow();
  s.Clear();
  shown_ = Aim();
  if (!shown_) {
    onEnemy_ = false;
    position_ = {0, 0};  // hits with the fists are marked round the screen centre
  } else {
    DrawCross(s);
  }
  DrawMarks(s);
}

}  // namespace game
