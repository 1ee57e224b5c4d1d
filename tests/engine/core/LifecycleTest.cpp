// Order of the lifecycle callbacks, activation and enabling, and errors inside callbacks.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Registry.h"
#include "support/EngineFixture.h"

namespace {

// Each test runs the engine frame by frame and compares the callbacks that ran, in exact order,
// with an expected list. Recorder components append a string per callback to one shared list, and
// Step advances the frames, so clearing the list between steps isolates what the next action
// caused. Follower and Chain instead call through object references in Update, and their tests
// read the engine log for the resulting error text. The list outlives each test, so the fixture
// empties it during set-up.
std::vector<std::string> gCalls;

class Recorder : public eng::Component {
 public:
  // AddComponent runs Awake and OnEnable before it returns, so for a component added by code those
  // two are recorded as "r" even if the caller sets a label right after. A label from scene data
  // is already in place by Awake.
  std::string label = "r";
  void Awake() override { gCalls.push_back(label + ".Awake"); }
  void OnEnable() override { gCalls.push_back(label + ".OnEnable"); }
  void Start() override { gCalls.push_back(label + ".Start"); }
  void Update() override { gCalls.push_back(label + ".Update"); }
  void OnDisable() override { gCalls.push_back(label + ".OnDisable"); }
  void OnDestroy() override { gCalls.push_back(label + ".OnDestroy"); }
};

ENG_REGISTER_COMPONENT(Recorder, "Recorder") { c.Field("label", &Recorder::label); }

class Follower : public eng::Component {
 public:
  eng::Ref<eng::GameObject> target;
  int updates = 0;
  void Update() override {
    // Counted before the reference is used, so an Update that raises still counts.
    ++updates;
    target->SetActive(true);  // raises when the target is gone
  }
};

ENG_REGISTER_COMPONENT(Follower, "Follower") { c.Field("target", &Follower::target); }

class Chain : public eng::Component {
 public:
  std::vector<eng::Ref<eng::GameObject>> links;
  void Update() override {
    // A link that raises ends the whole loop, so the error names the first bad index and later
    // links are not reached.
    for (auto& l : links) l->SetActive(true);
  }
};

ENG_REGISTER_COMPONENT(Chain, "Chain") { c.Field("links", &Chain::links); }

// Gives the position of the first matching call. SIZE_MAX means it never ran; being larger than
// any index, it fails an EXPECT_LT when it stands on the left.
size_t IndexOf(const std::string& call) {
  for (size_t i = 0; i < gCalls.size(); ++i)
    if (gCalls[i] == call) return i;
  return SIZE_MAX;
}

class LifecycleTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Cleared after the base set-up, so the list starts empty whatever ran before.
    gCalls.clear();
  }
};

TEST_F(LifecycleTest, LoadedSceneCreatesEveryComponentBeforeAnyFirstFrame) {
  engine->LoadSceneFileNow(testsupport::FixtureContent() + "/scenes/lifecycle.json");
  // Awake and OnEnable come in pairs, object by object, and no Start appears until a frame is
  // stepped.
  EXPECT_EQ(gCalls,
            (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "c.Awake", "c.OnEnable"}));
  Step();
  ASSERT_NE(IndexOf("c.Start"), SIZE_MAX);
  // c is created last, so its Start coming before a's Update shows that the Starts are not
  // interleaved with the Updates.
  EXPECT_LT(IndexOf("c.Start"), IndexOf("a.Update"));
  EXPECT_LT(IndexOf("a.Start"), IndexOf("a.Update"));
  // The inactive object "Sleeper" (label d) was never created.
  EXPECT_EQ(IndexOf("d.Awake"), SIZE_MAX);
}

TEST_F(LifecycleTest, ComponentAddedDuringPlayIsCreatedAtOnceAndStartsBeforeItsFirstUpdate) {
  eng::Scene& s = NewScene();
  eng::GameObject* g = s.CreateGameObject("g");
  // One frame passes first, so the component joins a scene that is already running.
  Step();
  auto* r = g->AddComponent<Recorder>();
  r->label = "late";
  EXPECT_EQ(gCalls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));  // label set after creation
  gCalls.clear();
  Step();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"late.Start", "late.Update"}));
}

TEST_F(LifecycleTest, InactiveObjectsAndDisabledComponentsGetNoEveryFrameCalls) {
  eng::Scene& s = NewScene();
  eng::GameObject* parent = s.CreateGameObject("parent");
  eng::GameObject* child = s.CreateGameObject("child", &parent->transform());
  child->AddComponent<Recorder>()->label = "child";
  auto* other = s.CreateGameObject("other")->AddComponent<Recorder>();
  other->label = "other";
  // This frame uses up the Start calls, which keeps them out of the lists compared below.
  Step();
  gCalls.clear();

  // The two ways to switch off are tested together: an inactive parent reaches the child's
  // component through the hierarchy, while SetEnabled touches a single component.
  parent->SetActive(false);
  other->SetEnabled(false);
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  Step(3);
  // Three frames add nothing beyond one OnDisable each.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"child.OnDisable", "other.OnDisable"}));

  gCalls.clear();
  parent->SetActive(true);
  other->SetEnabled(true);
  Step();
  // Switching back on repeats OnEnable but neither Awake nor Start.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"child.OnEnable", "other.OnEnable", "child.Update", "other.Update"}));
}

TEST_F(LifecycleTest, ObjectCreatedInactiveIsCreatedWhenFirstActivated) {
  eng::Scene& s = NewScene();
  eng::GameObject* g = s.CreateGameObject("g");
  // Must come before AddComponent, which would otherwise run Awake at once.
  g->SetActive(false);
  g->AddComponent<Recorder>();
  Step();
  EXPECT_TRUE(gCalls.empty());
  g->SetActive(true);
  Step();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update"}));
}

TEST_F(LifecycleTest, MissingReferenceEndsTheCallbackAndTheFrameGoesOn) {
  eng::Scene& s = NewScene();
  eng::GameObject* target = s.CreateGameObject("target");
  auto* f = s.CreateGameObject("follower")->AddComponent<Follower>();
  f->target = target;
  auto* after = s.CreateGameObject("after")->AddComponent<Recorder>();
  after->label = "after";
  Step();
  EXPECT_FALSE(eng::Log::Contains("error"));

  // Takes effect at once, so the reference is already empty before the next frame.
  eng::DestroyImmediate(target);
  EXPECT_FALSE(f->target);
  gCalls.clear();
  Step();
  // One Update that succeeded plus the one that raised.
  EXPECT_EQ(f->updates, 2);
  EXPECT_TRUE(eng::Log::Contains("error in Update of Follower on object 'follower'"));
  EXPECT_EQ(gCalls, (std::vector<std::string>{"after.Update"}));  // the next component still ran
}

// A reference met empty in a callback is logged with the file the component's data came from
// (a template's own file for its copies) and the field that holds it, where before the line
// named only the object.
class MissingReferenceLogTest : public LifecycleTest {
 protected:
  // Adds the test's own data folder as a content root, so the template written below can be found
  // as "test/follower".
  std::vector<std::string> ContentDirs() const override {
    return {dataDir + "/content", testsupport::FixtureContent()};
  }
};

TEST_F(MissingReferenceLogTest, TheLineNamesTheFileAndTheField) {
  std::string templ =
      WriteDataFile("content/templates/test/follower.json", R"({"name": "unset", "components": [{"type": "Follower"}]})");
  // The template's object gets no target, "placed" gets a live one, and the chain holds a live
  // link at index 0 and a null at index 1.
  std::string scene = WriteDataFile("refs.json", R"({"objects": [
      {"id": 1, "name": "target"},
      {"template": "test/follower"},
      {"name": "placed", "components": [{"type": "Follower", "target": {"ref": 1}}]},
      {"name": "chain", "components": [{"type": "Chain", "links": [{"ref": 1}, null]}]}]})");
  engine->LoadSceneFileNow(scene);
  Step();
  // The expected path is the template's, although the object was placed by the scene file.
  EXPECT_TRUE(eng::Log::Contains("error in Update of Follower on object 'unset' (" + templ +
                                 ", field 'Follower.target'): the reference is not set"));
  EXPECT_TRUE(eng::Log::Contains("error in Update of Chain on object 'chain' (" + scene +
                                 ", field 'Chain.links[1]'): the reference is not set"));
  EXPECT_FALSE(eng::Log::Contains("on object 'placed'"));
  eng::DestroyImmediate(engine->activeScene()->Find("target"));
  Step();
  EXPECT_TRUE(eng::Log::Contains("error in Update of Follower on object 'placed' (" + scene +
                                 ", field 'Follower.target'): the referenced object has been destroyed"));
  // In the first frame link 0 worked and link 1 failed; now link 0 fails first, with the text for
  // a destroyed object instead of an unset one.
  EXPECT_TRUE(eng::Log::Contains("error in Update of Chain on object 'chain' (" + scene +
                                 ", field 'Chain.links[0]'): the referenced object has been destroyed"));
}

// A component made by code has no file; the field is still named.
TEST_F(MissingReferenceLogTest, ACodeMadeComponentNamesTheField) {
  eng::Scene& s = NewScene();
  s.CreateGameObject("loose")->AddComponent<Follower>();
  Step();
  EXPECT_TRUE(eng::Log::Contains(
      "error in Update of Follower on object 'loose' (field 'Follower.target'): the reference is not set"));
}

}  // namespace
