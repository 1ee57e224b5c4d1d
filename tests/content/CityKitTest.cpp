// The city kit (content/templates/city) and the district themes (content/themes): every drawn
// part shares the facade atlas, so each area of a level stays one static batch; every theme keeps
// the town's dressing rules and gives its district its own buildings and light; every building
// has a roof the hook can reach and a roof detail it can catch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/FacadeTexture.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"
#include "packages/city/CityTheme.h"
#include "support/GameContentFixture.h"

namespace {

namespace fs = std::filesystem;
using eng::GameObject;

class CityKitTest : public testsupport::GameContentTest {};

// Content paths of every file under content/<folder>, without ".json" ("templates/city/harbour/crane").
std::vector<std::string> ContentNames(const std::string& folder) {
  std::vector<std::string> out;
  const fs::path content(CITYGAME_CONTENT_DIR);
  for (const fs::directory_entry& f : fs::recursive_directory_iterator(content / folder))
    if (f.is_regular_file() && f.path().extension() == ".json")
      out.push_back(fs::relative(f.path(), content).replace_extension().generic_string());
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> Themes() { return ContentNames("themes"); }

float BaysOf(const eng::Transform& part) {
  const eng::MeshRenderer* r = part.gameObject().GetComponent<eng::MeshRenderer>();
  return r && r->sharedMaterial() ? r->sharedMaterial()->tiling.x * eng::kFacadeBays : 0;
}

TEST_F(CityKitTest, EveryDrawnPartOfTheCityUsesTheFacadeAtlasAndTheSameLighting) {
  std::vector<std::string> names = ContentNames("templates/city");
  for (const std::string& file : names) {
    const std::string name = file.substr(std::string("templates/").size());
    GameObject& root = eng::TemplateRef::Named(name).Get().Prototype();
    for (eng::MeshRenderer* r : root.GetComponentsInChildren<eng::MeshRenderer>(true)) {
      ASSERT_TRUE(r->sharedMaterial()) << name << ": " << r->gameObject().name;
      EXPECT_EQ(r->sharedMaterial()->mainTextureName, "builtin:facade") << name << ": " << r->gameObject().name;
      EXPECT_TRUE(r->sharedMaterial()->lit) << name << ": " << r->gameObject().name << " would be a batch of its own";
      EXPECT_TRUE(r->gameObject().isStatic()) << name << ": " << r->gameObject().name << " would be drawn on its own";
    }
  }
  EXPECT_GT(names.size(), 30u);
}

// A facade face spans whole bays and whole storeys of one style band of the atlas: upper storeys
// hang from a row of the band, a ground storey reaches one storey up from the band's end.
void ExpectFacadeFace(const eng::Material& m, const std::string& where) {
  if (m.tiling.x == 0 && m.tiling.y == 0) {
    EXPECT_EQ(m.offset.y, 0.0f) << where << ": a plain part reads the atlas's corner";
    return;
  }
  auto whole = [](float t) { return std::fabs(t - std::round(t)) < 1e-3f; };
  float bays = m.tiling.x * eng::kFacadeBays, storeys = m.tiling.y * eng::kFacadeRows;
  float from = m.offset.y * eng::kFacadeRows;  // storeys down the atlas
  EXPECT_TRUE(bays >= 1 && whole(bays)) << where << ": " << bays << " bays";
  EXPECT_TRUE(whole(storeys) && whole(from)) << where << ": " << storeys << " storeys from row " << from;
  if (storeys < 0) {
    EXPECT_NEAR(storeys, -1, 1e-3f) << where;
    EXPECT_TRUE(whole(from / eng::kFacadeFloors)) << where << ": a ground storey hangs from a band's end";
  } else {
    float first = from, last = from + storeys - 1;
    EXPECT_EQ(std::floor(first / eng::kFacadeFloors + 1e-4f), std::floor(last / eng::kFacadeFloors + 1e-4f))
        << where << ": storeys " << first << " to " << last << " cross into the next style band";
  }
}

// The templates a theme puts on its house cells.
std::set<std::string> BuildingsOf(const city::CityTheme& theme) {
  std::set<std::string> out;
  if (auto it = theme.markers.find("House"); it != theme.markers.end())
    for (const city::ThemeVisual& v : it->second) out.insert(v.templateName);
  return out;
}

TEST_F(CityKitTest, EveryBuildingOfEveryThemeHasAFacadeARoofEdgeAndAHookableRoofDetail) {
  std::set<std::string> buildings;
  for (const std::string& theme : Themes())
    for (const std::string& b : BuildingsOf(city::CityTheme::Load(theme + ".json"))) buildings.insert(b);
  EXPECT_GE(buildings.size(), 20u);
  for (const std::string& name : buildings) {
    SCOPED_TRACE(name);
    GameObject& house = eng::TemplateRef::Named(name).Get().Prototype();
    ASSERT_TRUE(house.transform().Find("RoofEdge"));
    for (eng::MeshRenderer* r : house.GetComponentsInChildren<eng::MeshRenderer>(true))
      ExpectFacadeFace(*r->sharedMaterial(), r->gameObject().name);
    if (const eng::Transform* shop = house.transform().Find("ShopFront")) {
      const eng::Transform* building = house.transform().Find("Building");
      ASSERT_TRUE(building);
      EXPECT_EQ(BaysOf(*shop), BaysOf(*building)) << "shop bays under window bays";
    }
    // The roof line: the top of the highest solid part; a hookable detail stands above it.
    float roofLine = 0;
    for (eng::Collider* c : house.GetComponentsInChildren<eng::Collider>(true))
      if (!c->isTrigger) roofLine = std::max(roofLine, c->transform().position().y + c->transform().lossyScale().y / 2);
    bool hookableDetail = false;
    for (eng::Transform* t : house.transform().children()) {
      const GameObject& part = t->gameObject();
      const eng::Collider* c = part.GetComponent<eng::Collider>();
      if (part.name == "RoofEdge" || !part.CompareTag("Hookable") || !c) continue;
      EXPECT_TRUE(c->isTrigger) << part.name << " would change collisions and the navigation mesh";
      hookableDetail = hookableDetail || t->position().y + t->lossyScale().y / 2 > roofLine;
    }
    EXPECT_TRUE(hookableDetail) << "no detail above the roof line " << roofLine << " the hook can catch";
  }
}

// The hook resting in the launcher of a hero who stands on a building's lot beside its wall must
// not already touch a hookable band: the next shot would attach where he stands and let go at
// once, a shot that goes nowhere though the reticle offered a target.
TEST_F(CityKitTest, NoHookableOfTheKitReachesDownToTheHookInTheLauncher) {
  GameObject& hero = eng::TemplateRef::Named("characters/hero").Get().Prototype();
  const eng::Transform* hook = hero.transform().FindDescendant("Hook");
  ASSERT_TRUE(hook);
  const auto* ball = hook->gameObject().GetComponent<eng::SphereCollider>();
  ASSERT_TRUE(ball);
  const float lotTop = 0.2f;  // the highest ground beside a building: its lot
  const float restingHookTop = lotTop + hook->position().y + ball->radius;
  for (const std::string& file : ContentNames("templates/city")) {
    const std::string name = file.substr(std::string("templates/").size());
    GameObject& root = eng::TemplateRef::Named(name).Get().Prototype();
    for (eng::BoxCollider* box : root.GetComponentsInChildren<eng::BoxCollider>(true)) {
      if (!box->gameObject().CompareTag("Hookable")) continue;
      const eng::Transform& t = box->transform();
      float bottom = t.position().y + (box->center.y - box->size.y / 2) * t.lossyScale().y;
      EXPECT_GT(bottom, restingHookTop) << name << ": " << box->gameObject().name;
    }
  }
}

// What a template is, by the last word of its file name: a district may dress a rule with its own
// model of the thing ("city/oldtown/tree" is a tree, "city/oldtown/lane_s" a straight piece).
std::string Kind(const std::string& templateName) {
  size_t at = templateName.find_last_of("/_");
  return at == std::string::npos ? templateName : templateName.substr(at + 1);
}

TEST_F(CityKitTest, EveryThemeKeepsTheTownsDressingRulesAndRoadPieces) {
  const city::CityTheme town = city::CityTheme::Load("themes/town.json");
  // The visuals that carry a rule, and the road pieces: the same in every district.
  auto ruled = [](const city::CityTheme& t) {
    std::vector<std::string> out;
    for (const auto& [marker, visuals] : t.markers)
      for (const city::ThemeVisual& v : visuals)
        if (marker.rfind("Road", 0) == 0 && (!v.selectionRule.empty() || !v.transformRule.empty() || marker != "Road_S"))
          out.push_back(marker + " " + Kind(v.templateName) + " " + v.selectionRule + v.transformRule +
                        (v.consume ? " consume" : ""));
    return out;
  };
  const std::vector<std::string> townRules = ruled(town);
  // Two trees, two lights, the plain piece, the zebra crossing and the five other road pieces.
  ASSERT_EQ(townRules.size(), 11u);
  std::set<std::string> looks;
  for (const std::string& name : Themes()) {
    SCOPED_TRACE(name);
    city::CityTheme theme = city::CityTheme::Load(name + ".json");  // templates and rules exist
    EXPECT_EQ(ruled(theme), townRules);
    // Every list has the town's shape (as many visuals, the same chances where a placed visual
    // ends the list), so a recipe's seed draws the same numbers in every district: its trees,
    // lamps and street props stand where they stand in the town, clear of the parked cars.
    for (const auto& [marker, visuals] : town.markers) {
      const std::vector<city::ThemeVisual>& own = theme.markers[marker];
      ASSERT_EQ(own.size(), visuals.size()) << marker;
      for (size_t i = 0; i < own.size(); ++i) {
        EXPECT_EQ(own[i].consume, visuals[i].consume) << marker << "[" << i << "]";
        EXPECT_EQ(own[i].selectionRule.empty(), visuals[i].selectionRule.empty()) << marker << "[" << i << "]";
        if (own[i].consume || marker.rfind("Road", 0) == 0) {
          EXPECT_EQ(own[i].chance, visuals[i].chance) << marker << "[" << i << "]";
        }
      }
    }
    for (const char* marker : {"House", "Park", "CityWall"}) EXPECT_FALSE(theme.markers[marker].empty()) << marker;
    // Street props stay on the sidewalks of straight roads.
    int props = 0;
    for (const city::ThemeVisual& v : theme.markers["Road_S"])
      props += eng::TemplateRef::Named(v.templateName).Get().Prototype().CompareTag("Interactable");
    EXPECT_GE(props, 4);
    // Its light: a sky, ambient and fog, and one sun (or moon).
    ASSERT_FALSE(theme.lighting.empty());
    GameObject& light = eng::TemplateRef::Named(theme.lighting).Get().Prototype();
    EXPECT_TRUE(light.GetComponent<eng::RenderSettings>());
    int suns = 0;
    for (eng::Light* l : light.GetComponentsInChildren<eng::Light>(true)) suns += l->type == eng::LightType::Directional;
    EXPECT_EQ(suns, 1);
    looks.insert(theme.lighting + " " + *BuildingsOf(theme).begin());
  }
  EXPECT_EQ(looks.size(), Themes().size()) << "two themes share their light and buildings";
}

// Each theme says its street proportions, and its pieces fill exactly that cell: the asphalt of
// its road pieces, the lots of its buildings, its parks and its wall; a straight road's kerbs
// stand the theme's carriageway apart, and no solid part of a building reaches past its lot into
// the street.
TEST_F(CityKitTest, EveryThemesPiecesFillItsStreetCellAndItsKerbsBoundItsCarriageway) {
  std::set<float> cells;
  for (const std::string& name : Themes()) {
    SCOPED_TRACE(name);
    const city::CityTheme theme = city::CityTheme::Load(name + ".json");
    const city::StreetProfile& street = theme.street;
    ASSERT_TRUE(street.given()) << "a shipped theme says its street proportions";
    cells.insert(street.cellSize);
    int filling = 0;
    for (const auto& [marker, visuals] : theme.markers)
      for (const city::ThemeVisual& v : visuals) {
        SCOPED_TRACE(marker + " " + v.templateName);
        const GameObject& piece = eng::TemplateRef::Named(v.templateName).Get().Prototype();
        const float k = v.offsetScale.x;
        for (const eng::Transform* part : piece.transform().children()) {
          const std::string& n = part->gameObject().name;
          if (n == "Asphalt" || n == "Lot" || n == "Grass" || n == "Wall") {
            ++filling;
            EXPECT_NEAR(part->localScale().x * k, street.cellSize, 1e-3f) << n;
            EXPECT_NEAR(part->localScale().z * k, street.cellSize, 1e-3f) << n;
          }
          if (n == "Sidewalk" && marker == "Road_S") {
            EXPECT_NEAR((std::fabs(part->localPosition().z) - part->localScale().z / 2) * k, street.carriageway / 2, 1e-3f)
                << "the kerb";
          }
          if (marker == "House" && part->gameObject().GetComponent<eng::Collider>() &&
              !part->gameObject().GetComponent<eng::Collider>()->isTrigger) {
            EXPECT_LE((std::fabs(part->localPosition().x) + part->localScale().x / 2) * k, street.cellSize / 2 + 1e-3f) << n;
          }
        }
      }
    EXPECT_GE(filling, 9) << "six road pieces, a building, a park and the wall";
  }
  EXPECT_GE(cells.size(), 3u) << "the old town's narrow, the town's and downtown's wide streets";
}

TEST_F(CityKitTest, OnlyTheNightDistrictHasItsLightsOn) {
  for (const std::string& name : Themes()) {
    city::CityTheme theme = city::CityTheme::Load(name + ".json");
    const auto* s = eng::TemplateRef::Named(theme.lighting).Get().Prototype().GetComponent<eng::RenderSettings>();
    ASSERT_TRUE(s) << name;
    EXPECT_EQ(s->lightsOn, name == "themes/night") << name;
  }
}

// A part with the tiling [0, 0] samples the atlas's corners: they must be plain wall, or every
// road, tree and lamp of the city would be tinted (or lit at night).
TEST(FacadeTextureTest, TheCornersArePlainWallAndEveryStyleHasGlassAndLitWindows) {
  std::shared_ptr<eng::Texture2D> t = eng::Texture2D::Named("builtin:facade");
  int w = t->width(), h = t->height();
  for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}}) {
    eng::Color c = t->GetPixel(x, y);
    EXPECT_EQ(c.r + c.g + c.b + c.a, 4.0f) << x << ", " << y;
  }
  auto share = [&](int y0, int y1, auto pick) {
    int n = 0, all = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < w; ++x, ++all) n += pick(t->GetPixel(x, y));
    return static_cast<float>(n) / static_cast<float>(all);
  };
  auto dark = [](const eng::Color& c) { return c.g < 0.5f; };
  auto notWall = [](const eng::Color& c) { return c.r + c.g + c.b < 2.9f; };
  auto lit = [](const eng::Color& c) { return c.a < 0.5f; };
  int storey = h / eng::kFacadeRows, band = storey * eng::kFacadeFloors;
  for (int s = 0; s < eng::kFacadeStyles; ++s) {
    SCOPED_TRACE("style " + std::to_string(s));
    int top = s * band, ground = top + band - storey;
    EXPECT_GT(share(top, top + 4 * storey, dark), 0.05f);  // the upper storeys' windows
    EXPECT_GT(share(ground, ground + storey, notWall), 0.3f);  // doors, shop glass, loading doors
    float litUp = share(top, ground, lit);
    EXPECT_GT(litUp, 0.01f);  // some windows light up at night...
    EXPECT_LT(litUp, 0.5f);   // ... and most of the wall does not
  }
}

}  // namespace
