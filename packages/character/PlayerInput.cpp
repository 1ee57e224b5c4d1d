/*
 * Builds one PlayerCommands per Update and hands it out through commands() and CommandsOf.
 * Keyboard and mouse are read first, then the touch controls are merged in: the longer move wins,
 * looks add up, and buttons count as pressed if either source says so.
 */
#include "packages/character/PlayerInput.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "packages/character/TouchButton.h"
#include "packages/character/TouchLookArea.h"
#include "packages/character/TouchStick.h"

namespace character {
using namespace eng;

namespace {
bool AnyKey(std::initializer_list<Key> keys) {
  for (Key k : keys)
    if (Input::GetKey(k)) return true;
  return false;
}
bool AnyKeyDown(std::initializer_list<Key> keys) {
  for (Key k : keys)
    if (Input::GetKeyDown(k)) return true;
  return false;
}
}  // namespace

// Returns a reference, so the switched-off case needs a static empty object that outlives the
// call.
const PlayerCommands& PlayerInput::commands() const {
  static const PlayerCommands none;
  return isActiveAndEnabled() ? commands_ : none;
}

const PlayerCommands& PlayerInput::CommandsOf(const GameObject& g) {
  static const PlayerCommands none;
  PlayerInput* in = g.GetComponent<PlayerInput>();
  return in ? in->commands() : none;
}

void PlayerInput::Update() {
  // Starts blank each frame, so a press flag such as jump lasts for a single Update.
  PlayerCommands c;
  Vec2 keys;
  if (AnyKey({Key::W, Key::Up})) keys.y += 1;
  if (AnyKey({Key::S, Key::Down})) keys.y -= 1;
  if (AnyKey({Key::D, Key::Right})) keys.x += 1;
  if (AnyKey({Key::A, Key::Left})) keys.x -= 1;
  c.run = AnyKey({Key::LeftShift, Key::RightShift});
  // Dividing by the length keeps diagonals no faster than straight moves: W and D give (1, 1),
  // which walks as about (0.42, 0.42), length 0.6. The test avoids dividing by zero when no key is
  // held or opposite keys cancel out.
  if (keys.Length() > 0) keys = keys / keys.Length() * (c.run ? 1.0f : walkInputScale);
  c.move = keys;
  c.jump = AnyKeyDown({Key::J});  // Space is the screenshot key of every level
  c.fireHeld = AnyKey({Key::Mouse0, Key::K});
  c.firePressed = AnyKeyDown({Key::Mouse0, Key::K});
  c.previousWeapon = Input::GetKeyDown(Key::Q);
  c.nextWeapon = Input::GetKeyDown(Key::Tab);  // E is the developer key that damages cars
  c.reload = Input::GetKeyDown(Key::T);
  if (Input::GetKey(Key::Mouse1)) {
    Vec2 d = Input::mouseDelta();
    c.look += Vec2{d.x, d.y} * mouseSensitivity;
  }

  // A stick replaces the move only when pushed further than what is there, so a resting stick does
  // not cancel the keys.
  for (TouchStick* s : TouchStick::All()) {
    if (!s->isActiveAndEnabled() || s->action != "move") continue;
    Vec2 v = s->value();
    if (v.Length() > c.move.Length()) c.move = v;
  }
  for (TouchLookArea* a : TouchLookArea::All())
    if (a->isActiveAndEnabled()) c.look += a->delta();
  // Merged with "or", so several buttons may share an action and an idle one does not clear a key
  // press.
  for (TouchButton* b : TouchButton::All()) {
    if (!b->isActiveAndEnabled()) continue;
    const std::string& a = b->action;
    if (a == "fire") {
      c.fireHeld = c.fireHeld || b->held();
      c.firePressed = c.firePressed || b->pressedThisFrame();
    } else if (a == "jump") {
      c.jump = c.jump || b->pressedThisFrame();
    } else if (a == "run") {
      c.run = c.run || b->held();
    } else if (a == "next") {
      c.nextWeapon = c.nextWeapon || b->pressedThisFrame();
    } else if (a == "previous") {
      c.previousWeapon = c.previousWeapon || b->pressedThisFrame();
    } else if (a == "reload") {
      c.reload = c.reload || b->pressedThisFrame();
    }
  }
  // A touch stick pushed to the rim runs, like Shift on the keyboard.
  if (c.move.Length() > 0.92f) c.run = true;
  // Done after all look sources are summed, so touch drags are inverted as well as the mouse.
  if (invertLook) c.look.y = -c.look.y;
  commands_ = c;
  frame_ = Time::frameCount();
}

ENG_REGISTER_COMPONENT(PlayerInput, "PlayerInput") {
  c.Field("mouseSensitivity", &PlayerInput::mouseSensitivity);
  c.Field("invertLook", &PlayerInput::invertLook);
  c.Field("walkInputScale", &PlayerInput::walkInputScale);
  // Goes through commands(), so it shows 0, 0 while the reader is off.
  c.ReadOnly("move", [](const PlayerInput& p) { return Json::array({p.commands().move.x, p.commands().move.y}); });
}

}  // namespace character
