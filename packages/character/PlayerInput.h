#pragma once
// The hero's player input reader: turns keyboard, mouse and on-screen touch controls into
// this frame's commands. Everything comes through eng::Input. Switched off, it reads as no
// input at all (nothing moves, turns or fires), which is how the game freezes the hero.
//
// Keyboard and mouse:
//   W A S D or the arrow keys   move (camera relative)
//   Left Shift                  run
//   Space or J                  jump (Space is also a developer screenshot key, so J is the
//                               jump key that never clashes)
//   right mouse button held     look (mouse movement turns the camera)
//   left mouse button or K      fire
//   Q / E                       previous / next weapon
//   T                           reload (R is the game's restart key)
// Touch: a TouchStick with action "move", TouchLookArea drags, TouchButtons "fire", "jump",
// "run", "next", "previous", "reload".
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace character {

struct PlayerCommands {
  eng::Vec2 move;  // x right, y forward; length at most 1
  eng::Vec2 look;  // degrees this frame: x yaw (right positive), y pitch (down positive)
  bool run = false;
  bool jump = false;         // pressed this frame
  bool fireHeld = false;     // held this frame
  bool firePressed = false;  // went down this frame
  bool nextWeapon = false;
  bool previousWeapon = false;
  bool reload = false;
};

class PlayerInput : public eng::Component {
 public:
  float mouseSensitivity = 0.2f;  // degrees per pixel of mouse movement while looking
  bool invertLook = false;
  float walkInputScale = 0.6f;  // keyboard walking is this share of a full push; Shift runs

  void Update() override;
  void OnDisable() override { commands_ = {}; }

  // This frame's commands; all empty while the reader is switched off.
  const PlayerCommands& commands() const;
  // The commands of the PlayerInput on `g`; all empty when it has none.
  static const PlayerCommands& CommandsOf(const eng::GameObject& g);

 private:
  PlayerCommands commands_;
  long long frame_ = -1;
};

}  // namespace character
