// Preferences: round trip through the file, atomic replacement, damaged files.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Prefs.h"
#include "support/EngineFixture.h"

namespace {

using PrefsTest = testsupport::EngineTest;

std::string ReadAll(const std::string& f) {
  std::ifstream in(f);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST_F(PrefsTest, ValuesSurviveAReopenAndDeletesStick) {
  eng::Prefs::SetInt("sound", 0);
  eng::Prefs::SetInt("maxcars", 14);
  eng::Prefs::SetInt("continue", 3);
  eng::Prefs::DeleteKey("continue");
  eng::Prefs::Open(dataDir + "/prefs.json");
  EXPECT_EQ(eng::Prefs::GetInt("sound", 1), 0);
  EXPECT_EQ(eng::Prefs::GetInt("maxcars", 20), 14);
  EXPECT_FALSE(eng::Prefs::HasKey("continue"));
  EXPECT_EQ(eng::Prefs::GetInt("continue", 0), 0);
  EXPECT_EQ(eng::Prefs::GetInt("progress", 7), 7);
}

TEST_F(PrefsTest, EveryWriteReplacesTheWholeFileAndLeavesNoTemporary) {
  const std::string file = dataDir + "/prefs.json";
  for (int i = 0; i < 20; ++i) eng::Prefs::SetInt("progress", i);
  EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
  auto j = nlohmann::json::parse(ReadAll(file));
  EXPECT_EQ(j["progress"], 19);
}

TEST_F(PrefsTest, DamagedFileIsLoggedKeptAsideAndTreatedAsEmpty) {
  const std::string file = dataDir + "/prefs.json";
  for (const char* damaged : {"{\"sound\": 1, \"maxc", "[1, 2]", "{\"sound\": \"on\"}"}) {
    { std::ofstream(file) << damaged; }
    eng::Log::Clear();
    eng::Prefs::Open(file);
    EXPECT_TRUE(eng::Log::Contains("could not be read")) << damaged;
    EXPECT_FALSE(eng::Prefs::HasKey("sound")) << damaged;
    EXPECT_EQ(ReadAll(file + ".damaged"), damaged);
    eng::Prefs::SetInt("sound", 1);  // the game goes on and can save again
    EXPECT_EQ(nlohmann::json::parse(ReadAll(file))["sound"], 1);
  }
}

}  // namespace
