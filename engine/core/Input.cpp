/*
 * Turns queued key, pointer and motion events into state that holds still for a frame. The Queue
 * calls append to one queue in a shared static InputState, and BeginFrame applies it to the held
 * keys, the down and up edges, the event list and the pointer positions that the getters read. An
 * event queued after BeginFrame is therefore seen in the next frame at the earliest. Nothing here
 * locks, so feeding and reading belong on one thread.
 */
#include "engine/core/Input.h"

#include <array>
#include <cctype>
#include <map>
#include <set>

namespace eng {
namespace {

// Indexed by the value of Key, so the order must match the enum. The assert below catches a
// missing name but not two swapped ones.
const char* const kKeyNames[] = {"None",        "A",
                                 "B",           "C",
                                 "D",           "E",
                                 "F",           "G",
                                 "H",           "I",
                                 "J",           "K",
                                 "L",           "M",
                                 "N",           "O",
                                 "P",           "Q",
                                 "R",           "S",
                                 "T",           "U",
                                 "V",           "W",
                                 "X",           "Y",
                                 "Z",           "0",
                                 "1",           "2",
                                 "3",           "4",
                                 "5",           "6",
                                 "7",           "8",
                                 "9",           "Space",
                                 "Return",      "Escape",
                                 "Tab",         "Backspace",
                                 "LeftShift",   "RightShift",
                                 "LeftControl", "RightControl",
                                 "LeftAlt",     "RightAlt",
                                 "Up",          "Down",
                                 "Left",        "Right",
                                 "F1",          "F2",
                                 "F3",          "F4",
                                 "F5",          "F6",
                                 "F7",          "F8",
                                 "F9",          "F10",
                                 "F11",         "F12",
                                 "Mouse0",      "Mouse1",
                                 "Mouse2"};
static_assert(std::size(kKeyNames) == static_cast<size_t>(Key::Count));

struct QueuedEvent {
  enum Kind { KeyEvent, Pointer, Motion } kind;
  Key key = Key::None;
  bool down = false;
  PointerEvent pointer;
};

struct InputState {
  // held carries over from frame to frame; the other two are edges that BeginFrame clears.
  std::array<bool, static_cast<size_t>(Key::Count)> held{}, wentDown{}, wentUp{};
  std::vector<QueuedEvent> queue;
  std::vector<PointerEvent> events;
  // Last position of each pressed pointer, by id; an id is present from its first Down or Move
  // until its Up.
  std::map<int, Vec2> pointersDown;
  std::set<int> consumed;
  Vec2 mouse, mousePrev;
};
InputState& S() {
  static InputState s;
  return s;
}
size_t Idx(Key k) { return static_cast<size_t>(k); }

}  // namespace

Key KeyFromName(std::string_view name) {
  auto lower = [](std::string_view s) {
    std::string o(s);
    for (char& c : o) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return o;
  };
  std::string n = lower(name);
  // Starts after None, which the final return covers.
  for (size_t i = 1; i < std::size(kKeyNames); ++i)
    if (lower(kKeyNames[i]) == n) return static_cast<Key>(i);
  // Common short names that the table spells differently, compared after lowercasing, so "ENTER"
  // works too.
  if (n == "enter") return Key::Return;
  if (n == "esc") return Key::Escape;
  return Key::None;
}

std::string KeyName(Key key) {
  size_t i = Idx(key);
  return i < std::size(kKeyNames) ? kKeyNames[i] : "None";
}

bool Input::GetKey(Key k) { return S().held[Idx(k)]; }
bool Input::GetKeyDown(Key k) { return S().wentDown[Idx(k)]; }
bool Input::GetKeyUp(Key k) { return S().wentUp[Idx(k)]; }
const std::vector<PointerEvent>& Input::PointerEvents() { return S().events; }

std::optional<Vec2> Input::PointerPosition(int id) {
  auto it = S().pointersDown.find(id);
  if (it != S().pointersDown.end()) return it->second;
  // The mouse has a position even with no button pressed; a lifted finger has none.
  if (id == 0) return S().mouse;
  return std::nullopt;
}

Vec2 Input::mousePosition() { return S().mouse; }
Vec2 Input::mouseDelta() { return S().mouse - S().mousePrev; }
void Input::MarkPointerConsumed(int id) { S().consumed.insert(id); }
bool Input::IsPointerConsumed(int id) { return S().consumed.count(id) > 0; }

void Input::QueueKey(Key k, bool down) {
  // Count is one past the last slot of the key arrays, so it must not reach BeginFrame as an
  // index.
  if (k == Key::None || k == Key::Count) return;
  S().queue.push_back({QueuedEvent::KeyEvent, k, down, {}});
}

void Input::QueuePointer(const PointerEvent& e) { S().queue.push_back({QueuedEvent::Pointer, Key::None, false, e}); }

void Input::QueueMouseMotion(Vec2 position) {
  QueuedEvent q{QueuedEvent::Motion, Key::None, false, {}};
  q.pointer.position = position;
  S().queue.push_back(q);
}

void Input::BeginFrame() {
  InputState& s = S();
  s.wentDown.fill(false);
  s.wentUp.fill(false);
  s.events.clear();
  // Taken before the queue is applied, so mouseDelta spans all motion of the frame: from x 100
  // through 110 to 125 it gives 25.
  s.mousePrev = s.mouse;
  // Pointers lifted last frame stop being "down" now; consumption lasts while a pointer is held.
  for (auto it = s.consumed.begin(); it != s.consumed.end();)
    it = s.pointersDown.count(*it) ? std::next(it) : s.consumed.erase(it);
  // A tap quicker than a frame (down and up before the frame starts) still holds its key for one
  // frame: its release, and whatever that key does after it, wait for the next frame. Without this
  // a slow frame loses a short steering tap.
  std::vector<QueuedEvent> later;
  std::array<bool, static_cast<size_t>(Key::Count)> waits{};
  for (const QueuedEvent& q : s.queue) {
    switch (q.kind) {
      case QueuedEvent::KeyEvent: {
        size_t k = Idx(q.key);
        // Once one event of a key waits, its later ones wait too, which keeps their order. Down,
        // up, down in one batch applies the first down now; the next frame applies the up and the
        // second down, so both edges are set and the key ends held.
        if (waits[k] || (!q.down && s.wentDown[k])) {
          waits[k] = true;
          later.push_back(q);
          break;
        }
        // A repeated down for a key already held sets no new edge.
        if (q.down && !s.held[k]) s.wentDown[k] = true;
        if (!q.down && s.held[k]) s.wentUp[k] = true;
        s.held[k] = q.down;
        break;
      }
      case QueuedEvent::Pointer:
        s.events.push_back(q.pointer);
        // The Up event stays in the frame's list although the pointer is no longer down. A
        // consumed mark also lasts through this frame, as the marks were swept before the queue
        // was applied.
        if (q.pointer.phase == PointerPhase::Up) s.pointersDown.erase(q.pointer.id);
        else s.pointersDown[q.pointer.id] = q.pointer.position;
        if (q.pointer.id == 0) s.mouse = q.pointer.position;
        break;
      case QueuedEvent::Motion:
        s.mouse = q.pointer.position;
        // Motion becomes a Move event only while pointer 0 is down; hovering just updates the
        // mouse position.
        if (s.pointersDown.count(0)) {
          s.pointersDown[0] = s.mouse;
          s.events.push_back({0, PointerPhase::Move, s.mouse});
        }
        break;
    }
  }
  // Only the postponed key events remain for the next frame.
  s.queue = std::move(later);
}

void Input::Reset() { S() = InputState{}; }

}  // namespace eng
