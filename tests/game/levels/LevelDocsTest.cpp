// docs/levels.md tells a designer what each level holds; its tables (the cities, the waves and
// the streets' car and pedestrian mix) must say what the recipes set and what the game loads
// from the bake, row for row.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "game/mission/GameController.h"
#include "game/population/AIContoller.h"
#include "support/GameContentFixture.h"

namespace {

namespace fs = std::filesystem;
using Row = std::vector<std::string>;

// A file that cannot be opened gives an empty string, not an error. For the docs this ends in the
// "no table" assertions; for a recipe the JSON parser throws.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The cells of a markdown table row, trimmed: "| a | b |" gives {"a", "b"}.
Row Cells(const std::string& line) {
  Row cells;
  std::string cell;
  // Starts after the leading bar, and a cell is stored only when its closing bar is met. Text
  // after the last bar is dropped, so a row must end with one.
  for (size_t i = 1; i < line.size(); ++i) {
    if (line[i] != '|') {
      cell += line[i];
      continue;
    }
    // Only spaces are trimmed. A blank cell has no first character to find and becomes "".
    size_t b = cell.find_first_not_of(' '), e = cell.find_last_not_of(' ');
    cells.push_back(b == std::string::npos ? "" : cell.substr(b, e - b + 1));
    cell.clear();
  }
  return cells;
}

// The body rows of the table whose header row is `header`; empty when there is none.
std::vector<Row> Table(const std::string& doc, const Row& header) {
  // Reads only the first table with this header and stops at the first line after it that does not
  // start with a bar.
  std::vector<Row> rows;
  std::istringstream in(doc);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    bool isRow = line.starts_with("|");
    if (!inside) {
      // Cells must match in text and order, so renaming a column in the docs makes the table count
      // as missing.
      inside = isRow && Cells(line) == header;
      if (inside) std::getline(in, line);  // the "| --- |" line
      continue;
    }
    if (!isRow) break;
    rows.push_back(Cells(line));
  }
  return rows;
}

// A health bound as the docs write it: 12, 12.5.
std::string Number(double v) {
  // %g drops trailing zeros, so 12.0 gives "12", but it keeps only six significant digits.
  char b[32];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}

// "levels/soldier" -> "soldier"
std::string Kind(const std::string& templateName) { return fs::path(templateName).filename().string(); }

// Keeps order and repeats: {"levels/a", "levels/b"} gives "a, b", so the docs must list kinds in
// the order the level does.
std::string Kinds(const std::vector<std::string>& templates) {
  std::string s;
  for (const std::string& t : templates) s += (s.empty() ? "" : ", ") + Kind(t);
  return s;
}

// The result refers into the recipe passed in, which must outlive it. A missing key throws, and
// gtest reports that as a failure of the test.
const nlohmann::json& RecipeWaves(const nlohmann::json& recipe) {
  for (const nlohmann::json& o : recipe.at("objects"))
    if (o.value("name", "") == "Level") return o.at("overrides").at("GameController").at("waves");
  throw std::runtime_error("recipe " + recipe.value("name", "?") + " has no Level object");
}

class LevelDocsTest : public testsupport::GameContentTest {
 protected:
  void SetUp() override {
    GameContentTest::SetUp();
    engine->LoadBuildList();
  }
};

// Builds the rows the docs should hold, level by level, and compares whole tables at the end. The
// waves are also checked against the recipe on the way, so a stale bake shows up apart from stale
// docs.
TEST_F(LevelDocsTest, TheLevelTablesSayWhatTheRecipesAndTheBakedLevelsHold) {
  const fs::path source = fs::path(CITYGAME_CONTENT_DIR).parent_path();
  const std::string doc = ReadText(source / "docs" / "levels.md");
  const std::vector<Row> cities = Table(doc, {"index", "scene", "recipe", "district", "city (cells)", "cell", "lanes", "seed", "parks"});
  const std::vector<Row> waves = Table(doc, {"level", "wave", "enemies", "health", "kinds", "text"});
  const std::vector<Row> streets = Table(doc, {"level", "cars", "pedestrians"});
  // Stops here when a table is missing, which says more than a long mismatch against an empty
  // list.
  ASSERT_FALSE(cities.empty()) << "docs/levels.md: no city table";
  ASSERT_FALSE(waves.empty()) << "docs/levels.md: no wave table";
  ASSERT_FALSE(streets.empty()) << "docs/levels.md: no table of the streets' cars and pedestrians";

  std::vector<Row> expectedCities, expectedWaves, expectedStreets;
  // Index 0 is skipped because it is the menu, which has no recipe.
  for (int index = 1; index < engine->sceneCount(); ++index) {
    const std::string scene = engine->buildList()[static_cast<size_t>(index)];
    // The scene's file name picks the recipe: "levels/level1.json" gives "level1" and so
    // content/recipes/level1.json.
    const std::string name = fs::path(scene).stem().string();
    SCOPED_TRACE("level " + std::to_string(index) + " (" + name + ")");
    const std::string level = std::to_string(index);
    const nlohmann::json recipe = nlohmann::json::parse(ReadText(source / "content" / "recipes" / (name + ".json")));
    // dump() writes numbers as JSON does, so 2.0 stays "2.0" and the docs must write it that way.
    // The district is read with value() instead, as dump() would put quotes round it.
    expectedCities.push_back({level, "`" + scene + "`", "`content/recipes/" + name + ".json`",
                              recipe.value("district", ""),
                              recipe["size"][0].dump() + " × " + recipe["size"][1].dump(),
                              recipe["cellSize"][0].dump(), recipe["traffic"]["roadWidth"].dump(), recipe["seed"].dump(),
                              recipe["parkChance"].dump()});

    // The game's own view of the waves (the baked scene as loaded) agrees with the recipe.
    engine->LoadSceneNow(index);
    // Read straight after loading, before any frame has run.
    auto controllers = engine->activeScene()->FindObjectsOfType<game::GameController>();
    ASSERT_EQ(controllers.size(), 1u);
    auto traffic = engine->activeScene()->FindObjectsOfType<game::AIContoller>();
    ASSERT_EQ(traffic.size(), 1u);
    std::vector<std::string> cars, people;
    for (const eng::TemplateRef& t : traffic[0]->vehiclesPrefabs) cars.push_back(t.name);
    for (const eng::TemplateRef& t : traffic[0]->humansPrefabs) people.push_back(t.name);
    expectedStreets.push_back({level, Kinds(cars), Kinds(people)});
    const std::vector<game::WaveSettings>& loaded = controllers[0]->waves;
    const nlohmann::json& written = RecipeWaves(recipe);
    // Must be fatal: the loop below uses one index for both lists.
    ASSERT_EQ(loaded.size(), written.size());
    for (size_t w = 0; w < loaded.size(); ++w) {
      const game::WaveSettings& l = loaded[w];
      std::vector<std::string> kinds;
      for (const eng::TemplateRef& t : l.enemyPrefabs) kinds.push_back(t.name);
      EXPECT_EQ(kinds, written[w]["enemyPrefabs"].get<std::vector<std::string>>()) << "wave " << w + 1;
      EXPECT_EQ(l.enemyCount, written[w]["enemyCount"].get<int>()) << "wave " << w + 1;
      EXPECT_EQ(l.startWaveText, written[w]["startWaveText"].get<std::string>()) << "wave " << w + 1;
      // Waves count from 1 in the docs. The health cell joins both bounds with an en dash, as in
      // 12–12.5.
      expectedWaves.push_back({level, std::to_string(w + 1), std::to_string(l.enemyCount),
                               Number(l.enemyMinLife) + "–" + Number(l.enemyMaxLife), Kinds(kinds),
                               "\"" + l.startWaveText + "\""});
    }
  }
  // Compares order and number of rows too, so a row left in the docs for a level no longer built
  // fails as well.
  EXPECT_EQ(cities, expectedCities);
  EXPECT_EQ(waves, expectedWaves);
  EXPECT_EQ(streets, expectedStreets);
}

}  // namespace
