#include "tools/citybake/Bake.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectFactory.h"
#include "game/population/WaypointGenerator.h"
#include "packages/city/CityLayout.h"
#include "packages/city/CityPlacementRecord.h"
#include "packages/city/GridCityBuilder.h"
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

// The recipe, with its extra objects checked as scene data before anything is built on them.
Recipe ReadCheckedRecipe(const std::string& file) {
  Recipe recipe = ReadRecipe(file);
  try {
    eng::ObjectFactory::LoadSceneObjects({{"objects", recipe.objects}}, file + " (objects)");
  } catch (const eng::SceneDataError& e) { throw city::CityDataError(recipe.Where("objects") + e.what()); }
  return recipe;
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

// A level nobody can walk on is bad input, not a level.
NavBakeResult BakeWalkableMesh(eng::Scene& s, const Recipe& recipe) {
  NavBakeResult nav = BakeNavigationMesh(CollectNavGeometry(s));
  if (!nav.baked) throw std::runtime_error(nav.note);
  if (nav.polygons == 0)
    throw city::CityDataError(recipe.Where("size") + "the city has no walkable ground: the navigation mesh is empty");
  return nav;
}

// The level scene's text; counts the traffic nodes and junctions into `summary`.
std::string LevelSceneText(eng::Scene& s, const Recipe& recipe, const std::string& navFile, BakeSummary& summary) {
  SceneWriteOptions wo;
  wo.name = recipe.name;
  wo.leadingObjects = recipe.objects.is_array() ? recipe.objects : nlohmann::json::array();
  wo.leadingObjects.push_back({{"name", "NavMesh"}, {"components", {{{"type", "NavMeshData"}, {"file", navFile}}}}});
  wo.firstId = MaxId(recipe.objects) + 1;
  for (const auto& o : s.objects()) {
    if (!o || o->IsDestroyed()) continue;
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
    recipe = ReadCheckedRecipe(options.recipe);
    eng::Scene& s = engine.NewEmptyScene(recipe.name);
    city::GridCityBuilder& builder = BuildCity(s, recipe, progress);

    progress("baking the navigation mesh");
    NavBakeResult nav = BakeWalkableMesh(s, recipe);
    const std::string navFile = "levels/" + recipe.name + ".navmesh";

    progress("writing the scene");
    fs::path levels = fs::path(options.outDir) / "levels";
    summary.sceneFile = (levels / (recipe.name + ".json")).string();
    files.push_back({levels / (recipe.name + ".json"), LevelSceneText(s, recipe, navFile, summary)});
    files.push_back({fs::path(options.outDir) / navFile, std::string(nav.blob.begin(), nav.blob.end())});
    summary.cells = builder.model().cells.width() * builder.model().cells.length();
    summary.objects = static_cast<int>(s.objectCount());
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
