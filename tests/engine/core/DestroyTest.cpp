// When destroyed objects go away, what their references read, and what ends with them.
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Tween.h"
#include "support/EngineFixture.h"

namespace {

// Checks when immediate, end-of-frame and delayed destruction take effect, and that children,
// running sequences and tweens end with their object. Counter reports its OnDestroy through a
// pointer to an int that the test owns, since the component cannot be asked once it is gone.
// References are held as Ref, which reads false after destruction, where a raw pointer would
// dangle.
class Counter : public eng::Component {
 public:
  int destroyed = 0;
  int* sink = nullptr;
  int frames = 0;
  void OnDestroy() override {
    if (sink) ++*sink;
  }
  eng::Sequence CountFrames() {
    // The loop has no exit of its own, so only the end of its component stops it.
    for (;;) {
      co_await eng::WaitFrame();
      ++frames;
    }
  }
};
ENG_REGISTER_COMPONENT(Counter, "DestroyCounter") {}

using DestroyTest = testsupport::EngineTest;

TEST_F(DestroyTest, TimingOfTheThreeWaysToDestroy) {
  eng::Scene& s = NewScene();
  int gone = 0;
  auto make = [&](const char* n) {
    eng::GameObject* g = s.CreateGameObject(n);
    g->AddComponent<Counter>()->sink = &gone;
    return eng::Ref<eng::GameObject>(g);
  };
  auto now = make("now"), endOfFrame = make("endOfFrame"), later = make("later");

  eng::DestroyImmediate(now.Get());
  EXPECT_FALSE(now);
  EXPECT_EQ(gone, 1);

  eng::Destroy(endOfFrame.Get());
  EXPECT_TRUE(endOfFrame) << "still there until the frame ends";
  eng::Destroy(later.Get(), 0.5f);
  Step();
  EXPECT_FALSE(endOfFrame);
  EXPECT_EQ(gone, 2);

  eng::Time::SetTimeScale(0);  // a delay in game time stands still while paused
  Step(120);
  EXPECT_TRUE(later);
  eng::Time::SetTimeScale(1);
  // The Step() before the pause already used one frame of the delay: 1 + 28 = 29 unpaused frames
  // leave the object alive, and after 31 it is gone.
  Step(28);
  EXPECT_TRUE(later);
  Step(2);
  EXPECT_FALSE(later);
  EXPECT_EQ(gone, 3);
  EXPECT_EQ(s.objectCount(), 0u);
}

TEST_F(DestroyTest, DestroyingAnObjectTakesItsChildrenSequencesAndTweens) {
  eng::Scene& s = NewScene();
  eng::GameObject* parent = s.CreateGameObject("parent");
  eng::Ref<eng::GameObject> child = s.CreateGameObject("child", &parent->transform());
  auto* counter = child->AddComponent<Counter>();
  Step();
  counter->StartSequence(counter->CountFrames());
  float value = 0;
  eng::Tween::To(
      *child, [&] { return value; }, [&](float v) { value = v; }, 10.0f, 1.0f);
  Step(3);
  EXPECT_EQ(counter->frames, 3);
  EXPECT_GT(value, 0.0f);

  eng::Destroy(parent);
  Step();
  // Taken after the frame that destroys the object, because the tween may still move the value
  // during that frame.
  float before = value;
  Step(5);
  EXPECT_FALSE(child);
  EXPECT_EQ(value, before) << "the tween ended with its object";
  EXPECT_EQ(s.objectCount(), 0u);
}

TEST_F(DestroyTest, FollowingADestroyedReferenceRaisesMissingReference) {
  eng::Scene& s = NewScene();
  eng::Ref<Counter> c = s.CreateGameObject("g")->AddComponent<Counter>();
  EXPECT_NO_THROW(c->frames = 1);
  eng::DestroyImmediate(c.Get());
  EXPECT_FALSE(c);
  EXPECT_THROW(c->frames = 2, eng::MissingReferenceError);
  // A reference that was never set raises the same error as a destroyed one.
  eng::Ref<Counter> unset;
  EXPECT_THROW(unset.Follow(), eng::MissingReferenceError);
}

}  // namespace
