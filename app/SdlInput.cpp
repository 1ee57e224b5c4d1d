/*
 * Sorts one SDL event by type and queues it on eng::Input as a key, mouse motion or a pointer
 * phase, keeping no state between calls. Two lookups first translate SDL key codes and mouse
 * buttons, giving Key::None where there is no counterpart. The left button goes out twice, as a
 * key and as pointer 0, while a finger goes out as a pointer alone. Mouse events that SDL derives
 * from touches are dropped, so a touch is not counted twice.
 */
#include "app/SdlInput.h"

#include "engine/core/Input.h"

namespace app {
namespace {

eng::Key MapKey(SDL_Keycode k) {
  using eng::Key;
  // SDL's letter codes run without gaps, so the offset carries over: SDLK_c is 2 past SDLK_a and
  // gives Key::A + 2. The three range tests need eng::Key to keep its letters, digits and F1 to
  // F12 consecutive and in this order.
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_RETURN:
      return Key::Return;
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_LSHIFT:
      return Key::LeftShift;
    case SDLK_RSHIFT:
      return Key::RightShift;
    case SDLK_LCTRL:
      return Key::LeftControl;
    case SDLK_RCTRL:
      return Key::RightControl;
    case SDLK_LALT:
      return Key::LeftAlt;
    case SDLK_RALT:
      return Key::RightAlt;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    default:
      return Key::None;
  }
}

eng::Key MouseKey(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return eng::Key::Mouse0;
    case SDL_BUTTON_RIGHT:
      return eng::Key::Mouse1;
    case SDL_BUTTON_MIDDLE:
      return eng::Key::Mouse2;
    default:
      return eng::Key::None;
  }
}

}  // namespace

void FeedSdlEvent(const SDL_Event& e, int windowW, int windowH) {
  using eng::Input;
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // A held key arrives as further SDL_KEYDOWN events marked as repeats; skipping them leaves
      // one press per hold.
      if (!e.key.repeat) Input::QueueKey(MapKey(e.key.keysym.sym), e.type == SDL_KEYDOWN);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      Input::QueueMouseMotion({float(e.motion.x), float(e.motion.y)});
      // Dragged with the left button, the mouse moves its press as a finger would (the stick).
      if (e.motion.state & SDL_BUTTON_LMASK)
        Input::QueuePointer({0, eng::PointerPhase::Move, {float(e.motion.x), float(e.motion.y)}});
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;  // touches arrive as finger events
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      Input::QueueKey(MouseKey(e.button.button), down);
      if (e.button.button == SDL_BUTTON_LEFT)
        Input::QueuePointer(
            {0, down ? eng::PointerPhase::Down : eng::PointerPhase::Up, {float(e.button.x), float(e.button.y)}});
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      eng::PointerPhase phase = e.type == SDL_FINGERDOWN ? eng::PointerPhase::Down
                                : e.type == SDL_FINGERUP ? eng::PointerPhase::Up
                                                         : eng::PointerPhase::Move;
      // The added 1 keeps fingers off 0, the mouse's pointer: non-negative SDL ids land in 1 to
      // 1000, so finger 0 gives 1 and 1003 gives 4.
      int id = 1 + static_cast<int>(e.tfinger.fingerId % 1000);
      Input::QueuePointer({id, phase, {e.tfinger.x * windowW, e.tfinger.y * windowH}});
      break;
    }
    default:
      break;
  }
}

}  // namespace app
