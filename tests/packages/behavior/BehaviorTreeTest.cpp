// Behaviour trees: composites, shared variables read by tasks, reactive switching, loading
// errors named in the log, and the shipped sentry tree.
#include <nlohmann/json.hpp>

#include "packages/behavior/BehaviorTree.h"
#include "support/GameContentFixture.h"

namespace {

using behavior::BehaviorTree;
using behavior::Status;

// Trees are written as JSON text, loaded into a component on a fresh object and then ticked,
// either by hand with a chosen time step or by the engine through Step. Variables set by name are
// the input; the returned Status, the names of the running tasks and variables written by the tree
// are the output. Loading has two paths with different failures: LoadFromJson throws
// SceneDataError, while Load reads treeFile, logs the error and returns false.
class BehaviorTreeTest : public testsupport::GameContentTest {
 protected:
  // Each call makes its own scene and object, so no variable or running task carries over from an
  // earlier tree. Errors in the tree reach the caller as exceptions, which the bad-tree test
  // depends on.
  BehaviorTree* MakeTree(const std::string& json) {
    eng::GameObject* g = NewScene().CreateGameObject("Enemy");
    BehaviorTree* t = g->AddComponent<BehaviorTree>();
    t->LoadFromJson(nlohmann::json::parse(json), "test tree");
    return t;
  }
};

TEST_F(BehaviorTreeTest, CompositesCombineTheirChildrenAsTheirNamesSay) {
  // "A" and "B" are flags the conditions read; each tree is ticked once.
  const char* isA = R"({"type": "CompareVariable", "variable": "A", "value": true})";
  const char* isB = R"({"type": "CompareVariable", "variable": "B", "value": true})";
  // `extra` is pasted right after the type, so it must begin with its own comma. With "Sequence"
  // and no extra the result is {"type": "Sequence", "children": [A, B]}.
  auto composite = [&](const char* type, const char* extra = "") {
    return std::string(R"({"type": ")") + type + "\"" + extra + R"(, "children": [)" + isA + "," + isB + "]}";
  };
  std::string seq = composite("Sequence"), sel = composite("Selector"), par = composite("Parallel"),
              parOne = composite("Parallel", R"(, "succeedOn": "one")");
  std::string inv = std::string(R"({"type": "Inverter", "child": )") + isA + "}";
  // A plain Parallel needs both children to succeed, and with succeedOn "one" a single success is
  // enough. The Inverter rows have only the A condition, so their B value has no effect.
  const struct {
    std::string root;
    bool a, b;
    Status expected;
  } cases[] = {
      {seq, true, true, Status::Success},      {seq, true, false, Status::Failure},
      {seq, false, true, Status::Failure},     {sel, false, true, Status::Success},
      {sel, false, false, Status::Failure},    {par, true, true, Status::Success},
      {par, true, false, Status::Failure},     {parOne, false, true, Status::Success},
      {parOne, false, false, Status::Failure}, {inv, true, false, Status::Failure},
      {inv, false, false, Status::Success},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.root + " A=" + std::to_string(c.a) + " B=" + std::to_string(c.b));
    BehaviorTree* t =
        MakeTree(R"({"variables": {"A": {"type": "bool"}, "B": {"type": "bool"}}, "root": )" + c.root + "}");
    // The variables are declared without values, so both are set before the tick.
    t->SetVariableValue("A", c.a);
    t->SetVariableValue("B", c.b);
    EXPECT_EQ(t->Tick(0.1f), c.expected);
  }
}

TEST_F(BehaviorTreeTest, TasksReadTheSharedVariablesThatCodeSetsByName) {
  // "Seen" is written by the last step of the sequence, so it shows whether both conditions before
  // it passed.
  BehaviorTree* t = MakeTree(R"({
    "variables": {"Pell": {"type": "object"}, "Pell Center": {"type": "object"}, "Seen": {"type": "bool"}},
    "root": {"type": "Sequence", "children": [
      {"type": "CompareVariable", "variable": "Pell", "op": "isSet"},
      {"type": "DistanceLessThan", "target": "Pell Center", "distance": 20},
      {"type": "SetVariable", "variable": "Seen", "value": true}]}})");
  EXPECT_EQ(t->Tick(0.1f), Status::Failure);  // no target yet

  eng::Scene& s = *t->gameObject().scene();
  eng::GameObject* hero = s.CreateGameObject("Hero");
  // The chest is a child of the hero, so moving the hero moves the measured point too. With the
  // hero at z = 50 the chest is about 50.02 from the enemy at the origin, and at z = 12 about
  // 12.08, inside the limit of 20.
  eng::GameObject* chest = s.CreateGameObject("Chest", &hero->transform());
  chest->transform().SetLocalPosition({0, 1.4f, 0});
  hero->transform().SetPosition({0, 0, 50});
  t->SetVariableValue("Pell", hero);
  t->SetVariableValue("Pell Center", chest);
  EXPECT_EQ(t->Tick(0.1f), Status::Failure);  // 50 units away
  EXPECT_FALSE(t->variables().GetBool("Seen"));

  hero->transform().SetPosition({0, 0, 12});
  EXPECT_EQ(t->Tick(0.1f), Status::Success);
  EXPECT_TRUE(t->variables().GetBool("Seen"));

  // The point is about 30 units away, so the distance check fails. "Seen" keeps its true from the
  // tick before, so only the status tells the result here.
  t->SetVariableValue("Pell Center", eng::Vec3(0, 1, 30));  // a point works as well as an object
  EXPECT_EQ(t->Tick(0.1f), Status::Failure);
  // The variable still refers to the hero when he is destroyed at once, so the next tick has to
  // treat that reference as unset instead of using it.
  eng::DestroyImmediate(hero);  // a destroyed target reads as empty
  EXPECT_EQ(t->Tick(0.1f), Status::Failure);
}

// The outer selector rechecks Fight on each tick even while Patrol is running. The inner sequence
// is reactive as well, so the alarm is rechecked during Shoot; otherwise the 10 s wait would hold
// on after the alarm had ended.
TEST_F(BehaviorTreeTest, AReactiveSelectorAbortsTheLowerBranchWhenAHigherOneHolds) {
  BehaviorTree* t = MakeTree(R"({
    "variables": {"Alarm": {"type": "bool"}},
    "root": {"type": "Selector", "reactive": true, "children": [
      {"type": "Sequence", "name": "Fight", "reactive": true, "children": [
        {"type": "CompareVariable", "variable": "Alarm", "value": true},
        {"type": "Wait", "name": "Shoot", "seconds": 10}]},
      {"type": "Wait", "name": "Patrol", "seconds": 1}]}})");
  EXPECT_EQ(t->Tick(0.4f), Status::Running);
  EXPECT_EQ(t->RunningTasks(), std::vector<std::string>{"Patrol"});
  t->SetVariableValue("Alarm", true);
  EXPECT_EQ(t->Tick(0.4f), Status::Running);
  EXPECT_EQ(t->RunningTasks(), std::vector<std::string>{"Shoot"});
  t->SetVariableValue("Alarm", false);
  // Patrol had already waited 0.4 s before the alarm. Starting afresh it reaches 0.4, 0.8 and then
  // 1.2 s, so it succeeds on the third tick from here. Had the old time been kept, it would have
  // finished on the second.
  t->Tick(0.4f);
  EXPECT_EQ(t->RunningTasks(), std::vector<std::string>{"Patrol"});  // a fresh patrol wait
  EXPECT_EQ(t->Tick(0.4f), Status::Running);
  EXPECT_EQ(t->Tick(0.4f), Status::Success);  // 1 s of patrol done
  EXPECT_EQ(t->completedRuns(), 1);
}

TEST_F(BehaviorTreeTest, BadTreesAreReportedNamingTheNodeAndField) {
  struct Case {
    const char* doc;
    const char* mentions;
  };
  // Each row pairs a tree with the part of the message that must appear. Node paths count children
  // from 0, so root/1 is the second child; the Wait before it is valid without "seconds". 1e39 is
  // a valid JSON number but beyond the largest float, about 3.4e38.
  const Case cases[] = {
      {R"({"root": {"type": "Dance"}})", "unknown node type 'Dance'"},
      {R"({"root": {"type": "Wait", "seconds": "two"}})", "node 'root' (Wait), field 'seconds'"},
      {R"({"root": {"type": "Wait", "secs": 2}})", "field 'secs': unknown field"},
      {R"({"root": {"type": "DistanceLessThan", "target": "Pel", "distance": 3}})", "no variable 'Pel'"},
      {R"({"root": {"type": "Sequence", "children": [{"type": "Wait"}, {"type": "Log"}]}})",
       "node 'root/1' (Log), field 'text'"},
      {R"({"root": {"type": "Wait", "children": [{"type": "Wait"}]}})", "takes no children"},
      {R"({"root": {"type": "Inverter"}})", "exactly one \"child\""},
      {R"({"variables": {"Pell": {"type": "enemy"}}, "root": {"type": "Wait"}})", "variable 'Pell'"},
      {R"({"tree": {}})", "unknown key 'tree'"},
      {R"({"root": {"type": "Wait", "seconds": 1e39}})", "field 'seconds': the number 1e+39 is too large to store"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.doc);
    try {
      MakeTree(c.doc);
      // Reached only if loading did not throw. An exception of another type is not caught here and
      // fails the test as well.
      ADD_FAILURE() << "accepted";
    } catch (const eng::SceneDataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
    }
  }

  // Trees nested past the limit: 40 inverters (a tree too deep) and 100,000 sequences in a file
  // (JSON too deep) are refused with a message, never a stack overflow.
  std::string inverters = R"({"type": "Wait"})";
  // Each pass wraps the text once more, giving 40 inverters around a Wait, which is over the 32
  // levels allowed for nodes.
  for (int i = 0; i < 40; ++i) inverters = R"({"type": "Inverter", "child": )" + inverters + "}";
  try {
    MakeTree(R"({"root": )" + inverters + "}");
    ADD_FAILURE() << "a tree 40 deep was accepted";
  } catch (const eng::SceneDataError& e) {
    EXPECT_NE(std::string(e.what()).find("nodes are nested deeper than 32 levels"), std::string::npos) << e.what();
  }
  std::string sequences;
  // Openers, the leaf and closers are appended in turn, because wrapping the text 100,000 times
  // would copy the growing string on each pass. Each sequence opens an object and an array, so the
  // JSON is some 200,000 levels deep, far over the limit of 128.
  for (int i = 0; i < 100000; ++i) sequences += R"({"type": "Sequence", "children": [)";
  sequences += R"({"type": "Wait"})";
  for (int i = 0; i < 100000; ++i) sequences += "]}";
  WriteContent("behavior/deep.json", R"({"root": )" + sequences + "}");
  eng::GameObject* deep = NewScene().CreateGameObject("Deep");
  auto* dt = deep->AddComponent<BehaviorTree>();
  // This tree goes through a file and Load, so the refusal is a false result and a log line, not
  // an exception.
  dt->treeFile = "behavior/deep.json";
  EXPECT_FALSE(dt->Load());
  EXPECT_TRUE(eng::Log::Contains("nested deeper than 128 levels"));

  // A component whose file cannot be used logs why and stays still.
  WriteContent("behavior/broken.json", R"({"root": {"type": "Wait", "seconds": -1}})");
  eng::GameObject* g = NewScene().CreateGameObject("Guard");
  auto* t = g->AddComponent<BehaviorTree>();
  t->treeFile = "behavior/broken.json";
  EXPECT_FALSE(t->Load());
  EXPECT_TRUE(eng::Log::Contains("BehaviorTree on object 'Guard' does not run"));
  // The engine keeps updating the object after the failed load, and these frames must not complete
  // a run.
  Step(3);
  EXPECT_EQ(t->completedRuns(), 0);
}

TEST_F(BehaviorTreeTest, TheShippedSentryTurnsToATargetInRangeAndIdlesOtherwise) {
  // Only the scene is written here; the sentry tree comes from the content itself. The chest ends
  // up at (20, 1.4, 0), along +x from the guard.
  std::string file = WriteContent("scenes/sentry.json", R"({"objects": [
    {"name": "Guard", "components": [{"type": "BehaviorTree", "treeFile": "behavior/sentry.json"}]},
    {"name": "Hero", "position": [20, 0, 0], "children": [{"name": "Chest", "position": [0, 1.4, 0]}]}]})");
  engine->LoadSceneFileNow(file);
  eng::Scene& s = *engine->activeScene();
  eng::GameObject* guard = s.Find("Guard");
  eng::GameObject* hero = s.Find("Hero");
  auto* tree = guard->GetComponent<BehaviorTree>();
  ASSERT_TRUE(tree->loaded());
  Step(10);
  EXPECT_FALSE(tree->variables().GetBool("Alert"));  // no target: idles

  tree->SetVariableValue("Pell", hero);
  tree->SetVariableValue("Pell Center", s.Find("Hero/Chest"));
  // The guard starts facing +z and the target lies along +x, so the turn is 90 degrees: 90 / 240 =
  // 0.375 s, well inside the second given.
  Step(60);  // a second: a quarter turn at 240 degrees per second is done
  EXPECT_TRUE(tree->variables().GetBool("Alert"));
  eng::Vec3 f = guard->transform().forward();
  EXPECT_NEAR(f.x, 1, 0.01f);
  EXPECT_NEAR(f.z, 0, 0.01f);

  // Both variables stay set, so distance alone must clear "Alert" and bring back the idle task.
  hero->transform().SetPosition({100, 0, 0});
  Step(2);
  EXPECT_FALSE(tree->variables().GetBool("Alert"));
  EXPECT_EQ(tree->RunningTasks(), std::vector<std::string>{"Stand"});
}

}  // namespace
