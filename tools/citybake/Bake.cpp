#include "tools/citybake/Bake.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectFactory.h"
#include "game/population/WaypointGenerator.h"
#include "packages/city/CityLayout.h"
#include "packages/city/CityPlacementRecord.h"
#include "packages/city/CityTheme.h"
#include "packages/city/GridCityBuilder.h"
#include "packages/city/Waypoint.h"
#include "packages/traffic/TrafficNode.h"
#include "tools/citybake/CityReport.h"
#include "tools/citybake/NavGeometry.h"
#include "tools/citybake/Recipe.h"
#include "tools/citybake/SceneWriter.h"

namespace citybake {
namespace {

namespace fs = std::filesystem;

struct PendingFile {
  fs::path path;
  std::string bytes;
};

// Writes every file next to its target first, then renames them all, so a failure leaves the old files.
bool WriteAll(const std::vector<PendingFile>& files, std::ostream& err) {
  std::vector<fs::path> temps;
  for (const PendingFile& f : files) {
    std::error_code ec;
    if (f.path.has_parent_path()) fs::create_directories(f.path.parent_path(), ec);
    fs::path tmp = f.path;
    tmp += ".tmp";
    std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
    o.write(f.bytes.data(), static_cast<std::streamsize>(f.bytes.size()));
    o.close();
    if (!o) {
      err << "citybake: cannot write " << tmp.string() << "\n";
      for (const fs::path& t : temps) fs::remove(t, ec);
      fs::remove(tmp, ec);
      return false;
    }
    temps.push_back(tmp);
  }
  for (size_t i = 0; i < files.size(); ++i) {
    std::error_code ec;
    fs::rename(temps[i], files[i].path, ec);
    if (ec) {
      err << "citybake: cannot write " << files[i].path.string() << ": " << ec.message() << "\n";
      return false;
    }
  }
  return true;
}

int64_t MaxId(const nlohmann::json& j) {
  int64_t m = 0;
  if (j.is_object()) {
    if (j.contains("id") && j["id"].is_number_integer()) m = j["id"].get<int64_t>();
    for (const auto& v : j) m = std::max(m, MaxId(v));
  } else if (j.is_array()) {
    for (const auto& v : j) m = std::max(m, MaxId(v));
  }
  return m;
}

using Progress = std::function<void(const std::string&)>;

// The recipe's own objects in the bake scene: the level's objects that the city is built around.
struct RecipeObjects {
  std::vector<eng::GameObject*> roots;                           // objects[i], in recipe order
  std::vector<bool> holdsWaypoint;                               // objects[i] has a waypoint somewhere in its tree
  std::set<const eng::GameObject*> all;                          // every object of their trees
  std::map<const eng::GameObject*, int64_t> ids;                 // the ids the recipe gives them
  std::map<const eng::GameObject*, std::string> templateCopies;  // written as copies of these templates
};

// The objects of a recipe tree that are copies of a template and can be written as such: the
// recipe gives them no children, scale or static flag of their own, and no waypoint sits among
// the template's objects, so the traffic pass changes nothing below them. `g` is the object that
// `j` loaded into; a template copy's own children come after the template's.
void FindTemplateCopies(const nlohmann::json& j, const eng::GameObject& g,
                        std::map<const eng::GameObject*, std::string>& out) {
  const bool hasChildren = j.contains("children") && j["children"].is_array();
  const size_t own = hasChildren ? j["children"].size() : 0;
  if (j.contains("template") && !hasChildren && !j.contains("scale") && !j.contains("static")) {
    bool waypointBelow = false;
    for (const eng::Transform* c : g.transform().children())
      waypointBelow = waypointBelow || c->gameObject().GetComponentInChildren<city::Waypoint>(true);
    if (!waypointBelow) out[&g] = j["template"].get<std::string>();
  }
  const size_t first = g.transform().children().size() - own;
  for (size_t k = 0; k < own; ++k)
    FindTemplateCopies(j["children"][k], g.transform().children()[first + k]->gameObject(), out);
}

// Loads the recipe's objects into the bake scene, ahead of everything the bake makes, with their
// ids and references as the recipe has them. A tree that holds a waypoint comes alive at once, as
// the level's load would bring it, so that the traffic pass meets its waypoints like the ones it
// places; the other trees are only carried through to the level scene, none of their game code
// runs in the bake.
RecipeObjects LoadRecipeObjects(eng::Scene& s, const Recipe& recipe) {
  std::vector<eng::ObjectTree> trees;
  std::map<int64_t, eng::GameObject*> byId;
  try {
    trees = eng::ObjectFactory::LoadSceneObjects({{"objects", recipe.objects}}, recipe.file + " (objects)", &byId);
  } catch (const eng::SceneDataError& e) { throw city::CityDataError(recipe.Where("objects") + e.what()); }
  RecipeObjects out;
  for (const auto& [id, object] : byId) out.ids[object] = id;
  for (size_t i = 0; i < trees.size(); ++i) {
    bool waypoint = false;
    for (const auto& o : trees[i]) {
      out.all.insert(o.get());
      waypoint = waypoint || o->GetComponent<city::Waypoint>() != nullptr;
    }
    if (waypoint) FindTemplateCopies(recipe.objects[i], *trees[i].front(), out.templateCopies);
    out.holdsWaypoint.push_back(waypoint);
    out.roots.push_back(s.Adopt(std::move(trees[i]), waypoint));
  }
  return out;
}

// The traffic pass links a traffic node it meets to its first two adjacent waypoints and a
// junction to all of them; those of the recipe's own waypoints come from the recipe. A node with
// fewer than two would send cars nowhere, so the bake refuses the recipe and names the object.
void CheckRecipeWaypoints(const Recipe& recipe, const RecipeObjects& objects) {
  for (size_t i = 0; i < objects.roots.size(); ++i) {
    if (!objects.holdsWaypoint[i]) continue;
    const std::string where = recipe.Where("objects[" + std::to_string(i) + "]");
    for (city::Waypoint* waypoint : objects.roots[i]->GetComponentsInChildren<city::Waypoint>()) {
      if (!waypoint->isActiveAndEnabled()) continue;  // the traffic pass leaves it alone
      const std::string name = waypoint->gameObject().Path();
      const auto& adj = waypoint->adjacentWaypoints;
      for (size_t a = 0; a < adj.size(); ++a)
        if (!adj[a])
          throw city::CityDataError(where + "the waypoint '" + name + "' has no waypoint at adjacentWaypoints[" +
                                    std::to_string(a) + "]");
      if (waypoint->gameObject().GetComponent<traffic::TrafficNode>() && adj.size() < 2)
        throw city::CityDataError(where + "the traffic node '" + name + "' has " + std::to_string(adj.size()) +
                                  (adj.size() == 1 ? " adjacent waypoint" : " adjacent waypoints") +
                                  ", but a traffic node needs two: its previous and its next node");
    }
  }
}

// Lays out and dresses the city in `s`, the waypoint generator running inside the builder's steps.
city::GridCityBuilder& BuildCity(eng::Scene& s, const Recipe& recipe, const Progress& progress) {
  eng::GameObject* builderObject = s.CreateGameObject("GridTownBuilder");
  eng::GameObject* cityRoot = s.CreateGameObject("City");
  eng::GameObject* waypointRoot = s.CreateGameObject("Waypoints");
  auto* builder = builderObject->AddComponent<city::GridCityBuilder>();
  builder->width = recipe.width;
  builder->length = recipe.length;
  builder->cellSize = recipe.cellSize;
  builder->seed = recipe.seed;
  builder->cityWall = recipe.cityWall;
  builder->minBlock = recipe.minBlock;
  builder->maxBlock = recipe.maxBlock;
  builder->parkChance = recipe.parkChance;
  builder->grid = recipe.grid;
  builder->theme = recipe.theme;
  builder->cityParent = cityRoot;
  auto* generator = builderObject->AddComponent<game::WaypointGenerator>();
  generator->nodeTemplate = eng::TemplateRef::Named(recipe.nodeTemplate);
  generator->wayControlTemplate = eng::TemplateRef::Named(recipe.wayControlTemplate);
  generator->waypointParent = waypointRoot;
  generator->waypointOffset = recipe.waypointOffset;
  generator->roadWidth = recipe.roadWidth;
  builder->progress = [&progress](float f) {
    progress("placing visuals " + std::to_string(static_cast<int>(f * 100)) + "%");
  };

  progress("building the city");
  try {
    builder->Build();
  } catch (const city::CityDataError& e) { throw city::CityDataError(recipe.Where("theme") + e.what()); }
  return *builder;
}

// A level nobody can walk on is bad input, not a level. The mesh is the city's: the recipe's own
// objects (the hero, parked cars, mission props) are no ground and no buildings.
NavBakeResult BakeWalkableMesh(eng::Scene& s, const Recipe& recipe, const RecipeObjects& objects) {
  NavBakeResult nav = BakeNavigationMesh(CollectNavGeometry(s, objects.all));
  if (!nav.baked) throw std::runtime_error(nav.note);
  if (nav.polygons == 0)
    throw city::CityDataError(recipe.Where("size") + "the city has no walkable ground: the navigation mesh is empty");
  return nav;
}

// The level scene's text; counts the objects, traffic nodes and junctions the bake made into
// `summary`. The recipe's objects come first, each once and with the ids the recipe gives them:
// a tree that holds a waypoint as the traffic pass left it, the others exactly as the recipe has
// them (so their rotations, template overrides and every byte stay the designer's).
std::string LevelSceneText(eng::Scene& s, const Recipe& recipe, const RecipeObjects& objects,
                           const std::string& navFile, BakeSummary& summary) {
  SceneWriteOptions wo;
  wo.name = recipe.SceneName();
  for (size_t i = 0; i < objects.roots.size(); ++i)
    wo.leading.push_back({objects.roots[i], objects.holdsWaypoint[i] ? nlohmann::json() : recipe.objects[i]});
  wo.leading.push_back(
      {nullptr, {{"name", "NavMesh"}, {"components", {{{"type", "NavMeshData"}, {"file", navFile}}}}}});
  if (const std::string lighting = city::CityTheme::Load(recipe.theme).lighting; !lighting.empty())
    wo.leading.push_back({nullptr, {{"name", "Lighting"}, {"template", lighting}}});
  wo.keptIds = objects.ids;
  wo.templateOf = objects.templateCopies;
  wo.firstId = MaxId(recipe.objects) + 1;
  summary.objects = static_cast<int>(s.objectCount() - objects.all.size());
  for (const auto& o : s.objects()) {
    if (!o || o->IsDestroyed() || objects.all.count(o.get())) continue;
    if (auto* rec = o->GetComponent<city::CityPlacementRecord>()) wo.templateOf[o.get()] = rec->templateName;
    if (o->GetComponent<city::Waypoint>()) {
      bool node = o->GetComponent<traffic::TrafficNode>() != nullptr;
      wo.templateOf[o.get()] = node ? recipe.nodeTemplate : recipe.wayControlTemplate;
      ++(node ? summary.trafficNodes : summary.junctions);
    }
  }
  return SceneText(WriteScene(s, wo));
}

// The report and the map, when asked for. False when the map cannot be encoded.
bool AddReportAndMap(eng::Scene& s, const Recipe& recipe, const city::GridCityBuilder& builder,
                     const BakeOptions& options, const BakeSummary& summary, const Progress& progress,
                     std::vector<PendingFile>& files) {
  std::vector<TrafficEntry> traffic = CollectTraffic(s, builder.model(), recipe.waypointOffset);
  if (!options.reportFile.empty()) {
    progress("writing the report");
    nlohmann::json sj = {
        {"recipe", recipe.name},
        {"seed", recipe.seed},
        {"cells", summary.cells},
        {"objects", summary.objects},
        {"trafficNodes", summary.trafficNodes},
        {"junctions", summary.junctions},
        {"navmeshPolygons", summary.navBaked ? nlohmann::json(summary.navPolygons) : nlohmann::json(nullptr)}};
    files.push_back({options.reportFile, ReportText(MakeReport(s, builder, traffic, sj))});
  }
  if (!options.mapFile.empty()) {
    progress("drawing the map");
    std::vector<unsigned char> png = DrawMap(s, builder.model(), traffic);
    if (png.empty()) return false;
    files.push_back({options.mapFile, std::string(png.begin(), png.end())});
  }
  return true;
}

std::string SummaryLine(const std::string& name, const BakeSummary& summary) {
  std::ostringstream line;
  line << "citybake: " << name << ": " << summary.cells << " cells, " << summary.objects << " objects, "
       << summary.trafficNodes << " traffic nodes, " << summary.junctions << " junctions, "
       << (summary.navBaked ? std::to_string(summary.navPolygons) : std::string("n/a")) << " navmesh polygons, "
       << std::fixed << std::setprecision(2) << summary.seconds << " s";
  return line.str();
}

}  // namespace

int RunBake(const BakeOptions& options, std::ostream& out, std::ostream& err, BakeSummary* summaryOut) {
  auto started = std::chrono::steady_clock::now();
  eng::Log::SetEcho(false);

  eng::EngineConfig config;
  config.contentDirs = {options.contentDir};
  config.renderMode = eng::RenderMode::None;
  eng::Engine engine(config);
  city::GridCityBuilder::SetAuthoring(true);

  Progress progress = [&](const std::string& what) {
    if (options.progress) err << "\rcitybake: " << what << "\x1b[K" << std::flush;
  };
  auto fail = [&](const std::string& message, int code) {
    if (options.progress) err << "\r\x1b[K";
    err << "citybake: " << message << "\n";
    return code;
  };

  Recipe recipe;
  BakeSummary summary;
  std::vector<PendingFile> files;
  try {
    progress("reading the recipe");
    recipe = ReadRecipe(options.recipe);
    eng::Scene& s = engine.NewEmptyScene(recipe.name);
    RecipeObjects objects = LoadRecipeObjects(s, recipe);
    CheckRecipeWaypoints(recipe, objects);
    city::GridCityBuilder& builder = BuildCity(s, recipe, progress);

    progress("baking the navigation mesh");
    NavBakeResult nav = BakeWalkableMesh(s, recipe, objects);
    const std::string navFile = "levels/" + recipe.name + ".navmesh";

    progress("writing the scene");
    fs::path levels = fs::path(options.outDir) / "levels";
    summary.sceneFile = (levels / (recipe.name + ".json")).string();
    files.push_back({levels / (recipe.name + ".json"), LevelSceneText(s, recipe, objects, navFile, summary)});
    files.push_back({fs::path(options.outDir) / navFile, std::string(nav.blob.begin(), nav.blob.end())});
    // The level select's picture of the district, beside the scene.
    std::vector<unsigned char> picture = DrawTilePicture(s, builder.model());
    if (picture.empty()) return fail("the level picture could not be encoded", 2);
    files.push_back({levels / (recipe.name + "_map.png"), std::string(picture.begin(), picture.end())});
    summary.cells = builder.model().cells.width() * builder.model().cells.length();
    summary.navPolygons = nav.polygons;
    summary.navBaked = nav.baked;

    if (!AddReportAndMap(s, recipe, builder, options, summary, progress, files))
      return fail("the map picture could not be encoded", 2);
  } catch (const city::CityDataError& e) { return fail(e.what(), 1); } catch (const std::exception& e) {
    return fail(options.recipe + ": " + e.what(), 1);
  }

  if (!WriteAll(files, err)) return 2;
  if (options.progress) err << "\r\x1b[K" << std::flush;
  summary.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  out << SummaryLine(recipe.name, summary) << "\n";
  if (summaryOut) *summaryOut = summary;
  return 0;
}

}  // namespace citybake
