// Preferences: round trip through the file, atomic replacement, damaged files.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/Prefs.h"
#include "support/EngineFixture.h"

namespace {

using PrefsTest = testsupport::EngineTest;

// A file that cannot be opened gives an empty string, which then fails the caller's comparison or
// JSON parse.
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
  // Opening the same path again makes the checks below depend on what reached the disk; no
  // separate save call is needed before it.
  eng::Prefs::Open(dataDir + "/prefs.json");
  // The fallbacks differ from the stored values, so a lost key would show. A stored 0 must come
  // back as 0, not as the fallback 1.
  EXPECT_EQ(eng::Prefs::GetInt("sound", 1), 0);
  EXPECT_EQ(eng::Prefs::GetInt("maxcars", 20), 14);
  EXPECT_FALSE(eng::Prefs::HasKey("continue"));
  EXPECT_EQ(eng::Prefs::GetInt("continue", 0), 0);
  EXPECT_EQ(eng::Prefs::GetInt("progress", 7), 7);
}

// Every file in the data folder other than prefs.json and the kept damaged ones.
std::vector<std::string> StrayFiles(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    // rfind with position 0 is a prefix test: "prefs.json.damaged-2" is skipped, while
    // "prefs.json.tmp" is reported.
    if (name != "prefs.json" && name.rfind("prefs.json.damaged", 0) != 0) out.push_back(name);
  }
  return out;
}

TEST_F(PrefsTest, EveryWriteReplacesTheWholeFileAndLeavesNoTemporary) {
  const std::string file = dataDir + "/prefs.json";
  for (int i = 0; i < 20; ++i) eng::Prefs::SetInt("progress", i);
  EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
  // Catches leftovers under any other name, which the check for ".tmp" alone would miss.
  EXPECT_TRUE(StrayFiles(dataDir).empty());
  auto j = nlohmann::json::parse(ReadAll(file));
  EXPECT_EQ(j["progress"], 19);
}

TEST_F(PrefsTest, DamagedFileIsLoggedKeptAsideAndTreatedAsEmpty) {
  const std::string file = dataDir + "/prefs.json";
  // Picks the expected name of the kept copy: 0 gives ".damaged", 1 gives ".damaged-2" and 2 gives
  // ".damaged-3".
  int kept = 0;
  // Three kinds of damage: JSON cut off midway, valid JSON whose root is not an object, and an
  // object with a value that is not an integer.
  for (const char* damaged : {"{\"sound\": 1, \"maxc", "[1, 2]", "{\"sound\": \"on\"}"}) {
    { std::ofstream(file) << damaged; }
    // Without this, the message from an earlier round would satisfy the check.
    eng::Log::Clear();
    eng::Prefs::Open(file);
    EXPECT_TRUE(eng::Log::Contains("could not be read")) << damaged;
    EXPECT_FALSE(eng::Prefs::HasKey("sound")) << damaged;
    // Each damaged file is kept under a name of its own; the earlier ones stay as they were.
    EXPECT_EQ(ReadAll(file + ".damaged" + (kept == 0 ? std::string() : "-" + std::to_string(kept + 1))), damaged);
    EXPECT_EQ(ReadAll(file + ".damaged"), "{\"sound\": 1, \"maxc");
    ++kept;
    eng::Prefs::SetInt("sound", 1);  // the game goes on and can save again
    EXPECT_EQ(nlohmann::json::parse(ReadAll(file))["sound"], 1);
  }
}

TEST_F(PrefsTest, IntegersThatDoNotFitAnIntMakeTheFileDamagedInsteadOfWrapping) {
  const std::string file = dataDir + "/prefs.json";
  // The first two values lie one step outside the range of a 32-bit int; the exact ends of that
  // range are accepted further down.
  const char* const tooLarge[] = {
      "2147483648",            // would read as -2147483648
      "-2147483649",           // would read as 2147483647
      "9223372036854775808",   // 2^63, would read as 0
      "18446744073709551615",  // 2^64 - 1
      "1e3",                   // not an integer at all
  };
  for (const char* v : tooLarge) {
    { std::ofstream(file) << "{\"maxcars\": " << v << "}"; }
    eng::Log::Clear();
    eng::Prefs::Open(file);
    EXPECT_TRUE(eng::Log::Contains("could not be read")) << v;
    // The log must also name the key whose value was refused.
    EXPECT_TRUE(eng::Log::Contains("maxcars")) << v;
    EXPECT_FALSE(eng::Prefs::HasKey("maxcars")) << v;
  }
  { std::ofstream(file) << "{\"a\": 2147483647, \"b\": -2147483648}"; }
  eng::Prefs::Open(file);
  EXPECT_EQ(eng::Prefs::GetInt("a"), 2147483647);
  EXPECT_EQ(eng::Prefs::GetInt("b"), -2147483648);
}

TEST_F(PrefsTest, WritesNeverFollowALinkOutOfTheDataFolder) {
  const std::string file = dataDir + "/prefs.json";
  const std::string outside = dataDir + "-outside.json";
  { std::ofstream(outside) << "{\"untouched\": 1}"; }
  // create_symlink fails if the name is already taken.
  std::filesystem::remove(file);
  std::filesystem::create_symlink(outside, file);
  std::filesystem::create_symlink(outside, file + ".tmp");  // the name older builds wrote through
  eng::Prefs::Open(file);
  eng::Prefs::SetInt("sound", 0);
  EXPECT_EQ(ReadAll(outside), "{\"untouched\": 1}");
  // The write replaced the link itself with a regular file instead of writing through it.
  EXPECT_FALSE(std::filesystem::is_symlink(file));
  EXPECT_EQ(nlohmann::json::parse(ReadAll(file))["sound"], 0);
  // This file lies beside the data folder, not in it, so the test removes it itself.
  std::filesystem::remove(outside);
}

TEST_F(PrefsTest, ATemporaryFileLeftByAKilledRunIsRemovedAndAFailedWriteLeavesNone) {
  const std::string file = dataDir + "/prefs.json";
  { std::ofstream(file + ".tmp-Ab12Cd") << "{\"sound\": 0"; }
  eng::Prefs::Open(file);
  EXPECT_TRUE(StrayFiles(dataDir).empty());
  // A folder where the file should be: the rename fails, the temporary file must go.
  std::filesystem::remove(file);
  // The subfolder keeps the directory from being empty, so a plain file cannot be renamed over it.
  std::filesystem::create_directories(file + "/blocked");
  eng::Log::Clear();
  eng::Prefs::SetInt("sound", 1);
  EXPECT_TRUE(eng::Log::Contains("could not be written to " + file + " (cannot replace the file: Is a directory)"));
  // StrayFiles skips the name prefs.json, so the blocking folder does not count and only a
  // leftover temporary would.
  EXPECT_TRUE(StrayFiles(dataDir).empty());
  // A plain remove would fail on a folder that is not empty.
  std::filesystem::remove_all(file);
}

}  // namespace
