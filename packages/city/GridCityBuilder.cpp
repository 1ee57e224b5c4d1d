/*
 * Runs a city build from settings to placed objects. Build makes a model, and BuildModel loads the
 * theme, clears the old city, turns cells into markers and instantiates the theme's visuals for
 * them, calling listeners between the stages. Model, markers and random stream are members shared
 * by these stages, so the order matters. Each placed object gets a CityPlacementRecord, which is
 * how DestroyCity later finds what belongs to this builder.
 */
#include "packages/city/GridCityBuilder.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "packages/city/CityBuilderListener.h"
#include "packages/city/CityLayout.h"
#include "packages/city/CityPlacementRecord.h"
#include "packages/city/RoadPiece.h"

namespace city {
namespace {

// One flag for all builders; it selects how DestroyCity removes objects.
bool gAuthoring = false;

struct Pose {
  eng::Vec3 position;
  eng::Quat rotation;
  eng::Vec3 scale = eng::Vec3::One();
};

// a then b, as the matrix product TRS(a) * TRS(b) for unit or uniform scales.
Pose Compose(const Pose& a, const Pose& b) {
  // The offset of b is scaled and turned by a before being added: with a at (10, 0, 20), unrotated
  // and scaled by 2, an offset of (1, 0, 0) ends at (12, 0, 20).
  return {a.position + a.rotation * eng::Scale(a.scale, b.position), (a.rotation * b.rotation).Normalized(),
          eng::Scale(a.scale, b.scale)};
}

// Null means the cell gets no marker. Only roads set a rotation, about the y axis; the other types
// keep 0.
const char* MarkerNameOf(const CellGrid& cells, const CityCell& c, float& rotation) {
  rotation = 0;
  switch (c.type) {
    case CellType::Road: {
      RoadPiece p = GetRoadPiece(cells, c.x, c.z);
      rotation = p.rotation;
      return p.name;
    }
    case CellType::Empty:
      return nullptr;
    default:
      return CellTypeName(c.type);  // houses, parks, the wall and user cells carry their type's name
  }
}

}  // namespace

void GridCityBuilder::SetAuthoring(bool authoring) { gAuthoring = authoring; }
bool GridCityBuilder::IsAuthoring() { return gAuthoring; }

// A literal grid takes precedence, and the size, wall, block and park settings are then ignored.
// The seed is still copied, since placement draws from it in both cases.
CityModel GridCityBuilder::MakeModel() const {
  CityModel m;
  m.config.cellSize = cellSize;
  m.config.seed = static_cast<unsigned>(seed);
  if (!grid.empty()) {
    m.cells = ParseLiteralGrid(grid);
  } else {
    LayoutSettings s;
    s.width = width;
    s.length = length;
    s.seed = static_cast<unsigned>(seed);
    s.cityWall = cityWall;
    s.minBlock = minBlock;
    s.maxBlock = maxBlock;
    s.parkChance = parkChance;
    m.cells = GenerateLayout(s);
  }
  return m;
}

void GridCityBuilder::Build() { BuildModel(MakeModel()); }

std::vector<CityBuilderListener*> GridCityBuilder::Listeners() const {
  return gameObject().GetComponents<CityBuilderListener>();
}

// Markers follow the grid's x-major order. Placement consumes random numbers in that same order,
// so changing it would change the city a seed gives.
std::vector<Marker> GridCityBuilder::EmitMarkers() const {
  std::vector<Marker> out;
  const CellGrid& cells = model_.cells;
  for (int x = 0; x < cells.width(); ++x)
    for (int z = 0; z < cells.length(); ++z) {
      float rotation = 0;
      const char* name = MarkerNameOf(cells, cells.At(x, z), rotation);
      if (!name) continue;
      Marker m;
      m.name = name;
      m.gridPosition = {x, 0, z};
      m.position = model_.CellPosition(x, z);
      m.rotation = eng::Quat::Euler(0, rotation, 0);
      out.push_back(std::move(m));
    }
  return out;
}

void GridCityBuilder::BuildModel(CityModel model) {
  // Build has already made the model by now, so a malformed literal grid also throws while the old
  // city still stands.
  CityTheme themeData = CityTheme::Load(theme);  // a bad theme stops the build before any change
  DestroyCity();

  model_ = std::move(model);
  // Restarts the placement stream for every build; the layout generator used a separate local one,
  // so its draws do not shift these.
  random_.Seed(model_.config.seed);
  // The model is passed by mutable reference, and cell changes made here are seen by EmitMarkers
  // below.
  for (CityBuilderListener* l : Listeners()) l->OnPostLayoutBuild(*this, model_);

  markers_ = EmitMarkers();
  // Listeners may add, remove or alter markers; PlaceVisuals works on the resulting list.
  for (CityBuilderListener* l : Listeners()) l->OnMarkersEmitted(*this, model_, markers_);

  // The parent is chosen once and remembered: an assigned object first, then one named City in the
  // scene, then a new one.
  if (!cityParent) {
    eng::Scene& scene = *gameObject().scene();
    eng::GameObject* found = scene.Find("City");
    cityParent = found ? found : scene.CreateGameObject("City");
  }
  PlaceVisuals(themeData, cityParent->transform());

  for (CityBuilderListener* l : Listeners()) l->OnPostBuild(*this, model_);
}

void GridCityBuilder::PlaceVisuals(const CityTheme& themeData, eng::Transform& parent) {
  RuleInstances rules;  // one instance per rule class for this build
  size_t done = 0;
  for (const Marker& marker : markers_) {
    // Reports on every 256th marker and on the last: 600 markers give calls at 256, 512 and 600.
    // It runs before the theme lookup, so markers without visuals count as well.
    if (progress && (++done % 256 == 0 || done == markers_.size()))
      progress(static_cast<float>(done) / static_cast<float>(markers_.size()));
    auto it = themeData.markers.find(marker.name);
    if (it == themeData.markers.end()) continue;
    Pose markerPose{marker.position, marker.rotation, marker.scale};
    for (const ThemeVisual& v : it->second) {
      Pose placement = Compose(markerPose, {v.offsetPosition, v.offsetRotation, v.offsetScale});
      eng::Mat4 placementMatrix = eng::Mat4::TRS(placement.position, placement.rotation, placement.scale);
      if (!v.selectionRule.empty()) {
        // A selection rule replaces the chance test, and v.chance is not read.
        if (!rules.Selection(v.selectionRule)->CanSelect(marker, placementMatrix, model_, random_)) continue;
      } else if (random_.NextFloat() >= v.chance) {
        continue;
      }
      // Stays neutral when no transform rule is named, leaving the placement as it is.
      Pose offset;
      if (!v.transformRule.empty())
        rules.Transform(v.transformRule)
            ->GetTransform(marker, model_, placementMatrix, random_, offset.position, offset.rotation, offset.scale);
      // Composed on the right, so the rule's offset acts in the visual's own rotated and scaled
      // frame, not along world axes.
      Pose final = Compose(placement, offset);

      eng::GameObject* g = eng::Instantiate(v.templateRef, final.position, final.rotation, &parent);
      // Multiplies the scale the template came with instead of replacing it: a template scaled by
      // 2 with a final scale of 1.5 ends at 3.
      g->transform().SetLocalScale(eng::Scale(g->transform().localScale(), final.scale));
      auto* record = g->AddComponent<CityPlacementRecord>();
      record->builder = &gameObject();
      record->markerName = marker.name;
      record->cellX = marker.gridPosition.x;
      record->cellZ = marker.gridPosition.z;
      record->templateName = v.templateName;
      record->selectionRule = v.selectionRule;
      record->transformRule = v.transformRule;
      record->ruleRotation = offset.rotation;
      // Reached only after a placement; a visual turned down above goes on to the next one even if
      // it is set to consume.
      if (v.consume) break;
    }
  }
}

void GridCityBuilder::DestroyCity() {
  eng::Scene* scene = gameObject().scene();
  if (!scene) return;
  bool placedAny = false;
  // Searches the scene for records instead of keeping a list of objects, so objects are found even
  // if this builder instance did not place them itself. An object whose record has been removed is
  // left standing.
  for (CityPlacementRecord* r : scene->FindObjectsOfType<CityPlacementRecord>(true)) {
    // Several builders can share a scene; the others' cities are kept.
    if (r->builder.Get() != &gameObject()) continue;
    placedAny = true;
    if (gAuthoring) scene->DestroyImmediate(r->gameObject());
    else eng::Destroy(&r->gameObject());
  }
  // Markers count as a city even when no visual was placed for them, while a first build on a
  // fresh builder with no records notifies nobody.
  if (placedAny || !markers_.empty())
    for (CityBuilderListener* l : Listeners()) l->OnCityDestroyed(*this);
  // Cleared so that the same markers do not trigger another notification on the next call.
  markers_.clear();
}

ENG_REGISTER_COMPONENT(CityBuilderListener, "CityBuilderListener") {}

// Only settings and the parent are registered; the model, markers, random stream and progress
// callback are not.
ENG_REGISTER_COMPONENT(GridCityBuilder, "GridCityBuilder") {
  c.Field("width", &GridCityBuilder::width);
  c.Field("length", &GridCityBuilder::length);
  c.Field("cellSize", &GridCityBuilder::cellSize);
  c.Field("seed", &GridCityBuilder::seed);
  c.Field("cityWall", &GridCityBuilder::cityWall);
  c.Field("minBlock", &GridCityBuilder::minBlock);
  c.Field("maxBlock", &GridCityBuilder::maxBlock);
  c.Field("parkChance", &GridCityBuilder::parkChance);
  c.Field("grid", &GridCityBuilder::grid);
  c.Field("theme", &GridCityBuilder::theme);
  c.Field("cityParent", &GridCityBuilder::cityParent);
}

}  // namespace city
