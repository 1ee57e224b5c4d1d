// Reading and writing enumerations by the names data gives their values.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/EnumNames.h"

namespace enumtest {
// Maps a small enumeration to names and back, and reads it from JSON through FieldCodec. The
// registered list supplies the names, the wording of errors and the positions that numeric data
// refers to, so its order is part of the data format.
enum class Weather { Sun, Rain, Fog };
}  // namespace enumtest

// Positions count from zero in this order: sun 0, rain 1, fog 2.
ENG_ENUM_NAMES(enumtest::Weather, "a weather", {enumtest::Weather::Sun, "sun"}, {enumtest::Weather::Rain, "rain"},
               {enumtest::Weather::Fog, "fog"});

namespace {

using enumtest::Weather;

TEST(EnumNamesTest, NamesAndValuesMapBothWays) {
  struct Case {
    const char* name;
    Weather value;
  };
  for (const Case& c : {Case{"sun", Weather::Sun}, Case{"rain", Weather::Rain}, Case{"fog", Weather::Fog}}) {
    Weather w = Weather::Sun;
    EXPECT_TRUE(eng::EnumFromName(c.name, w)) << c.name;
    EXPECT_EQ(w, c.value) << c.name;
    EXPECT_STREQ(eng::EnumName(c.value), c.name);
    EXPECT_EQ(eng::FieldCodec<Weather>::Save(c.value), nlohmann::json(c.name));
  }
  // A value missing from the list gives a null pointer, which callers must check before using it
  // as text.
  EXPECT_EQ(eng::EnumName(static_cast<Weather>(7)), nullptr);
  EXPECT_EQ(eng::EnumNameChoices<Weather>(), "\"sun\", \"rain\" or \"fog\"");
}

TEST(EnumNamesTest, UnknownNamesLeaveTheValueAndLoadingFailsWithTheChoices) {
  Weather w = Weather::Rain;
  // Names match exactly: case and a trailing space count.
  for (const char* bad : {"Sun", "", "snow", "sun "}) {
    EXPECT_FALSE(eng::EnumFromName(bad, w)) << '"' << bad << '"';
    EXPECT_EQ(w, Weather::Rain);
  }
  eng::LoadContext ctx;
  // 3 is one past the last position, and true is not taken as 1.
  for (const nlohmann::json& bad :
       {nlohmann::json("snow"), nlohmann::json(3), nlohmann::json(-1), nlohmann::json(true)}) {
    try {
      eng::FieldCodec<Weather>::Load(w, bad, ctx);
      ADD_FAILURE() << bad.dump() << " was read";
    } catch (const eng::SceneDataError& e) {
      EXPECT_NE(std::string(e.what()).find("expected a weather (one of sun, rain, fog), got " + bad.dump()),
                std::string::npos)
          << e.what();
    }
  }
}

TEST(EnumNamesTest, LoadingTakesANameOrAPositionInTheList) {
  struct Case {
    nlohmann::json data;
    Weather value;
  };
  for (const Case& c : {Case{"fog", Weather::Fog}, Case{0, Weather::Sun}, Case{2, Weather::Fog}}) {
    // Starts at a value that no case expects, so a load that wrote nothing would fail.
    Weather w = Weather::Rain;
    eng::LoadContext ctx;
    eng::FieldCodec<Weather>::Load(w, c.data, ctx);
    EXPECT_EQ(w, c.value) << c.data.dump();
  }
}

}  // namespace
