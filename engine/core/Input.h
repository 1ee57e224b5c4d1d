#pragma once
// Keyboard, pointer and touch state for the frame. The window, the scenario runner and the
// bot all feed the same queue; events queued between frames take effect at the next frame.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

enum class Key {
  None,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Num0,
  Num1,
  Num2,
  Num3,
  Num4,
  Num5,
  Num6,
  Num7,
  Num8,
  Num9,
  Space,
  Return,
  Escape,
  Tab,
  Backspace,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  RightAlt,
  Up,
  Down,
  Left,
  Right,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Mouse0,
  Mouse1,
  Mouse2,  // mouse buttons, so they can be read like keys
  Count
};

// "Space", "R", "LeftShift", "Mouse0", ... (case-insensitive); Key::None when unknown.
Key KeyFromName(std::string_view name);
std::string KeyName(Key key);

enum class PointerPhase { Down, Move, Up };

// A mouse pointer (id 0) or one finger of a touch (ids from 1); positions in window pixels,
// origin at the top-left corner.
struct PointerEvent {
  int id = 0;
  PointerPhase phase = PointerPhase::Down;
  Vec2 position;
};

class Input {
 public:
  static bool GetKey(Key k);
  static bool GetKeyDown(Key k);  // went down this frame
  static bool GetKeyUp(Key k);    // went up this frame
  // Pointer events of this frame, in the order they arrived (the UI routes them).
  static const std::vector<PointerEvent>& PointerEvents();
  // Position of a pointer that is down (or the mouse's last position for id 0).
  static std::optional<Vec2> PointerPosition(int id);
  static Vec2 mousePosition();
  static Vec2 mouseDelta();  // pixels moved this frame
  // Pointer events that the UI took this frame are marked so that game look controls skip them.
  static void MarkPointerConsumed(int id);
  static bool IsPointerConsumed(int id);
  // The window was hidden since the last frame (a phone locked, another tab or app came in front):
  // the game pauses, as the player cannot see it.
  static bool WindowHidden();

  // Feeding (window, scenario runner, bot) ---------------------------------------
  static void QueueKey(Key k, bool down);
  static void QueuePointer(const PointerEvent& e);
  static void QueueMouseMotion(Vec2 position);
  static void QueueWindowHidden();
  // Applies the queued events; called by the engine at the start of each frame.
  static void BeginFrame();
  static void Reset();
};

}  // namespace eng
