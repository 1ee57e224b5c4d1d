// Tweens: delays, real time, completion, endless rotation, cancelling.
#include "engine/core/Time.h"
#include "engine/core/Tween.h"
#include "support/EngineFixture.h"

namespace {

using TweenTest = testsupport::EngineTest;

TEST_F(TweenTest, FadeWaitsForItsDelayThenMovesLinearlyAndCompletes) {
  eng::Scene& s = NewScene();
  eng::GameObject* g = s.CreateGameObject("panel");
  float alpha = 1.0f;
  int completed = 0;
  // The tween reads and writes alpha through the two callbacks, heading for 0 over one second; the
  // locals they capture must outlive it.
  eng::Tween::To(
      *g, [&] { return alpha; }, [&](float a) { alpha = a; }, 0.0f, 1.0f)
      .SetDelay(0.5f)
      .OnComplete([&] { ++completed; });
  Step(30, 1.0f / 60);  // the delay
  EXPECT_FLOAT_EQ(alpha, 1.0f);
  Step(30, 1.0f / 60);  // half the fade
  EXPECT_NEAR(alpha, 0.5f, 0.02f);
  // Half a second of the fade is left, 30 frames; the extra one absorbs rounding. The end value is
  // then compared as exact, not as near.
  Step(31, 1.0f / 60);
  EXPECT_FLOAT_EQ(alpha, 0.0f);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(eng::Tween::ActiveCount(*g), 0);
}

TEST_F(TweenTest, RealTimeTweensAndDelayedCallsRunWhilePaused) {
  eng::Scene& s = NewScene();
  eng::GameObject* g = s.CreateGameObject("menu");
  float real = 0, scaled = 0;
  int called = 0;
  eng::Tween::To(
      *g, [&] { return real; }, [&](float v) { real = v; }, 1.0f, 0.5f)
      .SetRealTime();
  eng::Tween::To(
      *g, [&] { return scaled; }, [&](float v) { scaled = v; }, 1.0f, 0.5f);
  eng::Tween::DelayedCall(*g, 0.25f, [&] { ++called; }).SetRealTime();
  eng::Time::SetTimeScale(0);
  // 40 frames are about 0.67 s, past both the 0.5 s tweens and the 0.25 s call, so whatever
  // follows real time has finished.
  Step(40);
  EXPECT_FLOAT_EQ(real, 1.0f);
  EXPECT_FLOAT_EQ(scaled, 0.0f);
  EXPECT_EQ(called, 1);
}

TEST_F(TweenTest, KillingOrDestroyingEndsTweensWithoutCompletion) {
  eng::Scene& s = NewScene();
  eng::GameObject* a = s.CreateGameObject("a");
  eng::GameObject* b = s.CreateGameObject("b");
  int completed = 0;
  float va = 0, vb = 0;
  eng::Tween::To(
      *a, [&] { return va; }, [&](float v) { va = v; }, 1.0f, 0.2f)
      .OnComplete([&] { ++completed; });
  eng::Tween::To(
      *b, [&] { return vb; }, [&](float v) { vb = v; }, 1.0f, 0.2f)
      .OnComplete([&] { ++completed; });
  // Two frames of a 0.2 s tween: both are under way, neither is done.
  Step(2);
  // The result counts the tweens ended on this object alone; the one on b is left for Destroy to
  // end.
  EXPECT_EQ(eng::Tween::KillAll(*a), 1);
  eng::Destroy(b);
  // Long enough for both tweens to have completed had they lived. va must also stay short of 1, as
  // killing does not jump to the end value.
  Step(30);
  EXPECT_EQ(completed, 0);
  EXPECT_LT(va, 1.0f);
}

TEST_F(TweenTest, EndlessRotationRestartsFromItsStartOrientationEachLoop) {
  eng::Scene& s = NewScene();
  eng::GameObject* g = s.CreateGameObject("pickup");
  // A start other than identity tells a loop that returns to its own start from one that returns
  // to zero. Half a turn from 30 degrees gives the 210 below.
  g->transform().SetLocalRotation(eng::Quat::Euler(0, 30, 0));
  eng::Tween::RotateForever(g->transform(), eng::Vec3::Up(), 2.0f);
  Step(60, 1.0f / 60);  // half a period: 180 degrees on
  EXPECT_NEAR(g->transform().eulerAngles().y, 210.0f, 1.0f);
  Step(60, 1.0f / 60);  // a full loop: back at the start
  EXPECT_LT(eng::Angle(g->transform().localRotation(), eng::Quat::Euler(0, 30, 0)), 1.0f);
}

}  // namespace
