// Scaled and real time, the fixed step, and timed sequences under a paused clock.
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "support/EngineFixture.h"

namespace {

// Gives the tests something to count on each clock. A sequence raises its counter only after its
// wait has run out, so a counter still at zero means the wait is pending or was ended.
class Waiter : public eng::Component {
 public:
  int scaledDone = 0, realDone = 0, steps = 0;
  void FixedUpdate() override { ++steps; }
  eng::Sequence WaitScaled(double s) {
    co_await eng::WaitSeconds(s);
    ++scaledDone;
  }
  eng::Sequence WaitReal(double s) {
    co_await eng::WaitRealSeconds(s);
    ++realDone;
  }
};
ENG_REGISTER_COMPONENT(Waiter, "TimeWaiter") {}

using TimeTest = testsupport::EngineTest;

TEST_F(TimeTest, ScaledWaitsStandStillWhilePausedAndRealWaitsGoOn) {
  eng::Scene& s = NewScene();
  auto* w = s.CreateGameObject("w")->AddComponent<Waiter>();
  Step();
  w->StartSequence(w->WaitScaled(1.0));
  w->StartSequence(w->WaitReal(1.0));
  EXPECT_EQ(w->RunningSequenceCount(), 2u);

  eng::Time::SetTimeScale(0);
  Step(90);  // 1.5 s of real time
  EXPECT_EQ(w->scaledDone, 0);
  EXPECT_EQ(w->realDone, 1);
  EXPECT_EQ(eng::Time::deltaTime(), 0.0f);
  EXPECT_GT(eng::Time::unscaledDeltaTime(), 0.0f);

  eng::Time::SetTimeScale(1);
  // The paused frames added nothing to the scaled wait, so its whole second is still ahead: 60
  // frames, and one more for rounding.
  Step(61);
  EXPECT_EQ(w->scaledDone, 1);
  EXPECT_EQ(w->RunningSequenceCount(), 0u);
}

TEST_F(TimeTest, StoppingSequencesAndDeactivatingTheObjectEndThem) {
  eng::Scene& s = NewScene();
  auto* w = s.CreateGameObject("w")->AddComponent<Waiter>();
  Step();
  w->StartSequence(w->WaitScaled(0.1));
  w->StopAllSequences();
  // Started after the stop, so only the deactivation below can end this one; the zero at the end
  // then covers both ways.
  w->StartSequence(w->WaitScaled(0.1));
  w->gameObject().SetActive(false);
  w->gameObject().SetActive(true);
  // Half a second, well past the 0.1 s waits, so a sequence revived by the reactivation would have
  // finished.
  Step(30);
  EXPECT_EQ(w->scaledDone, 0);
}

TEST_F(TimeTest, FixedStepsFollowScaledTime) {
  eng::Scene& s = NewScene();
  auto* w = s.CreateGameObject("w")->AddComponent<Waiter>();
  Step(60);  // one second at 60 frames a second: 50 steps of 0.02 s
  // A frame of 1/60 s is no whole number of 0.02 s steps, so the count may be one off.
  EXPECT_NEAR(w->steps, 50, 1);
  eng::Time::SetTimeScale(0.5f);
  w->steps = 0;
  Step(60);
  EXPECT_NEAR(w->steps, 25, 1);
  eng::Time::SetTimeScale(0);
  w->steps = 0;
  Step(60);
  EXPECT_EQ(w->steps, 0);
}

}  // namespace
