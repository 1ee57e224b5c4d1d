// The named-event bus: per-object delivery, typed arguments, removal during a raise, listeners
// that die with their component.
#include <vector>

#include "packages/character/EventHandler.h"
#include "support/EngineFixture.h"

namespace {

using EventHandlerTest = testsupport::EngineTest;
using character::EventHandler;

// Each test registers lambdas on a game object, names a component as their owner, raises events by
// name and then checks what the lambdas recorded. This empty component only supplies that owner,
// which lets a test drop listeners by owner or by destroying the component. The lambdas capture
// test locals by reference, and the checks read those locals straight after each raise, so they
// rely on delivery finishing before ExecuteEvent returns.
struct Listener : eng::Component {};

// Events of these tests alone: one nobody listens to, one without arguments, and a second
// declaration of the health event's name with other argument types.
constexpr character::Event<> kUnheard{"NoSuchEvent"};
constexpr character::Event<> kHit{"Hit"};
constexpr character::Event<int> kHealthAsInt{"OnHealthAmountChange"};

TEST_F(EventHandlerTest, DeliversToTheRaisedObjectOnlyWithItsArguments) {
  eng::Scene& s = NewScene();
  eng::GameObject* a = s.CreateGameObject("a");
  eng::GameObject* b = s.CreateGameObject("b");
  Listener* owner = a->AddComponent<Listener>();
  std::vector<float> got;
  int deaths = 0;
  EventHandler::RegisterEvent(*a, character::events::HealthAmountChange, owner, [&](float h) { got.push_back(h); });
  EventHandler::RegisterEvent(*a, character::events::Death, owner, [&] { ++deaths; });

  EventHandler::ExecuteEvent(*a, character::events::HealthAmountChange, 42.5f);
  EventHandler::ExecuteEvent(*b, character::events::HealthAmountChange, 1.0f);  // nobody listens on b
  EventHandler::ExecuteEvent(*a, character::events::Death);
  EventHandler::ExecuteEvent(*a, kUnheard);
  EXPECT_EQ(got, std::vector<float>{42.5f});
  EXPECT_EQ(deaths, 1);

  EventHandler::UnregisterEvent(*a, character::events::Death, owner);
  EventHandler::ExecuteEvent(*a, character::events::Death);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(EventHandler::ListenerCount(*a, character::events::HealthAmountChange), 1);
}

TEST_F(EventHandlerTest, ListenersChangedDuringARaiseAreHonouredSafely) {
  eng::Scene& s = NewScene();
  eng::GameObject* g = s.CreateGameObject("hero");
  Listener* owner = g->AddComponent<Listener>();
  std::vector<std::string> calls;
  EventHandler::ListenerId second = 0;
  EventHandler::RegisterEvent(*g, kHit, owner, [&] {
    calls.push_back("first");
    EventHandler::UnregisterEvent(*g, kHit, second);  // removed before its turn: not called
    EventHandler::RegisterEvent(*g, kHit, owner, [&] { calls.push_back("late"); });
  });
  second = EventHandler::RegisterEvent(*g, kHit, owner, [&] { calls.push_back("second"); });
  EventHandler::RegisterEvent(*g, kHit, owner, [&] { calls.push_back("third"); });

  EventHandler::ExecuteEvent(*g, kHit);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
  calls.clear();
  EventHandler::ExecuteEvent(*g, kHit);  // the one added during the first raise runs now
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "third", "late"}));
}

TEST_F(EventHandlerTest, ListenersOfADestroyedComponentAreDropped) {
  eng::Scene& s = NewScene();
  eng::GameObject* g = s.CreateGameObject("enemy");
  Listener* doomed = g->AddComponent<Listener>();
  Listener* stays = g->AddComponent<Listener>();
  int doomedCalls = 0, stayCalls = 0;
  EventHandler::RegisterEvent(*g, character::events::HealthAmountChange, doomed, [&](float) { ++doomedCalls; });
  EventHandler::RegisterEvent(*g, character::events::HealthAmountChange, stays, [&](float) { ++stayCalls; });
  eng::DestroyImmediate(doomed);
  EventHandler::ExecuteEvent(*g, character::events::HealthAmountChange, 0.0f);
  EXPECT_EQ(doomedCalls, 0);
  EXPECT_EQ(stayCalls, 1);
  EXPECT_EQ(EventHandler::ListenerCount(*g, character::events::HealthAmountChange), 1);

  // A new object that happens to reuse a destroyed one's memory inherits no listeners.
  eng::DestroyImmediate(g);
  Step();
  for (int i = 0; i < 50; ++i) {
    eng::GameObject* fresh = s.CreateGameObject("fresh");
    EXPECT_EQ(EventHandler::ListenerCount(*fresh, character::events::HealthAmountChange), 0);
  }
}

TEST_F(EventHandlerTest, WrongArgumentTypesAndThrowingListenersAreLoggedAndSkipped) {
  eng::Scene& s = NewScene();
  eng::GameObject* g = s.CreateGameObject("car");
  Listener* owner = g->AddComponent<Listener>();
  int floats = 0, after = 0;
  EventHandler::RegisterEvent(*g, character::events::HealthAmountChange, owner, [&](float) { ++floats; });
  EventHandler::RegisterEvent(*g, character::events::HealthAmountChange, owner,
                              [&](float) { throw eng::MissingReferenceError("the wreck is gone"); });
  EventHandler::RegisterEvent(*g, character::events::HealthAmountChange, owner, [&](float) { ++after; });

  EventHandler::ExecuteEvent(*g, kHealthAsInt, 3);  // an int is not a float
  EXPECT_EQ(floats, 0);
  EXPECT_TRUE(eng::Log::Contains("other argument types"));

  EventHandler::ExecuteEvent(*g, character::events::HealthAmountChange, 3.0f);
  EXPECT_EQ(floats, 1);
  EXPECT_EQ(after, 1);  // the throwing listener ends alone
  EXPECT_TRUE(eng::Log::Contains("the wreck is gone"));
}

}  // namespace
