// The city kit (content/templates/city): every drawn part shares the facade atlas, so each area
// of a level stays one static batch, and every house reads as a building: a facade of windows,
// a shop front at street level, a roof and a roof detail the hook can catch.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/physics/Collider.h"
#include "engine/render/FacadeTexture.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "support/GameContentFixture.h"

namespace {

namespace fs = std::filesystem;
using eng::GameObject;

class CityKitTest : public testsupport::GameContentTest {};

const eng::Material* MaterialOf(const GameObject& g) {
  const eng::MeshRenderer* r = g.GetComponent<eng::MeshRenderer>();
  return r && r->sharedMaterial() ? r->sharedMaterial().get() : nullptr;
}

TEST_F(CityKitTest, EveryDrawnPartOfTheCityUsesTheFacadeAtlas) {
  int templates = 0;
  for (const fs::directory_entry& f : fs::directory_iterator(fs::path(CITYGAME_CONTENT_DIR) / "templates" / "city")) {
    const std::string name = "city/" + f.path().stem().string();
    GameObject& root = eng::TemplateRef::Named(name).Get().Prototype();
    ++templates;
    for (eng::MeshRenderer* r : root.GetComponentsInChildren<eng::MeshRenderer>(true)) {
      ASSERT_TRUE(r->sharedMaterial()) << name << ": " << r->gameObject().name;
      EXPECT_EQ(r->sharedMaterial()->mainTextureName, "builtin:facade") << name << ": " << r->gameObject().name;
    }
  }
  EXPECT_GT(templates, 10);
}

TEST_F(CityKitTest, EveryHouseHasAFacadeAShopFrontARoofAndAHookableRoofDetail) {
  for (const char* name : {"city/house_a", "city/house_b", "city/house_c", "city/house_d", "city/house_e"}) {
    SCOPED_TRACE(name);
    GameObject& house = eng::TemplateRef::Named(name).Get().Prototype();
    const eng::Transform* building = house.transform().Find("Building");
    const eng::Transform* shop = house.transform().Find("ShopFront");
    ASSERT_TRUE(building && shop && house.transform().Find("Roof") && house.transform().Find("RoofEdge"));
    const eng::Material* facade = MaterialOf(building->gameObject());
    const eng::Material* front = MaterialOf(shop->gameObject());
    ASSERT_TRUE(facade && front);
    // Whole bays across, whole storeys up (the shop front is one storey, reached from the atlas's end).
    for (float t : {facade->tiling.x * eng::kFacadeBays, facade->tiling.y * eng::kFacadeFloors,
                    -front->tiling.y * eng::kFacadeFloors}) {
      EXPECT_GE(t, 1.0f);
      EXPECT_NEAR(t, std::round(t), 1e-3f);
    }
    EXPECT_EQ(front->tiling.x, facade->tiling.x);  // shop bays under window bays

    float roofLine = building->position().y + building->lossyScale().y / 2;
    bool hookableDetail = false;
    for (eng::Transform* t : house.transform().children()) {
      const GameObject& part = t->gameObject();
      const eng::Collider* c = part.GetComponent<eng::Collider>();
      if (part.name == "RoofEdge" || !part.CompareTag("Hookable") || !c) continue;
      EXPECT_TRUE(c->isTrigger) << part.name << " would change collisions and the navigation mesh";
      hookableDetail = hookableDetail || t->position().y > roofLine;
    }
    EXPECT_TRUE(hookableDetail) << "no roof detail the hook can catch";
  }
}

// A part with the tiling [0, 0] samples the atlas's corners: they must be plain wall, or every
// road, tree and lamp of the city would be tinted.
TEST(FacadeTextureTest, TheCornersArePlainWallAndTheStoreysHaveGlass) {
  std::shared_ptr<eng::Texture2D> t = eng::Texture2D::Named("builtin:facade");
  int w = t->width(), h = t->height();
  for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}}) {
    eng::Color c = t->GetPixel(x, y);
    EXPECT_EQ(c.r + c.g + c.b, 3.0f) << x << ", " << y;
  }
  auto darkShare = [&](int y0, int y1) {
    int dark = 0, all = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < w; ++x, ++all) dark += t->GetPixel(x, y).g < 0.5f;
    return static_cast<float>(dark) / all;
  };
  int storey = h / eng::kFacadeFloors;
  EXPECT_GT(darkShare(0, storey), 0.15f);  // the top storey's windows
  EXPECT_GT(darkShare(h - storey, h), 0.35f);  // the shop front's glass and doors
}

}  // namespace
