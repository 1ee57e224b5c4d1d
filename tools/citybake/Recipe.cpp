/*
 * Reads a level recipe from JSON and checks it before the bake relies on it, throwing
 * CityDataError with file, line and field for a bad value. ReadRecipe loads the text and hands it
 * to ParseRecipe, which parses the keys one by one and then runs the checks that span several
 * keys. Those have an order: the theme may supply the cell size and lane distance, and only then
 * can the city's extent be judged. Keys that are absent keep the defaults of Recipe or take the
 * theme's values.
 */
#include "tools/citybake/Recipe.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/ContentFile.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/JsonText.h"
#include "engine/core/Template.h"
#include "packages/city/CityLayout.h"
#include "packages/city/CityTheme.h"

namespace citybake {
namespace {

// Typed access to JSON values with located errors. It refers to the recipe being filled, and Fail
// uses that recipe's file name and line table, so both must be set before the first read. Fail
// never returns, which is why callers go on without a check.
struct Reader {
  const Recipe& r;
  [[noreturn]] void Fail(const std::string& path, const std::string& what) const {
    throw city::CityDataError(r.Where(path) + what);
  }
  int Int(const nlohmann::json& j, const std::string& path, int lo, int hi) const {
    if (!j.is_number_integer()) Fail(path, "expected an integer, got " + eng::ShortDump(j));
    // Read in 64 bits and range-checked before narrowing; 4294967297 would otherwise turn into 1
    // as an int and pass. Both bounds are inclusive, and a value written as 3.0 is refused because
    // it is not an integer in JSON.
    long long v = j.get<long long>();
    if (v < lo || v > hi)
      Fail(path, "must lie in [" + std::to_string(lo) + ", " + std::to_string(hi) + "], got " + eng::ShortDump(j));
    return static_cast<int>(v);
  }
  float Number(const nlohmann::json& j, const std::string& path) const {
    if (!j.is_number()) Fail(path, "expected a number, got " + eng::ShortDump(j));
    // A JSON number can be a valid double and still exceed a float, such as 1e60, so this is
    // tested before the conversion.
    if (!eng::IsStorableFloat(j)) Fail(path, "the number " + eng::ShortDump(j) + " is too large to store");
    return j.get<float>();
  }
  std::string String(const nlohmann::json& j, const std::string& path) const {
    if (!j.is_string()) Fail(path, "expected a string, got " + eng::ShortDump(j));
    return j.get<std::string>();
  }
  void Template(const std::string& name, const std::string& path) const {
    try {
      // The result is dropped: the lookup serves only to make an unknown name fail here, against
      // the recipe's line, instead of later in the bake.
      eng::TemplateRef::Named(name);
    } catch (const eng::SceneDataError& e) { Fail(path, std::string("unknown template: ") + e.what()); }
  }
};

bool IsPlainName(const std::string& s) {
  if (s.empty() || s.size() > 64) return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
  return true;
}

// "grid": rows of cell digits, at most kMaxGridCells each way.
void ReadGrid(const Reader& in, const nlohmann::json& v, Recipe& r) {
  const std::string k = "grid";
  if (!v.is_array()) in.Fail(k, "expected an array of rows of digits 0..5");
  if (v.size() > static_cast<size_t>(kMaxGridCells))
    in.Fail(k, "a grid has at most " + std::to_string(kMaxGridCells) + " rows, got " + std::to_string(v.size()));
  for (size_t i = 0; i < v.size(); ++i) {
    std::string row = "grid[" + std::to_string(i) + "]";
    // Length is tested through a reference, so an overlong row is refused before it is copied.
    // Anything other than a string falls through to String, which reports it.
    if (v[i].is_string() && v[i].get_ref<const std::string&>().size() > static_cast<size_t>(kMaxGridCells))
      in.Fail(row, "a row has at most " + std::to_string(kMaxGridCells) + " cells");
    r.grid.push_back(in.String(v[i], row));
  }
  try {
    // Run only for its errors; the recipe keeps the rows as text. A negative row in the exception
    // means that the fault concerns the grid as a whole, so the message then names "grid" and not
    // one row.
    city::ParseLiteralGrid(r.grid);
  } catch (const city::LiteralGridError& e) {
    in.Fail(e.row < 0 ? std::string("grid") : "grid[" + std::to_string(e.row) + "]", e.what());
  }
}

// "traffic": the waypoint templates, the road width and the waypoint offset.
void ReadTraffic(const Reader& in, const nlohmann::json& v, Recipe& r) {
  const std::string k = "traffic";
  if (!v.is_object()) in.Fail(k, "expected an object");
  for (auto t = v.begin(); t != v.end(); ++t) {
    std::string p = "traffic." + t.key();
    if (t.key() == "nodeTemplate") r.nodeTemplate = in.String(t.value(), p);
    else if (t.key() == "wayControlTemplate") r.wayControlTemplate = in.String(t.value(), p);
    else if (t.key() == "roadWidth") {
      r.roadWidth = in.Number(t.value(), p);
      if (!(r.roadWidth >= kMinRoadWidth && r.roadWidth <= kMaxRoadWidth))
        in.Fail(p, "must lie in [0.5, 20] world units, got " + eng::ShortDump(t.value()));
    } else if (t.key() == "waypointOffset") {
      const auto& o = t.value();
      if (!o.is_array() || o.size() != 3) in.Fail(p, "expected [x, y, z], got " + eng::ShortDump(o));
      r.waypointOffset = {in.Number(o[0], p), in.Number(o[1], p), in.Number(o[2], p)};
      for (float c : {r.waypointOffset.x, r.waypointOffset.y, r.waypointOffset.z})
        if (std::fabs(c) > kMaxWaypointOffset)
          in.Fail(p, "each part must lie in [-" + std::to_string(static_cast<int>(kMaxWaypointOffset)) + ", " +
                         std::to_string(static_cast<int>(kMaxWaypointOffset)) + "] world units, got " +
                         eng::ShortDump(o));
    } else {
      in.Fail(p, "unknown traffic key (expected nodeTemplate, wayControlTemplate, roadWidth, waypointOffset)");
    }
  }
}

// The city's size in the world bounds the navigation bake's work; checked before any is done.
void CheckExtent(const Recipe& r, const std::string& path) {
  int w = r.width, l = r.length;
  // A literal grid overrides width and length. Its width is taken from the first row, which relies
  // on ReadGrid having accepted the rows.
  if (!r.grid.empty()) {
    l = static_cast<int>(r.grid.size());
    w = static_cast<int>(r.grid[0].size());
  }
  double x = w * static_cast<double>(r.cellSize.x), z = l * static_cast<double>(r.cellSize.y);
  if (x > kMaxCityExtent || z > kMaxCityExtent)
    Reader{r}.Fail(path, "the city would be " + std::to_string(static_cast<long long>(x)) + " x " +
                             std::to_string(static_cast<long long>(z)) + " world units; at most " +
                             std::to_string(static_cast<int>(kMaxCityExtent)) + " along each side");
}

std::string Units(float v) {
  std::ostringstream o;
  // Rounds to thousandths and lets the stream drop trailing zeros, so a float held as 1.60000002
  // reads as 1.6 in messages.
  o << std::round(v * 1000.0f) / 1000.0f;
  return o.str();
}

// The theme's street proportions: the recipe's cells are the theme's (its road pieces, lots and
// parks fill exactly such a cell), and its lanes keep each car on the theme's asphalt.
void CheckStreet(const Reader& in, const nlohmann::json& j, Recipe& r) {
  city::CityTheme theme;
  try {
    theme = city::CityTheme::Load(r.theme);
  } catch (const city::CityDataError& e) { in.Fail("theme", e.what()); }
  const city::StreetProfile& street = theme.street;
  // A theme without street proportions puts no limits on the recipe, though it must still load.
  if (!street.given()) return;
  const std::string& t = theme.file;
  // An absent cell size is taken from the theme; a given one must equal it exactly on both axes,
  // with no tolerance.
  if (!j.contains("cellSize")) r.cellSize = {street.cellSize, street.cellSize};
  else if (r.cellSize.x != street.cellSize || r.cellSize.y != street.cellSize)
    in.Fail("cellSize", "the theme " + t + " lays its streets out on cells of " + Units(street.cellSize) +
                            " world units, got " + eng::ShortDump(j["cellSize"]));
  // roadWidth is the distance from the middle of the road to a lane's centre. The lower limit
  // keeps half a car plus the margin on its own side, the upper one keeps the outer half off the
  // kerb. For example, a car 2 wide, a margin of 0.2 and a carriageway of 8 allow 1.2 to 3.
  const float lo = kWidestCar / 2 + kLookMargin, hi = street.carriageway / 2 - kWidestCar / 2;
  // Must stay ahead of the clamp below, which is undefined when the lower limit exceeds the upper.
  if (hi < lo)
    in.Fail("theme", "the carriageway of " + t + " (" + Units(street.carriageway) +
                         " world units) is too narrow for two lanes of cars " + Units(kWidestCar) + " wide");
  const bool given = j.contains("traffic") && j["traffic"].is_object() && j["traffic"].contains("roadWidth");
  // A quarter of the carriageway is the middle of one lane: 2 for a width of 8. On narrow streets
  // the clamp moves it: with the same car and margin, a width of 4.6 gives 1.15, raised to 1.2.
  if (!given) r.roadWidth = std::clamp(street.carriageway / 4, lo, hi);
  else if (r.roadWidth < lo || r.roadWidth > hi)
    in.Fail("traffic.roadWidth", "lanes " + Units(r.roadWidth) + " from the middle of the " +
                                     Units(street.carriageway) + "-unit carriageway of " + t + " put a car " +
                                     Units(kWidestCar) + " wide " +
                                     (r.roadWidth > hi ? "over the kerb" : "into the oncoming lane") + "; it takes " +
                                     Units(lo) + " to " + Units(hi));
}

}  // namespace

std::string Recipe::Where(const std::string& path) const {
  return file + ":" + std::to_string(lines.LineOf(path)) + ": field '" + path + "': ";
}

Recipe ParseRecipe(const std::string& text, const std::string& file) {
  Recipe r;
  r.file = file;
  r.lines = city::JsonLines(text);
  // Created after file and lines are filled, because every located error reads them through the
  // reference to r.
  Reader in{r};
  nlohmann::json j;
  try {
    j = eng::ParseJsonText(text, file);
  } catch (const eng::JsonTextError& e) { throw city::CityDataError(e.what()); }
  if (!j.is_object()) throw city::CityDataError(file + ":1: a recipe must be a JSON object");
  if (!j.contains("name")) throw city::CityDataError(file + ":1: field 'name': a recipe needs a level name");

  // The parsed object is walked in sorted key order, not file order, so with several bad keys the
  // alphabetically first is reported. Checks that need more than one key therefore wait until
  // after the loop.
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    const nlohmann::json& v = it.value();
    if (k == "name") {
      r.name = in.String(v, k);
      if (!IsPlainName(r.name))
        in.Fail(k, "a level name is 1 to 64 letters, digits, '_' or '-', got " + eng::ShortDump(v));
    } else if (k == "district") {
      r.district = in.String(v, k);
      if (r.district.empty() || r.district.size() > 40)
        in.Fail(k, "a district name is 1 to 40 characters, got " + eng::ShortDump(v));
    } else if (k == "seed") {
      r.seed = in.Int(v, k, 0, 2147483647);
    } else if (k == "size") {
      if (!v.is_array() || v.size() != 2) in.Fail(k, "expected [W, L], got " + eng::ShortDump(v));
      r.width = in.Int(v[0], "size[0]", 1, kMaxGridCells);
      r.length = in.Int(v[1], "size[1]", 1, kMaxGridCells);
    } else if (k == "cellSize") {
      if (!v.is_array() || v.size() != 2) in.Fail(k, "expected [x, z], got " + eng::ShortDump(v));
      r.cellSize = {in.Number(v[0], "cellSize[0]"), in.Number(v[1], "cellSize[1]")};
      // The condition is written as a negated "inside" test, so a value that compares false with
      // everything would be refused as well.
      if (!(r.cellSize.x >= kMinCellSize && r.cellSize.x <= kMaxCellSize && r.cellSize.y >= kMinCellSize &&
            r.cellSize.y <= kMaxCellSize))
        in.Fail(k, "cell sizes must lie in [" + std::to_string(static_cast<int>(kMinCellSize)) + ", " +
                       std::to_string(static_cast<int>(kMaxCellSize)) + "] world units, got " + eng::ShortDump(v));
    } else if (k == "theme") {
      r.theme = in.String(v, k);
    } else if (k == "cityWall") {
      if (!v.is_boolean()) in.Fail(k, "expected true or false, got " + eng::ShortDump(v));
      r.cityWall = v.get<bool>();
    } else if (k == "blockSize") {
      if (!v.is_array() || v.size() != 2) in.Fail(k, "expected [min, max], got " + eng::ShortDump(v));
      r.minBlock = in.Int(v[0], "blockSize[0]", 1, 64);
      // The minimum just read is the lower bound here, so [4, 2] fails at blockSize[1] with a
      // range of [4, 64].
      r.maxBlock = in.Int(v[1], "blockSize[1]", r.minBlock, 64);
    } else if (k == "parkChance") {
      r.parkChance = in.Number(v, k);
      if (r.parkChance < 0 || r.parkChance > 1) in.Fail(k, "must lie in [0, 1], got " + eng::ShortDump(v));
    } else if (k == "grid") {
      ReadGrid(in, v, r);
    } else if (k == "traffic") {
      ReadTraffic(in, v, r);
    } else if (k == "objects") {
      if (!v.is_array()) in.Fail(k, "expected an array of scene objects");
      // Only the outer array is checked at this point; its elements are stored as they are.
      r.objects = v;
    } else if (k == "comment") {
    } else {
      // A misspelt key stops the bake instead of silently leaving a default in place. "comment" is
      // the one key accepted and ignored, with any value.
      in.Fail(k, "unknown recipe key");
    }
  }
  // Must precede CheckExtent, since it may replace r.cellSize, from which the extent is computed.
  CheckStreet(in, j, r);
  CheckExtent(r, j.contains("grid") ? "grid" : "size");
  // Checked after the loop so that default template names are verified too. When the recipe does
  // not name the template, the error points to "traffic" instead of a field that is not there.
  in.Template(r.nodeTemplate,
              j.contains("traffic") && j["traffic"].contains("nodeTemplate") ? "traffic.nodeTemplate" : "traffic");
  in.Template(r.wayControlTemplate, j.contains("traffic") && j["traffic"].contains("wayControlTemplate")
                                        ? "traffic.wayControlTemplate"
                                        : "traffic");
  return r;
}

// A file that cannot be read or exceeds the size limit raises the same CityDataError as bad
// content, so callers have one type to catch.
Recipe ReadRecipe(const std::string& file) {
  std::string text, error;
  if (!eng::ReadContentFile(file, eng::kMaxJsonFileBytes, text, error)) throw city::CityDataError(error);
  return ParseRecipe(text, file);
}

}  // namespace citybake
