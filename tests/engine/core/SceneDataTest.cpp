// Scene and template data: fields of every kind, references, templates, handlers, and the
// errors a designer gets for bad data.
#include <filesystem>
#include <fstream>

#include "engine/core/HandlerBinding.h"
#include "engine/core/ObjectFactory.h"
#include "engine/core/Registry.h"
#include "support/EngineFixture.h"

namespace {

// Loads scenes and templates from JSON into classes registered here, then checks the resulting
// objects or the text of the error. The registrations tie the names used in data to members and
// handlers, so the JSON in the tests and the expected messages depend on them. Good data comes
// from the fixture content; bad data is written to a file in the data folder and loaded from
// there. The last tests query the class registry directly, without loading a scene, to check that
// derived classes see what their bases registered.
struct Wave {
  int enemyCount = 1;
  // Stays at 100 when a record in the data leaves the field out; the loading test relies on this
  // for its first wave.
  float enemyHealth = 100;
  eng::TemplateRef enemy;
};
// These names also form the paths in error messages, such as TestController.waves[1].enemyCount.
ENG_REGISTER_RECORD(Wave, "TestWave") {
  c.Field("enemyCount", &Wave::enemyCount);
  c.Field("enemyHealth", &Wave::enemyHealth);
  c.Field("enemy", &Wave::enemy);
}

class Base : public eng::Component {
 public:
  std::string title = "base";
  int clicks = 0;
  // Takes no argument, in contrast to Controller::Select, so bindings of both shapes are covered.
  void Click() { ++clicks; }
};
ENG_REGISTER_COMPONENT(Base, "TestBaseMenu") {
  c.Field("title", &Base::title);
  c.Handler("Click", &Base::Click);
}

class Controller : public Base {
 public:
  bool flag = false;
  eng::Vec3 spot;
  eng::Quat turn;
  eng::Color tint;
  std::vector<Wave> waves;
  eng::Ref<eng::GameObject> hero;
  // Refers to a component, while hero refers to an object, so loading has to find the right
  // component on the object that the data names.
  eng::Ref<Controller> self;
  std::vector<eng::HandlerBinding> onClick;
  // Starts at -1 so that the level passed by a binding cannot be mistaken for the initial value.
  int selected = -1;
  void Select(int level) { selected = level; }
};
ENG_REGISTER_COMPONENT(Controller, "TestController") {
  // Links the base's registration, so title and Click can be used in data for TestController
  // without being listed again here.
  c.Base<Base>();
  c.Field("flag", &Controller::flag);
  c.Field("spot", &Controller::spot);
  c.Field("turn", &Controller::turn);
  c.Field("tint", &Controller::tint);
  c.Field("waves", &Controller::waves);
  c.Field("hero", &Controller::hero);
  c.Field("self", &Controller::self);
  c.Field("onClick", &Controller::onClick);
  c.Handler("Select", &Controller::Select);
}

// Holds one object reference, used to check where references lead after a template has been
// copied.
class Link : public eng::Component {
 public:
  eng::Ref<eng::GameObject> partner;
};
ENG_REGISTER_COMPONENT(Link, "TestLink") { c.Field("partner", &Link::partner); }

// A derived class whose registration runs before its base's: static initialisers in one file
// run top to bottom, so this is the order that two files may also happen to run in.
class LateBase : public eng::Component {
 public:
  int depth = 0;
  void Poke() {}
};
class EarlyDerived : public LateBase {
 public:
  int extra = 0;
};
// Keep this above the registration of LateBase. It names a base that is not registered yet, and
// with the two swapped the late-base case would no longer be tested.
ENG_REGISTER_COMPONENT(EarlyDerived, "TestEarlyDerived") {
  c.Base<LateBase>();
  c.Field("extra", &EarlyDerived::extra);
}
ENG_REGISTER_COMPONENT(LateBase, "TestLateBase") {
  c.Field("depth", &LateBase::depth);
  c.Handler("Poke", &LateBase::Poke);
}

class SceneDataTest : public testsupport::EngineTest {
 protected:
  // Replaces a file of the same name, so the table tests can reuse "bad.json" for each case. The
  // returned path is the one that the error message has to contain.
  std::string Write(const std::string& name, const std::string& text) {
    std::string f = dataDir + "/" + name;
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // caller loads it.
    std::ofstream(f) << text;
    return f;
  }
};

TEST_F(SceneDataTest, LoadsFieldsReferencesRecordsAndBindings) {
  engine->LoadSceneFileNow(testsupport::FixtureContent() + "/scenes/data.json");
  eng::Scene& s = *engine->activeScene();
  eng::GameObject* ctrlObj = s.FindByPath("Controller");
  ASSERT_NE(ctrlObj, nullptr);
  auto* c = ctrlObj->GetComponent<Controller>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->title, "Level 1");  // a base-class field
  EXPECT_TRUE(c->flag);
  EXPECT_EQ(c->spot, eng::Vec3(1, 2, 3));
  // Compared with a tolerance because the angle has been through a quaternion and back.
  EXPECT_NEAR(c->turn.EulerAngles().y, 90.0f, 0.01f);
  EXPECT_NEAR(c->tint.g, 128.0f / 255.0f, 1e-6);
  ASSERT_EQ(c->waves.size(), 2u);
  EXPECT_EQ(c->waves[1].enemyCount, 5);
  EXPECT_EQ(c->waves[0].enemyHealth, 100.0f);  // a default kept
  EXPECT_EQ(c->waves[1].enemy.name, "soldier");
  // Compares addresses: the reference must lead to the very object in this scene, not to an equal
  // one.
  EXPECT_EQ(c->hero.Get(), s.FindByPath("Hero"));
  EXPECT_EQ(c->self.Get(), c);
  EXPECT_EQ(s.FindByPath("Hero")->tag, "Player");
  EXPECT_EQ(s.FindByPath("Hero/Hand")->layer(), 3);
  // The path look-up finds inactive objects as well; otherwise this line would follow a null
  // pointer.
  EXPECT_FALSE(s.FindByPath("Hidden")->activeSelf());

  // An assertion that stops the test, since the next lines index both elements.
  ASSERT_EQ(c->onClick.size(), 2u);
  c->onClick[0].Invoke();
  c->onClick[1].Invoke();
  // Between them the two bindings reach the handler inherited from Base, once, and Controller's
  // own Select with the argument 2.
  EXPECT_EQ(c->clicks, 1);
  EXPECT_EQ(c->selected, 2);

  // A template placed by the scene, with an override on its root component.
  eng::GameObject* placed = s.FindByPath("Guard");
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->GetComponent<Base>()->title, "guard override");
  EXPECT_EQ(placed->transform().position(), eng::Vec3(10, 0, 5));
  // A reference with a path points inside the template copy.
  EXPECT_EQ(placed->GetComponent<Link>()->partner.Get(),
            placed->transform().Find("Gun") ? &placed->transform().Find("Gun")->gameObject() : nullptr);
  // Watcher lies outside the placed template, yet its reference leads to the Gun inside that copy.
  EXPECT_EQ(s.FindByPath("Watcher")->GetComponent<Link>()->partner.Get(),
            &placed->transform().Find("Gun")->gameObject());
}

TEST_F(SceneDataTest, CopiedTemplateReferencesPointIntoTheCopy) {
  // Instantiate is not told which scene to use, so one is opened first.
  NewScene();
  eng::TemplateRef t = eng::TemplateRef::Named("soldier");
  eng::GameObject* a = eng::Instantiate(t, eng::Vec3(1, 0, 0), eng::Quat::Identity());
  eng::GameObject* b = eng::Instantiate(t);
  ASSERT_NE(a, b);
  // Each copy is checked in both directions, root to Gun and Gun back to root. A reference still
  // pointing into the template or into the other copy would fail here.
  for (eng::GameObject* g : {a, b}) {
    eng::Transform* gun = g->transform().Find("Gun");
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(g->GetComponent<Link>()->partner.Get(), &gun->gameObject());
    EXPECT_EQ(gun->gameObject().GetComponent<Link>()->partner.Get(), g);
  }
  EXPECT_EQ(a->transform().position(), eng::Vec3(1, 0, 0));
  // Without a position argument the copy keeps the pose stored in the template; the copy above had
  // its pose replaced by the arguments.
  EXPECT_EQ(b->transform().position(), eng::Vec3(0, 0.5f, 0));  // the template's own pose

  // A live object copies too, with its current field values.
  b->GetComponent<Base>()->title = "changed";
  // Copies the object as it is now: the title set a moment ago is carried over, not the one from
  // the template.
  eng::GameObject* c = eng::Instantiate(*b);
  EXPECT_EQ(c->GetComponent<Base>()->title, "changed");
}

// The message is only a part of the expected error text, so a case can leave out the wording it
// does not care about. The first member labels the case in failure output.
struct BadCase {
  const char* what;
  const char* json;
  const char* message;
};

TEST_F(SceneDataTest, BadDataNamesFileObjectAndField) {
  // Each text has one mistake. A component of unknown class is named by its index, components[0],
  // because there is no registered class to name; later mistakes are named by class and field,
  // with list indices counted from zero, so waves[1] is the second wave.
  const BadCase cases[] = {
      {"unknown class", R"({"objects": [{"name": "Hero", "components": [{"type": "NoSuchThing"}]}]})",
       "object 'Hero', field 'components[0]': unknown component class 'NoSuchThing'"},
      {"unknown field", R"({"objects": [{"name": "Boss", "components": [{"type": "TestController", "flagg": true}]}]})",
       "object 'Boss', field 'TestController.flagg': class TestController has no field 'flagg'"},
      {"wrong type", R"({"objects": [{"name": "Boss", "components": [{"type": "TestController", "flag": 1}]}]})",
       "object 'Boss', field 'TestController.flag': expected true or false, got 1"},
      {"nested record field",
       R"({"objects": [{"name": "GC", "components": [{"type": "TestController", "waves": [{}, {"enemyCount": "many"}]}]}]})",
       "object 'GC', field 'TestController.waves[1].enemyCount': expected an integer"},
      {"dangling id",
       R"({"objects": [{"name": "GC", "components": [{"type": "TestController", "hero": {"ref": 42}}]}]})",
       "field 'TestController.hero': no object with id 42"},
      {"missing template",
       R"({"objects": [{"name": "GC", "components": [{"type": "TestController", "waves": [{"enemy": "ghost"}]}]}]})",
       "template 'ghost' does not exist"},
      {"template outside content",
       R"({"objects": [{"name": "GC", "components": [{"type": "TestController", "waves": [{"enemy": "../../etc/passwd"}]}]}]})",
       "must be a relative path inside the content folder"},
      {"path into a copy",
       R"({"objects": [{"id": 1, "template": "soldier"}, {"name": "GC", "components": [{"type": "TestController", "hero": {"ref": 1, "path": "Gun/Barrel"}}]}]})",
       "field 'TestController.hero': object 1 ('Soldier') has no child at 'Gun/Barrel'"},
      {"handler",
       R"({"objects": [{"id": 1, "name": "B", "components": [{"type": "TestController", "onClick": [{"target": {"ref": 1}, "component": "TestController", "handler": "Nope"}]}]}]})",
       "TestController has no handler 'Nope'"},
      {"handler argument",
       R"({"objects": [{"id": 1, "name": "B", "components": [{"type": "TestController", "onClick": [{"target": {"ref": 1}, "component": "TestController", "handler": "Select"}]}]}]})",
       "TestController.Select takes an integer \"arg\""},
      {"layer range", R"({"objects": [{"name": "L", "layer": 32}]})", "object 'L', field 'layer': layer must be 0..31"},
      {"object key", R"({"objects": [{"name": "K", "postion": [0, 0, 0]}]})",
       "object 'K': unknown object key 'postion'"},
      {"not json", R"({"objects": [)", "not valid JSON"},
  };
  for (const BadCase& c : cases) {
    std::string file = Write("bad.json", c.json);
    try {
      engine->LoadSceneFileNow(file);
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << c.what << ": loaded without an error";
    } catch (const eng::SceneDataError& e) {
      std::string m = e.what();
      EXPECT_NE(m.find(file), std::string::npos) << c.what << ": " << m;
      EXPECT_NE(m.find(c.message), std::string::npos) << c.what << ": " << m;
    }
  }
}

// Text of `depth` nested copies of `open` ... `close` around `inner`.
std::string Nested(const std::string& open, const std::string& inner, const std::string& close, int depth) {
  std::string s;
  // Nested("[", "", "]", 3) gives "[[[]]]". With an empty close it builds a list: Nested("1, ",
  // "1", "", 2) gives "1, 1, 1", with no comma left at the end.
  for (int i = 0; i < depth; ++i) s += open;
  s += inner;
  for (int i = 0; i < depth; ++i) s += close;
  return s;
}

// Data that parses but that the engine cannot store or build: each gives one short error naming
// the file, object and field, never a crash, a wrapped value or a stack overflow.
TEST_F(SceneDataTest, DataTheEngineCannotStoreOrBuildIsRefused) {
  struct Case {
    const char* what;
    // A std::string, unlike in BadCase, because several texts are assembled at run time.
    std::string json;
    const char* message;
  };
  // Two depth limits are told apart. An object with children adds two JSON levels, a brace and a
  // bracket, so 40 objects plus the outer two make 82 levels: below the 128 allowed for the text,
  // but above the 32 allowed for objects. The numbers lie just outside their types: 1e39 exceeds
  // the largest float, about 3.4e38. A scale of 3e38 still fits, but parent times child does not.
  const Case cases[] = {
      {"template placing itself", R"({"objects": [{"name": "G", "template": "cycle/self"}]})",
       "the template places itself: cycle/self -> cycle/self"},
      {"templates placing each other", R"({"objects": [{"name": "G", "template": "cycle/a"}]})",
       "the template places itself: cycle/a -> cycle/b -> cycle/a"},
      {"100,000 nested arrays in a field",
       R"({"objects": [{"name": "GC", "components": [{"type": "TestController", "waves": )" +
           Nested("[", "", "]", 100000) + "}]}]}",
       "nested deeper than 128 levels"},
      {"a children chain 50,000 deep",
       R"({"objects": [)" + Nested(R"({"name": "N", "children": [)", "", "]}", 50000) + "]}",
       "nested deeper than 128 levels"},
      {"objects nested 40 deep", R"({"objects": [)" + Nested(R"({"name": "N", "children": [)", "", "]}", 40) + "]}",
       "object 'N', field 'children': objects are nested deeper than 32 levels"},
      {"integer that wraps",
       R"({"objects": [{"name": "GC", "components": [{"type": "TestController", "waves": [{"enemyCount": 18446744073709551615}]}]}]})",
       "field 'TestController.waves[0].enemyCount': the integer 18446744073709551615 does not fit (-2147483648 to "
       "2147483647)"},
      {"integer below int",
       R"({"objects": [{"name": "GC", "components": [{"type": "TestController", "waves": [{"enemyCount": -2147483649}]}]}]})",
       "field 'TestController.waves[0].enemyCount': the integer -2147483649 does not fit"},
      {"float that overflows",
       R"({"objects": [{"name": "GC", "components": [{"type": "TestController", "waves": [{"enemyHealth": 1e39}]}]}]})",
       "field 'TestController.waves[0].enemyHealth': the number 1e+39 is too large to store"},
      {"position that overflows", R"({"objects": [{"name": "P", "position": [0, 1e300, 0]}]})",
       "object 'P', field 'position': the number 1e+300 is too large to store"},
      {"scales that multiply to infinity",
       R"({"objects": [{"name": "Big", "scale": [3e38, 1, 1], "children": [{"name": "Bigger", "scale": [3e38, 1, 1]}]}]})",
       "object 'Bigger', field 'scale': the scale in the world is not finite"},
      {"name that is an object", R"({"objects": [{"name": {"first": "Hero"}}]})",
       "field 'name': expected a string, got {\"first\":\"Hero\"}"},
      {"name that is a number", R"({"objects": [{"name": 7}]})", "field 'name': expected a string, got 7"},
      {"template name longer than a file name may be",
       R"({"objects": [{"name": "T", "template": ")" + std::string(300, 'f') + "\"}]}",
       "is longer than 200 characters"},
      {"long value quoted short", R"({"objects": [{"name": "Q", "tag": [)" + Nested("1, ", "1", "", 3000) + "]}]}",
       "characters)"},
  };
  for (const Case& c : cases) {
    std::string file = Write("bad.json", c.json);
    try {
      engine->LoadSceneFileNow(file);
      ADD_FAILURE() << c.what << ": loaded without an error";
    } catch (const eng::SceneDataError& e) {
      std::string m = e.what();
      // Failure output is cut to 300 characters, because a message that wrongly quoted the data
      // could be huge.
      EXPECT_NE(m.find(file), std::string::npos) << c.what << ": " << m.substr(0, 300);
      EXPECT_NE(m.find(c.message), std::string::npos) << c.what << ": " << m.substr(0, 300);
      // Bounds the message itself. The tag array in the last case has 3001 numbers, over 6000
      // characters even without spaces, so quoting it whole would break this limit.
      EXPECT_LT(m.size(), 2000u) << c.what;
    }
  }
}

TEST_F(SceneDataTest, FailedLoadKeepsTheCurrentScene) {
  eng::Scene& s = NewScene();
  s.CreateGameObject("still here");
  // The text is valid JSON but "objects" is not a list, so the load fails on the content and not
  // in the parser.
  EXPECT_THROW(engine->LoadSceneFileNow(Write("bad.json", "{\"objects\": 3}")), eng::SceneDataError);
  // Asks the engine again instead of using s, which would dangle if the failed load had replaced
  // the scene.
  ASSERT_NE(engine->activeScene(), nullptr);
  EXPECT_NE(engine->activeScene()->FindByPath("still here"), nullptr);
}

// Needs no engine fixture, as the registrations have run before the tests start.
TEST(ClassRegistryTest, BaseRegisteredLaterStillGivesItsFieldsAndHandlers) {
  const eng::ClassInfo* derived = eng::ClassRegistry::Instance().Find("TestEarlyDerived");
  ASSERT_NE(derived, nullptr);
  EXPECT_NE(derived->FindField("extra"), nullptr);
  EXPECT_NE(derived->FindField("depth"), nullptr);
  EXPECT_NE(derived->FindHandler("Poke"), nullptr);
  EXPECT_TRUE(derived->IsOrDerivesFrom("TestLateBase"));
  // Exactly the derived field and the inherited one, so linking the base late neither loses a
  // field nor lists one twice.
  EXPECT_EQ(derived->AllFields().size(), 2u);
}

// The engine's component families whose base registers in a file of its own: scene data sets
// the base's fields on the derived class.
struct BaseCase {
  const char* derived;
  const char* base;
  // A field that the base registers; finding it through the derived class shows that the two are
  // linked.
  const char* baseField;
};
class EngineBaseClassTest : public ::testing::TestWithParam<BaseCase> {};

TEST_P(EngineBaseClassTest, DerivedClassReadsTheBaseFields) {
  const BaseCase& c = GetParam();
  const eng::ClassInfo* info = eng::ClassRegistry::Instance().Find(c.derived);
  // Stops this case before info is followed; the other pairs run as tests of their own.
  ASSERT_NE(info, nullptr) << c.derived;
  EXPECT_TRUE(info->IsOrDerivesFrom(c.base)) << c.derived;
  EXPECT_NE(info->FindField(c.baseField), nullptr) << c.derived << "." << c.baseField;
}

// The last argument names each test after its derived class. GoogleTest requires these names to be
// unique and made of letters, digits or underscores, so a derived class can appear only once in
// this list.
INSTANTIATE_TEST_SUITE_P(Families, EngineBaseClassTest,
                         ::testing::Values(BaseCase{"MeshRenderer", "Renderer", "material"},
                                           BaseCase{"SkinnedMeshRenderer", "Renderer", "material"},
                                           BaseCase{"LineRenderer", "Renderer", "material"},
                                           BaseCase{"Image", "Graphic", "color"},
                                           BaseCase{"Text", "Graphic", "raycastTarget"},
                                           BaseCase{"Button", "Selectable", "interactable"},
                                           BaseCase{"Slider", "Selectable", "pressedColor"}),
                         [](const ::testing::TestParamInfo<BaseCase>& i) { return std::string(i.param.derived); });

}  // namespace
