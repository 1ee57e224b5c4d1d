// The animator: parameters, transitions from data, state hooks (exit exactly once when a
// state is left), restarting a state, and the procedural poses it writes on a part-built body.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/ScenarioRunner.h"
#include "engine/anim/Animator.h"
#include "engine/anim/StateBehaviourRegistry.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "support/EngineFixture.h"

namespace {

using eng::Animator;
using eng::AnimatorStateInfo;

std::vector<std::string> gHookCalls;

// Records its calls; on exit it clears "revived", as the game's revive hook does.
class CountingHook : public eng::StateMachineBehaviour {
 public:
  void OnStateEnter(Animator&, const AnimatorStateInfo& s, int layer) override {
    gHookCalls.push_back("enter " + s.name + " " + std::to_string(layer));
  }
  void OnStateUpdate(Animator&, const AnimatorStateInfo& s, int) override { gHookCalls.push_back("update " + s.name); }
  void OnStateExit(Animator& a, const AnimatorStateInfo& s, int) override {
    gHookCalls.push_back("exit " + s.name);
    a.SetBool("revived", false);
  }
};
ENG_REGISTER_STATE_BEHAVIOUR(CountingHook, "CountingHook");

// On exit it jumps the animator somewhere else, which must not leave the state a second time.
class JumpingHook : public eng::StateMachineBehaviour {
 public:
  int exits = 0;
  void OnStateExit(Animator& a, const AnimatorStateInfo&, int) override {
    ++exits;
    a.Play("Drive");
  }
};

size_t CountOf(const std::string& call) {
  size_t n = 0;
  for (const std::string& c : gHookCalls) n += c == call;
  return n;
}

class AnimatorTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    gHookCalls.clear();
    engine->LoadSceneFileNow(testsupport::FixtureContent() + "/scenes/animator.json");
    hero = engine->activeScene()->Find("Hero");
    anim = hero->GetComponent<Animator>();
    Step();
  }
  std::string State(int layer = 0) const { return anim->GetCurrentAnimatorStateInfo(layer).name; }
  eng::Transform& Part(const char* path) const { return *hero->transform().Find(path); }
  // Forward (+z) reach of a limb that hangs along -y at rest.
  float Reach(const char* path) const { return (Part(path).localRotation() * eng::Vec3(0, -1, 0)).z; }

  eng::GameObject* hero = nullptr;
  Animator* anim = nullptr;
};

TEST_F(AnimatorTest, ParametersHoldTheirTypesAndDefaultsAndUnknownNamesWarnOnce) {
  EXPECT_EQ(anim->GetInteger("Weapon"), 2);
  EXPECT_FALSE(anim->GetBool("isSwing"));
  anim->SetBool("isSwing", true);
  anim->SetFloat("Speed", 2.5f);
  anim->SetInteger("Weapon", 4);
  EXPECT_TRUE(anim->GetBool("isSwing"));
  EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 2.5f);
  EXPECT_EQ(anim->GetInteger("Weapon"), 4);
  EXPECT_TRUE(anim->HasParameter("Shoot"));
  EXPECT_FALSE(anim->HasParameter("Jump"));

  anim->SetBool("Jump", true);
  anim->SetBool("Jump", true);
  EXPECT_FALSE(anim->GetBool("Jump"));
  EXPECT_EQ(eng::Log::Count("parameter 'Jump' does not exist"), 1u);
  anim->SetFloat("isSwing", 0.0f);  // a bool is not a float: ignored
  EXPECT_TRUE(anim->GetBool("isSwing"));
  EXPECT_TRUE(eng::Log::Contains("object 'Hero', Animator: setting parameter 'isSwing' as float, but it is a bool"));
}

TEST_F(AnimatorTest, TransitionsFollowConditionsAndTheWalkCycleFollowsSpeed) {
  EXPECT_EQ(State(), "Idle");
  EXPECT_EQ(State(1), "NoAim");
  anim->SetFloat("Speed", 0.05f);
  Step();
  EXPECT_EQ(State(), "Idle");
  anim->SetFloat("Speed", 2.0f);
  Step();
  EXPECT_EQ(State(), "Walk");
  EXPECT_TRUE(anim->IsInTransition());
  float before = anim->GetCurrentAnimatorStateInfo().normalizedTime;
  Step(30, 1.0f / 60.0f);  // half a second at twice the speed: one whole cycle
  EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo().normalizedTime - before, 1.0f, 1e-3f);
  EXPECT_FALSE(anim->IsInTransition());

  anim->SetBool("isSwing", true);  // from any state
  Step();
  EXPECT_EQ(State(), "Swing");
  Step(5);
  EXPECT_EQ(State(), "Swing");  // an any-state transition does not restart its own target
  anim->SetBool("isSwing", false);
  Step();
  EXPECT_EQ(State(), "Idle");
  anim->SetFloat("Speed", 0);
  Step();
  EXPECT_EQ(State(), "Idle");
}

TEST_F(AnimatorTest, TriggerIsUsedUpByTheTransitionThatTestsIt) {
  anim->SetTrigger("Shoot");
  Step();
  EXPECT_EQ(State(1), "Aim");
  EXPECT_EQ(State(0), "Idle");  // layers run side by side
  Step(40);                     // the aim state ends after 0.5 s and goes back by exit time
  EXPECT_EQ(State(1), "NoAim");
  Step(5);
  EXPECT_EQ(State(1), "NoAim");  // the trigger did not fire twice
}

TEST_F(AnimatorTest, StateHooksEnterUpdateAndExitOnceWhenTheStateIsLeft) {
  anim->SetBool("revived", true);
  Step();
  EXPECT_EQ(State(), "revived");
  EXPECT_EQ(gHookCalls.front(), "enter revived 0");
  Step(10);
  EXPECT_EQ(CountOf("update revived"), 11u);  // the entering frame and every frame after
  EXPECT_EQ(CountOf("exit revived"), 0u);
  Step(60);  // the non-looping revive state ends after 1 s and goes back to idle
  EXPECT_EQ(State(), "Idle");
  EXPECT_EQ(CountOf("enter revived 0"), 1u);
  EXPECT_EQ(CountOf("exit revived"), 1u);
  EXPECT_EQ(gHookCalls.back(), "exit revived");
  EXPECT_FALSE(anim->GetBool("revived"));  // cleared by the hook, so no re-entry
}

TEST_F(AnimatorTest, PlayRestartsTheCurrentStateInPlaceAndLeavesAnotherStateOnce) {
  anim->Play("revived", 0, 0.0f);
  Step(20);
  anim->Play("revived", 0, 0.0f);  // restart: time back to 0, no exit, no second enter
  EXPECT_EQ(anim->GetCurrentAnimatorStateInfo().normalizedTime, 0.0f);
  EXPECT_EQ(CountOf("exit revived"), 0u);
  EXPECT_EQ(CountOf("enter revived 0"), 1u);
  anim->Play("Drive", -1, 0.25f);
  EXPECT_EQ(State(), "Drive");
  EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo().normalizedTime, 0.25f);
  EXPECT_EQ(CountOf("exit revived"), 1u);
  anim->Play("Nowhere");
  EXPECT_EQ(State(), "Drive");
  EXPECT_TRUE(eng::Log::Contains("no state 'Nowhere' to play"));
}

TEST_F(AnimatorTest, AHookThatPlaysAnotherStateOnExitLeavesItsStateOnce) {
  auto* hook = anim->AddBehaviour<JumpingHook>("Swing");
  ASSERT_NE(hook, nullptr);
  anim->SetBool("isSwing", true);
  Step();
  anim->SetBool("isSwing", false);
  Step();
  EXPECT_EQ(hook->exits, 1);
  EXPECT_EQ(State(), "Drive");  // the hook's jump ran after the exit had finished
  Step(10);
  EXPECT_EQ(hook->exits, 1);
}

TEST_F(AnimatorTest, CopiesOfACharacterHaveTheirOwnStatesAndHooks) {
  eng::GameObject* copy = eng::Instantiate(*hero);
  auto* other = copy->GetComponent<Animator>();
  Step();
  anim->SetBool("revived", true);
  Step();
  EXPECT_EQ(State(), "revived");
  EXPECT_EQ(other->GetCurrentAnimatorStateInfo().name, "Idle");
  EXPECT_EQ(CountOf("enter revived 0"), 1u);
}

TEST_F(AnimatorTest, PosesMoveThePartsAndBlendBetweenStates) {
  // Walking: the legs swing in opposite directions and the arms against the legs.
  anim->SetFloat("Speed", 1.0f);
  Step(15, 1.0f / 60.0f);  // a quarter cycle after the blend in: left leg at its front
  EXPECT_GT(Reach("Hips/LegL"), 0.3f);
  EXPECT_LT(Reach("Hips/LegR"), -0.3f);
  EXPECT_LT(Reach("Hips/Torso/ArmL"), 0.0f);
  EXPECT_GT(Reach("Hips/Torso/ArmR"), 0.0f);

  // Aiming on the upper layer raises both arms forward while the legs keep walking.
  anim->SetTrigger("Shoot");
  Step(12);
  EXPECT_GT(Reach("Hips/Torso/ArmR"), 0.95f);
  EXPECT_GT(Reach("Hips/Torso/ArmL"), 0.8f);
  EXPECT_NE(Reach("Hips/LegL"), 0.0f);

  // Lying down: the hips drop near the ground and tip the body over.
  anim->SetFloat("Speed", 0);
  anim->Play("revived");
  Step();
  EXPECT_NEAR(Part("Hips").localPosition().y, 0.18f, 0.01f);
  EXPECT_LT((Part("Hips").localRotation() * eng::Vec3(0, 1, 0)).y, 0.1f);

  // Leaving it blends back: part-way through the 0.3 s transition the hips are between.
  Step(60 + 9);  // the state ends after 1 s; then 0.15 s into the blend
  EXPECT_EQ(State(), "Idle");
  ASSERT_TRUE(anim->IsInTransition());
  float y = Part("Hips").localPosition().y;
  EXPECT_GT(y, 0.2f);
  EXPECT_LT(y, 0.98f);
  Step(30);
  EXPECT_NEAR(Part("Hips").localPosition().y, 1.0f, 0.01f);
}

TEST_F(AnimatorTest, PartsInsideAnotherAnimatedCharacterAreLeftAloneAndDestroyedPartsAreSkipped) {
  // A passenger seated under the hero, with an animator of its own.
  eng::GameObject* rider = engine->activeScene()->CreateGameObject("Rider", &hero->transform());
  eng::GameObject* riderLeg = engine->activeScene()->CreateGameObject("LegL", &rider->transform());
  rider->AddComponent<Animator>();
  eng::DestroyImmediate(&Part("Hips/LegL").gameObject());
  anim->Rebind();
  anim->SetFloat("Speed", 1.0f);
  Step(15);
  EXPECT_EQ(riderLeg->transform().localRotation(), eng::Quat::Identity());
  EXPECT_GT(Reach("Hips/LegR"), -1.0f);  // the rest of the body walks on
  EXPECT_LT(Reach("Hips/LegR"), -0.3f);
  eng::DestroyImmediate(&Part("Hips/Torso/ArmL").gameObject());  // gone between two frames
  Step(5);
  EXPECT_EQ(State(), "Walk");
}

TEST_F(AnimatorTest, StandsStillWhilePausedOrDisabled) {
  anim->SetFloat("Speed", 1.0f);
  Step(20);
  eng::Time::SetTimeScale(0);
  float t = anim->GetCurrentAnimatorStateInfo().normalizedTime;
  Step(10);
  EXPECT_EQ(anim->GetCurrentAnimatorStateInfo().normalizedTime, t);
  eng::Time::SetTimeScale(1);
  anim->SetEnabled(false);
  eng::Quat leg = Part("Hips/LegL").localRotation();
  Step(10);
  EXPECT_EQ(anim->GetCurrentAnimatorStateInfo().normalizedTime, t);
  EXPECT_EQ(Part("Hips/LegL").localRotation(), leg);
  anim->SetEnabled(true);  // picks up where it stopped, in the same state
  Step();
  EXPECT_EQ(State(), "Walk");
  EXPECT_GT(anim->GetCurrentAnimatorStateInfo().normalizedTime, t);
}

TEST_F(AnimatorTest, AnimatorBuiltInCodeWithoutParts) {
  eng::GameObject* g = engine->activeScene()->CreateGameObject("Box");
  auto* a = g->AddComponent<Animator>();
  a->parameters = {{"open", eng::AnimatorParameterType::Bool, {}}};
  a->states.resize(2);
  a->states[0].name = "Shut";
  a->states[1].name = "Open";
  for (auto& s : a->states) s.pose = eng::PoseKind::None;
  eng::AnimatorTransitionDef t;
  t.from = "Shut";
  t.to = "Open";
  t.conditions.resize(1);
  t.conditions[0].param = "open";
  a->transitions = {t};
  Step();
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "Shut");
  a->SetBool("open", true);
  Step();
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "Open");
}

TEST_F(AnimatorTest, ScenariosReadTheStateAndParametersAndDataCannotSetThem) {
  std::ostringstream out;
  app::ScenarioRunner runner(*engine, 1.0f / 60.0f, out);
  anim->SetFloat("Speed", 1.5f);
  anim->SetBool("isSwing", true);
  Step(2);  // one transition a frame: to Walk, then to Swing
  std::string error;
  EXPECT_EQ(runner.Read({"Hero.Animator.state"}, error), nlohmann::json("Swing")) << error;
  EXPECT_EQ(runner.Read({"Hero.Animator.params.isSwing"}, error), nlohmann::json(true)) << error;
  EXPECT_EQ(runner.Read({"Hero.Animator.params.Weapon"}, error), nlohmann::json(2)) << error;
  EXPECT_EQ(runner.Read({"Hero.Animator.params.Speed"}, error), nlohmann::json(1.5f)) << error;

  std::string file = dataDir + "/state.json";
  std::ofstream(file) << R"({"objects": [{"name": "G", "components": [{"type": "Animator", "state": "Walk"}]}]})";
  EXPECT_THROW(engine->LoadSceneFileNow(file), eng::SceneDataError);
}

class AnimatorDataTest : public testsupport::EngineTest {
 protected:
  std::string Write(const std::string& animator) {
    std::string file = dataDir + "/anim.json";
    std::ofstream(file) << R"({"objects": [{"name": "Guard", "components": [{"type": "Animator", )" << animator
                        << "}]}]}";
    return file;
  }
};

TEST_F(AnimatorDataTest, BadValuesFailTheLoadNamingFileObjectAndField) {
  struct Case {
    const char* data;
    const char* field;
    const char* message;
  };
  const Case cases[] = {
      {R"("states": [{"name": "A", "pose": "dance"}])", "Animator.states[0].pose", "expected a pose"},
      {R"("states": [{"name": "A", "behaviours": ["NoSuchHook"]}])", "Animator.states[0].behaviours[0]",
       "no state behaviour class named 'NoSuchHook'"},
      {R"("parameters": [{"name": "p", "type": "string"}])", "Animator.parameters[0].type",
       "expected a parameter type"},
      {R"("transitions": [{"to": "A", "conditions": [{"param": "p", "op": "=>"}]}])",
       "Animator.transitions[0].conditions[0].op", "expected a comparison"},
      {R"("transitions": [{"to": "A", "conditions": [{"param": "p", "value": "yes"}]}])",
       "Animator.transitions[0].conditions[0].value", "expected true, false or a number"},
  };
  for (const Case& c : cases) {
    std::string file = Write(c.data);
    try {
      engine->LoadSceneFileNow(file);
      ADD_FAILURE() << c.data << " loaded";
    } catch (const eng::SceneDataError& e) {
      std::string what = e.what();
      EXPECT_NE(what.find(file + ": object 'Guard', field '" + c.field + "'"), std::string::npos) << what;
      EXPECT_NE(what.find(c.message), std::string::npos) << what;
    }
  }
}

TEST_F(AnimatorDataTest, BrokenReferencesAreReportedAndSkippedAndTheRestPlays) {
  std::string file = Write(R"(
    "parameters": [{"name": "go", "type": "bool"}],
    "states": [{"name": "A"}, {"name": "B"}, {"name": "A"}],
    "transitions": [{"from": "A", "to": "C"}, {"from": "X", "to": "B"},
                    {"from": "A", "to": "B", "conditions": [{"param": "went"}]},
                    {"from": "A", "to": "B", "conditions": [{"param": "go"}]}])");
  engine->LoadSceneFileNow(file);
  Step();
  auto* a = engine->activeScene()->Find("Guard")->GetComponent<Animator>();
  std::string where = file + ": object 'Guard', field 'Animator.";
  EXPECT_TRUE(eng::Log::Contains(where + "states[2]': state 'A' is declared twice"));
  EXPECT_TRUE(eng::Log::Contains(where + "transitions[0]': goes to unknown state 'C'"));
  EXPECT_TRUE(eng::Log::Contains(where + "transitions[1]': comes from unknown state 'X'"));
  EXPECT_TRUE(eng::Log::Contains(where + "transitions[2]': tests unknown parameter 'went'"));
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "A");
  a->SetBool("go", true);
  Step();
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "B");
}

// An animator in a template reports its broken entries against the template's file, where the
// bad value is, not the scene the copy lands in; a scene that overrides the list is named for
// the entries it gave. (Before, every copy named the scene.)
class TemplateAnimatorTest : public AnimatorDataTest {
 protected:
  std::vector<std::string> ContentDirs() const override {
    return {dataDir + "/content", testsupport::FixtureContent()};
  }
};

TEST_F(TemplateAnimatorTest, ErrorsNameTheTemplateFileTheBadValueCameFrom) {
  std::string templ = WriteDataFile("content/templates/test/broken_guard.json", R"({"name": "Guard", "components": [
      {"type": "Animator", "states": [{"name": "A"}, {"name": "B"}], "defaultState": "Z",
       "transitions": [{"from": "A", "to": "C"}]}]})");
  std::string scene = WriteDataFile("guards.json", R"({"objects": [
      {"template": "test/broken_guard"},
      {"template": "test/broken_guard", "name": "Guard2",
       "overrides": {"Animator": {"transitions": [{"from": "A", "to": "D"}]}}}]})");
  engine->LoadSceneFileNow(scene);
  Step();
  EXPECT_EQ(eng::Log::Count(templ + ": object 'Guard', field 'Animator.transitions[0]': goes to unknown state 'C'"),
            1u);
  EXPECT_EQ(eng::Log::Count(templ + ": object 'Guard', field 'Animator.defaultState': no state 'Z'"), 1u);
  // The copy the scene renamed and whose transitions it replaced: its transitions are the
  // scene's, its default state still the template's.
  EXPECT_EQ(eng::Log::Count(scene + ": object 'Guard2', field 'Animator.transitions[0]': goes to unknown state 'D'"),
            1u);
  EXPECT_EQ(eng::Log::Count(templ + ": object 'Guard2', field 'Animator.defaultState': no state 'Z'"), 1u);
  EXPECT_EQ(eng::Log::Count(scene + ": object 'Guard', "), 0u);
  // A copy made while the game runs names the template too.
  eng::Log::Clear();
  eng::Instantiate(eng::TemplateRef::Named("test/broken_guard"));
  Step();
  EXPECT_EQ(eng::Log::Count(templ + ": object 'Guard', field 'Animator.transitions[0]': goes to unknown state 'C'"),
            1u);
}

}  // namespace
