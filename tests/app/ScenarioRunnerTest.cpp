// The scenario language: passing and failing expectations, malformed scripts, commands.
#include <fstream>
#include <sstream>

#include "app/ScenarioRunner.h"
#include "engine/core/Input.h"
#include "engine/core/Prefs.h"
#include "engine/core/Registry.h"
#include "engine/render/GlDevice.h"
#include "support/EngineFixture.h"

namespace {

// A counter that scripts can move in three ways: Bump adds 1, Add adds its argument and records
// it, and pressing R adds 1 without touching the history.
class Clicker : public eng::Component {
 public:
  int count = 0;
  std::vector<int> history;
  void Bump() { ++count; }
  void Add(int n) {
    count += n;
    history.push_back(n);
  }
  void Update() override {
    // Reacts to the key going down, not to its being held, so one press counts once.
    if (eng::Input::GetKeyDown(eng::Key::R)) ++count;
  }
};
// These names are what the scripts write, as in "call Counter ScenarioClicker Add 4".
ENG_REGISTER_COMPONENT(Clicker, "ScenarioClicker") {
  c.Field("count", &Clicker::count);
  c.Field("history", &Clicker::history);
  c.Handler("Bump", &Clicker::Bump);
  c.Handler("Add", &Clicker::Add);
}

class ScenarioRunnerTest : public testsupport::EngineTest {
 protected:
  // Clears the output first, so a message from an earlier Run cannot satisfy a later check. The
  // runner is new each time, but the engine is shared by all calls within one test. The build list
  // is loaded before the script so that "load 1" can find its scene by index.
  int Run(const std::string& script) {
    out.str("");
    engine->LoadBuildList();
    app::ScenarioRunner runner(*engine, 1.0f / 60, out);
    return runner.RunText(script, "test.scenario");
  }
  std::ostringstream out;
};

// In the second half, Add 4 brings the count to 4 and the R press makes it 5 in the next step. The
// step after that must leave it at 5, which shows that a press does not repeat.
TEST_F(ScenarioRunnerTest, PassingScriptExitsZero) {
  int rc = Run(R"(# a level with one counter
load 1
expect scene == 1
prefs set sound 0
expect prefs sound == 0
prefs delete sound
expect prefs sound == null
expect Hero.GameObject.tag == Player
expect Controller.TestController.waves[1].enemyCount == 5
expect Controller.TestController.title == "Level 1"
expect Controller.TestController.spot[2] ~= 3.00001
expect count Player == 1
expect active Hidden == false
expect exists Hero/Hand == true
expect exists Hero/Foot == false
expect log contains "loaded scene 'Data'"
expect log lacks "no such text anywhere"
load 2
call Counter ScenarioClicker Add 4
press R
step 1
expect Counter.ScenarioClicker.count == 5
expect Counter.ScenarioClicker.history[0] == 4
step 1
expect Counter.ScenarioClicker.count == 5
seconds 0.5
expect time >= 0.5
)");
  EXPECT_EQ(rc, 0) << out.str();
  // 17 is the number of expect lines in the script, so adding or removing one means changing it
  // here. It also shows that no expectation was passed over.
  EXPECT_NE(out.str().find("17 expectations held, 0 did not"), std::string::npos) << out.str();
}

TEST_F(ScenarioRunnerTest, FailedExpectationNamesTheLineAndBothValues) {
  int rc = Run("load 1\nexpect Controller.TestController.waves[0].enemyCount == 3\nexpect scene == 1\n");
  EXPECT_EQ(rc, 1);
  EXPECT_NE(out.str().find("test.scenario:2: expect Controller.TestController.waves[0].enemyCount == 3 failed: "
                           "expected == 3, actual 2"),
            std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("1 expectations held, 1 did not"), std::string::npos) << out.str();
}

TEST_F(ScenarioRunnerTest, MalformedScriptsExitTwoNamingTheLine) {
  // Exit code 2 marks a script that is badly written, as against 1 for one that fails while
  // running. Rows ending in a newline pin the message to its last character; the others match only
  // a part. The number rows sit just outside a type's range or far beyond it: 2147483648 is one
  // more than an int holds, 4294967296 would wrap to 0 in 32 bits, and 1e39 is above the largest
  // float.
  const std::pair<const char*, const char*> cases[] = {
      {"step 1\nfly away\n", "test.scenario:2: unknown command 'fly'"},
      {"key Hyperdrive down\n", "test.scenario:1: unknown key 'Hyperdrive'"},
      {"expect scene === 1\n", "test.scenario:1: unknown comparison '==='"},
      {"expect log has \"x\"\n", "test.scenario:1: unknown comparison 'has'"},
      {"step\n", "test.scenario:1: 'step' takes 1 to 2 arguments"},
      {"print \"unclosed\n", "test.scenario:1: a quoted text is not closed"},
      {"prefs set sound loud\n", "test.scenario:1: prefs takes"},
      // One row per argument check, each message whole to the end of its line.
      {"load\n", "test.scenario:1: 'load' takes 1 arguments\n"},
      {"teleport Hero 1 2\n", "test.scenario:1: 'teleport' takes 4 to 5 arguments\n"},
      {"teleport Hero 1 2 3 4 5\n", "test.scenario:1: 'teleport' takes 4 to 5 arguments\n"},
      {"load -1\n", "test.scenario:1: load needs a build index or a scene file\n"},
      {"step many\n", "test.scenario:1: step needs a frame count\n"},
      {"step -2\n", "test.scenario:1: step needs a frame count\n"},
      {"step 1 0\n", "test.scenario:1: step needs a positive frame time\n"},
      {"seconds -1\n", "test.scenario:1: seconds needs a number of seconds\n"},
      {"press Hyperdrive\n", "test.scenario:1: unknown key 'Hyperdrive'\n"},
      {"key W sideways\n", "test.scenario:1: key needs down or up\n"},
      {"slider Canvas/Volume loud\n", "test.scenario:1: slider needs a number\n"},
      {"call Counter ScenarioClicker Add four\n", "test.scenario:1: call's argument must be an integer\n"},
      {"damage Hero 0\n", "test.scenario:1: damage needs a positive amount\n"},
      {"teleport Hero 1 2 up\n", "test.scenario:1: teleport needs three coordinates X Y Z\n"},
      {"teleport Hero 1 2 3 north\n", "test.scenario:1: teleport takes a heading in degrees after X Y Z\n"},
      {"prefs delete\n", "test.scenario:1: prefs takes: set KEY INTEGER | delete KEY | clear\n"},
      {"prefs clear sound\n", "test.scenario:1: prefs takes: set KEY INTEGER | delete KEY | clear\n"},
      {"print scene frame\n", "test.scenario:1: print takes one WHAT\n"},
      {"expect scene == 1 2\n", "test.scenario:1: expect takes WHAT OP VALUE\n"},
      {"expect prefs sound 0\n", "test.scenario:1: expect takes WHAT OP VALUE\n"},
      {"expect log == x\n", "test.scenario:1: unknown comparison '==' (log takes contains or lacks)\n"},
      {"step 1\nstep 1 1 1\n", "test.scenario:2: 'step' takes 1 to 2 arguments\n"},
      // Numbers that pass as numbers but do not fit where the command stores them.
      {"prefs set a 2147483648\n", "test.scenario:1: a preference is an int"},
      {"prefs set a -2147483649\n", "test.scenario:1: a preference is an int"},
      {"step 4294967296\n", "test.scenario:1: step needs a frame count"},
      {"step 1 1e39\n", "test.scenario:1: step needs a positive frame time"},
      {"call Hero Health Damage 2147483648\n", "test.scenario:1: call's argument must be an integer"},
      {"damage Hero 1e300\n", "test.scenario:1: damage needs a positive amount"},
      {"teleport Hero 0 inf 0\n", "test.scenario:1: teleport needs three coordinates"},
  };
  for (auto [script, message] : cases) {
    // Expectations rather than asserts, so one bad row does not hide the rows after it.
    EXPECT_EQ(Run(script), 2) << script;
    EXPECT_NE(out.str().find(message), std::string::npos) << out.str();
  }
}

// These scripts are well formed, so they end with 1 and not 2: what is wrong shows only against
// the loaded build list, handlers and objects.
TEST_F(ScenarioRunnerTest, CommandsThatCannotBeCarriedOutFailTheRun) {
  EXPECT_EQ(Run("load 9\n"), 1);
  EXPECT_NE(out.str().find("no scene with build index 9"), std::string::npos) << out.str();
  EXPECT_EQ(Run("load 1\ncall Controller TestController Select\n"), 1);
  EXPECT_NE(out.str().find("needs an integer argument"), std::string::npos) << out.str();
  EXPECT_EQ(Run("load 1\nclick Hero\n"), 1);
}

bool IsPng(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  char h[8] = {};
  in.read(h, 8);
  // The PNG signature has the letters PNG in its second to fourth bytes. A missing file or one
  // shorter than 8 bytes leaves the stream failed and gives false.
  return in && std::string(h + 1, 3) == "PNG";
}

// A run that draws nothing opens an off-screen surface for each picture and closes it after, so
// the frames between pictures cost no drawing; a run that already draws keeps its surface.
TEST_F(ScenarioRunnerTest, APictureOpensASurfaceOnlyForItselfInARunThatDrawsNothing) {
  // With a device already open, the first run would count as one that draws, and the opening and
  // closing would not be tested.
  ASSERT_EQ(eng::GlDevice::Get(), nullptr);
  // Closes the device however the test ends, also when an assert or the skip returns early, so
  // that none is left for the next test.
  struct CloseAtEnd {
    ~CloseAtEnd() { eng::GlDevice::Close(); }
  } closeAtEnd;
  const int rc = Run("load 1\nscreenshot one.png\nstep 2\nscreenshot two.png\nstep 1\n");
  // Must come before the checks on the result, as a machine without a context cannot produce the
  // pictures.
  if (out.str().find("no drawing device could be opened") != std::string::npos)
    GTEST_SKIP() << "no off-screen GLES 3 context on this machine";
  EXPECT_EQ(rc, 0) << out.str();
  EXPECT_TRUE(IsPng(dataDir + "/one.png"));
  EXPECT_TRUE(IsPng(dataDir + "/two.png"));
  EXPECT_EQ(eng::GlDevice::Get(), nullptr) << "the surface opened for the pictures is still open";

  eng::GlDevice* device = eng::GlDevice::Open(eng::RenderMode::Offscreen, 320, 180);
  ASSERT_NE(device, nullptr);
  // The same pointer alone would not rule out a close and a reopening at the same address, so the
  // generation is compared as well.
  const unsigned long generation = eng::GlDevice::Generation();
  EXPECT_EQ(Run("load 1\nscreenshot three.png\nstep 1\n"), 0) << out.str();
  EXPECT_TRUE(IsPng(dataDir + "/three.png"));
  EXPECT_EQ(eng::GlDevice::Get(), device);
  EXPECT_EQ(eng::GlDevice::Generation(), generation);
}

}  // namespace
