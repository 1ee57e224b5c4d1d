// The frame's callback lists and the scene's look-ups while the scene changes under them:
// components switched on or added during a frame, a tag changed at run time, a destroyed
// camera.
#include <string>
#include <vector>

#include "engine/core/Registry.h"
#include "engine/render/Camera.h"
#include "support/EngineFixture.h"

namespace {

std::vector<std::string> gCalls;

class Ticker : public eng::Component {
 public:
  std::string label;
  eng::Component* wake = nullptr;  // switched on in this one's first Update
  bool addOnUpdate = false;
  void Update() override {
    gCalls.push_back(label);
    if (wake) std::exchange(wake, nullptr)->SetEnabled(true);
    if (addOnUpdate) {
      addOnUpdate = false;
      gameObject().AddComponent<Ticker>()->label = label + "+";
    }
  }
};
ENG_REGISTER_COMPONENT(Ticker, "CallbackListsTestTicker") {}

class Quiet : public eng::Component {};  // no every-frame callback at all

class CallbackListsTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    gCalls.clear();
    scene = &NewScene();
  }
  Ticker* Make(const std::string& label) {
    auto* t = scene->CreateGameObject(label)->AddComponent<Ticker>();
    t->label = label;
    return t;
  }
  std::vector<std::string> Take() { return std::exchange(gCalls, {}); }
  eng::Scene* scene = nullptr;
};

TEST_F(CallbackListsTest, ComponentsSwitchedOnDuringAFrameKeepTheirPlaceInTheOrder) {
  Ticker* a = Make("a");
  Ticker* b = Make("b");
  Ticker* c = Make("c");
  Step();
  Take();
  a->SetEnabled(false);
  c->SetEnabled(false);
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"b"}));
  b->wake = c;  // later in the order: runs in the same frame
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"b", "c"}));
  c->wake = a;  // earlier in the order: runs from the next frame on, before b
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"b", "c"}));
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(CallbackListsTest, ComponentAddedDuringUpdateRunsFromTheNextFrameAfterTheOthers) {
  Ticker* a = Make("a");
  Make("b");
  scene->CreateGameObject("q")->AddComponent<Quiet>();
  a->addOnUpdate = true;
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"a", "b"}));
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"a", "b", "a+"}));
}

TEST_F(CallbackListsTest, ObjectDeactivatedAndActivatedAgainKeepsItsPlace) {
  Make("a");
  Ticker* b = Make("b");
  Make("c");
  Step();
  Take();
  b->gameObject().SetActive(false);
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"a", "c"}));
  b->gameObject().SetActive(true);
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(CallbackListsTest, TagChangedAtRunTimeIsFoundUnderTheNewTagOnly) {
  eng::GameObject* first = scene->CreateGameObject("first");
  eng::GameObject* second = scene->CreateGameObject("second");
  first->tag = "Enemy";
  second->tag = "Enemy";
  EXPECT_EQ(scene->FindGameObjectsWithTag("Enemy"), (std::vector<eng::GameObject*>{first, second}));

  first->tag = "Player";
  EXPECT_EQ(scene->FindWithTag("Player"), first);
  EXPECT_EQ(scene->FindGameObjectsWithTag("Enemy"), (std::vector<eng::GameObject*>{second}));

  first->tag = "Enemy";  // back again: in creation order, not in the order of tagging
  EXPECT_EQ(scene->FindGameObjectsWithTag("Enemy"), (std::vector<eng::GameObject*>{first, second}));
  EXPECT_EQ(scene->FindWithTag("Player"), nullptr);

  second->SetActive(false);
  EXPECT_EQ(scene->FindGameObjectsWithTag("Enemy"), (std::vector<eng::GameObject*>{first}));
  eng::DestroyImmediate(first);
  EXPECT_EQ(scene->FindWithTag("Enemy"), nullptr);
}

TEST_F(CallbackListsTest, DestroyedCameraIsGoneFromLookUpsAtOnceAndAfterTheFrame) {
  auto* a = scene->CreateGameObject("A")->AddComponent<eng::Camera>();
  auto* b = scene->CreateGameObject("B")->AddComponent<eng::Camera>();
  EXPECT_EQ(scene->FindObjectsOfType<eng::Camera>(), (std::vector<eng::Camera*>{a, b}));
  eng::DestroyImmediate(a);
  EXPECT_EQ(scene->FindObjectsOfType<eng::Camera>(), (std::vector<eng::Camera*>{b}));
  EXPECT_EQ(scene->FindObjectOfType<eng::Camera>(), b);
  eng::Destroy(b);
  Step();  // freed at the end of the frame
  EXPECT_TRUE(scene->FindObjectsOfType<eng::Camera>(true).empty());
  EXPECT_EQ(scene->FindObjectOfType<eng::Component>(true), nullptr);
}

}  // namespace
