// The map's ground patches filed by place: the map is given those near its centre in the order
// they were made, a moved patch at its new place, a destroyed one never, and a range wider than
// the city gives them all.
#include <algorithm>
#include <array>
#include <vector>

#include "packages/minimap/MinimapArea.h"
#include "packages/minimap/MinimapAreaIndex.h"
#include "support/EngineFixture.h"

namespace {

using namespace eng;

class MinimapAreaIndexTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    scene = &NewScene();
  }
  minimap::MinimapArea* Area(Vec3 at) {
    GameObject* g = scene->CreateGameObject("Street");
    g->transform().SetPosition(at);
    return g->AddComponent<minimap::MinimapArea>();
  }
  std::vector<minimap::MinimapArea*> Near(Vec2 centre, float radius) {
    std::vector<minimap::MinimapArea*> out;
    minimap::MinimapAreaIndex::Get().Near(centre, radius, out);
    return out;
  }
  Scene* scene = nullptr;
};

TEST_F(MinimapAreaIndexTest, GivesTheAreasNearItsCentreInTheOrderTheyWereMade) {
  minimap::MinimapArea* far = Area({0, 0, 400});
  minimap::MinimapArea* a = Area({5, 0, 5});
  minimap::MinimapArea* b = Area({-30, 0, 20});
  EXPECT_EQ(Near({0, 0}, 40), (std::vector<minimap::MinimapArea*>{a, b}));

  far->transform().SetPosition({10, 0, -10});  // moved after it was filed
  EXPECT_EQ(Near({0, 0}, 40), (std::vector<minimap::MinimapArea*>{far, a, b}));
  far->transform().SetPosition({0, 0, -900});
  EXPECT_EQ(Near({0, 0}, 40), (std::vector<minimap::MinimapArea*>{a, b}));

  DestroyImmediate(&a->gameObject());
  EXPECT_EQ(Near({0, 0}, 40), (std::vector<minimap::MinimapArea*>{b}));
  EXPECT_EQ(Near({0, 0}, 1e30f), (std::vector<minimap::MinimapArea*>{far, b})) << "a range wider than the city";
}

}  // namespace

namespace {

// A district's road piece scaled to its wider or narrower cell covers its scaled footprint on the
// map, turned with it.
TEST_F(MinimapAreaIndexTest, AScaledPatchCoversItsScaledFootprint) {
  minimap::MinimapArea* street = Area({100, 0, 50});
  street->size = {10, 6};
  street->transform().SetLocalScale({1.4f, 1.4f, 1.4f});
  street->transform().SetEulerAngles({0, 90, 0});
  std::array<Vec2, 4> c = street->Corners();
  float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
  for (const Vec2& p : c) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minZ = std::min(minZ, p.y), maxZ = std::max(maxZ, p.y);
  }
  EXPECT_NEAR(maxX - minX, 8.4f, 1e-3f) << "its z side, turned onto x";
  EXPECT_NEAR(maxZ - minZ, 14, 1e-3f);
  EXPECT_NEAR((minX + maxX) / 2, 100, 1e-3f);
  EXPECT_NEAR((minZ + maxZ) / 2, 50, 1e-3f);
}

}  // namespace
