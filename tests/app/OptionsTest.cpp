// Command-line options: accepted forms and the messages for bad ones.
#include <gtest/gtest.h>

#include "app/Options.h"

namespace {

// Parses one argument list that holds every option together, so an option that consumed one
// argument too many or too few would upset those after it. --headless and --autoplay stand alone,
// while the others each take the argument that follows.
TEST(OptionsTest, ParsesEveryOption) {
  auto r = app::ParseOptions({"--headless", "--data-dir", "/tmp/d", "--seed", "42", "--scene", "2", "--seconds", "12.5",
                              "--frame-dt", "0.02", "--autoplay", "--script", "a.scenario", "--screenshot", "s.png",
                              "--level-file", "scenes/bottest.json"});
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(r.options.dataDir, "/tmp/d");
  EXPECT_EQ(r.options.seed, 42u);
  EXPECT_EQ(r.options.scene, 2);
  // The dereference needs a value to be present; the ASSERT on the error above ends the test first
  // if parsing failed.
  EXPECT_DOUBLE_EQ(*r.options.seconds, 12.5);
  EXPECT_FLOAT_EQ(r.options.frameDt, 0.02f);
  EXPECT_TRUE(r.options.autoplay);
  EXPECT_EQ(r.options.script, "a.scenario");
  EXPECT_EQ(r.options.screenshot, "s.png");
  EXPECT_EQ(r.options.levelFile, "scenes/bottest.json");
}

TEST(OptionsTest, WindowTakesASizeAndRefusesOthers) {
  EXPECT_FALSE(app::ParseOptions({}).options.window.has_value());
  EXPECT_EQ(app::ParseOptions({"--window", "1560x720"}).options.window, std::make_pair(1560, 720));
  // Missing halves, a wrong separator, a third part and a negative width are malformed. 100x100
  // has the accepted form, so it is refused for its size alone.
  for (const char* bad : {"1560", "1560x", "x720", "1560*720", "100x100", "1560x720x3", "-5x720"})
    EXPECT_NE(app::ParseOptions({"--window", bad}).error, "") << bad;
}

// Auto is stored as 0, so an absent option has to show as an empty optional and not as zero.
TEST(OptionsTest, QualityTakesLowHighOrAutoAndIsUnsetWithoutIt) {
  EXPECT_FALSE(app::ParseOptions({}).options.quality.has_value());
  EXPECT_EQ(app::ParseOptions({"--quality", "auto"}).options.quality, 0);
  EXPECT_EQ(app::ParseOptions({"--quality", "low"}).options.quality, 1);
  EXPECT_EQ(app::ParseOptions({"--quality", "high"}).options.quality, 2);
}

TEST(OptionsTest, BadOptionsGiveAClearMessage) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--fly"}, "unknown option '--fly'"},
      {{"--seed"}, "--seed needs a value"},
      {{"--seed", "-3"}, "--seed needs a non-negative integer"},
      {{"--scene", "two"}, "--scene needs a build index"},
      {{"--seconds", "1s"}, "--seconds needs a number"},
      {{"--frame-dt", "0"}, "--frame-dt needs seconds in (0, 1]"},
      {{"--level-file"}, "--level-file needs a value"},
      {{"--quality", "medium"}, "--quality needs low, high or auto, got 'medium'"},
      {{"--quality"}, "--quality needs a value"},
  };
  for (const auto& [args, message] : cases) {
    auto r = app::ParseOptions(args);
    // The expected text may stand anywhere in the error, so wording around it can change without
    // breaking a row.
    EXPECT_NE(r.error.find(message), std::string::npos) << r.error;
  }
}

}  // namespace
