// Key state as the frame sees it, from events queued between frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Input.h"

namespace {

struct Frame {
  std::vector<bool> queued;  // key events (down = true) queued before this frame, in order
  bool held, wentDown, wentUp;
};

struct Case {
  const char* name;
  std::vector<Frame> frames;
};

TEST(InputTest, EveryTapHoldsItsKeyForAFrameHoweverShortItWas) {
  const Case cases[] = {
      {"held over frames", {{{true}, true, true, false}, {{}, true, false, false}, {{false}, false, false, true}}},
      {"a tap inside one frame", {{{true, false}, true, true, false}, {{}, false, false, true}, {{}, false, false, false}}},
      {"two taps inside one frame",
       {{{true, false, true, false}, true, true, false}, {{}, true, true, true}, {{}, false, false, true}}},
      {"a release and a new press", {{{true}, true, true, false}, {{false, true}, true, true, true}, {{}, true, false, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::Input::Reset();
    int n = 0;
    for (const Frame& f : c.frames) {
      SCOPED_TRACE("frame " + std::to_string(++n));
      for (bool down : f.queued) eng::Input::QueueKey(eng::Key::A, down);
      eng::Input::BeginFrame();
      EXPECT_EQ(eng::Input::GetKey(eng::Key::A), f.held);
      EXPECT_EQ(eng::Input::GetKeyDown(eng::Key::A), f.wentDown);
      EXPECT_EQ(eng::Input::GetKeyUp(eng::Key::A), f.wentUp);
      EXPECT_FALSE(eng::Input::GetKey(eng::Key::D));  // other keys are not held back
    }
  }
  eng::Input::Reset();
}

}  // namespace
