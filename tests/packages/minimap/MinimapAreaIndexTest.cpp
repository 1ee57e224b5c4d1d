// The map's ground patches filed by place: the map is given those near its centre in the order
// they were made, a moved patch at its new place, a destroyed one never, and a range wider than
// the city gives them all.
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
