// PaintVariant: copies of one house in different colours, picked from where each copy stands.
#include "engine/render/PaintVariant.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "support/EngineFixture.h"

namespace {

// Builds small two-part houses at chosen spots and checks which colours their walls end up with.
// House sets up the object tree and runs the painting by hand, then ColourOf reads a part's shared
// material back. Houses of one test share the scene that NewSceneOnce makes on first use. The last
// test builds nothing and asks PickFor for an index directly.
class PaintVariantTest : public testsupport::EngineTest {
 protected:
  // A house at (x, z) with walls and a lot of the same grey; the tints paint the walls only.
  eng::GameObject& House(float x, float z) {
    eng::GameObject* house = NewSceneOnce().CreateGameObject("House");
    house->transform().SetPosition({x, 0, z});
    for (const char* name : {"Building", "Lot"}) {
      eng::GameObject* part = NewSceneOnce().CreateGameObject(name);
      part->transform().SetParent(&house->transform(), false);
      // One material per part: were it shared, a tint written into it would show on the lot as
      // well.
      auto m = std::make_shared<eng::Material>();
      m->color = eng::Color(0.5f, 0.5f, 0.5f, 1);
      part->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(m);
    }
    auto* paint = house->AddComponent<eng::PaintVariant>();
    paint->tints = {eng::Color(2, 1, 1, 1), eng::Color(1, 1, 2, 1), eng::Color(1, 2, 1, 1)};
    paint->parts = {"Building"};
    // Position, parts and tints must be set before this call, since the pick depends on where the
    // house stands.
    paint->Awake();  // as a copy's creation does, with the template's fields
    return *house;
  }
  eng::Color ColourOf(eng::GameObject& house, const char* part) {
    // Nothing is checked on the way, so `part` must name a child that has a renderer and a
    // material.
    return house.transform().Find(part)->gameObject().GetComponent<eng::MeshRenderer>()->sharedMaterial()->color;
  }
  eng::Scene& NewSceneOnce() {
    if (!scene_) scene_ = &NewScene();
    return *scene_;
  }
  eng::Scene* scene_ = nullptr;
};

TEST_F(PaintVariantTest, PaintsTheNamedPartsWithOneTintPerCopyAndLeavesTheRest) {
  std::set<float> reds, blues;
  for (int i = 0; i < 12; ++i) {
    eng::GameObject& h = House(10.0f * i, 30);
    eng::Color walls = ColourOf(h, "Building"), lot = ColourOf(h, "Lot");
    EXPECT_EQ(lot, eng::Color(0.5f, 0.5f, 0.5f, 1));
    // A tint multiplies the grey channel by channel: (2, 1, 1) times 0.5 gives (1, 0.5, 0.5).
    EXPECT_TRUE(walls == eng::Color(1, 0.5f, 0.5f, 1) || walls == eng::Color(0.5f, 0.5f, 1, 1) ||
                walls == eng::Color(0.5f, 1, 0.5f, 1))
        << walls.r << " " << walls.g << " " << walls.b;
    reds.insert(walls.r);
    blues.insert(walls.b);
  }
  // Red is 1 under the first tint and 0.5 under the other two, so two reds mean some houses took
  // the first tint and some did not; blue tells the same of the second.
  EXPECT_EQ(reds.size(), 2u) << "a street of one template shows more than one colour";
  EXPECT_EQ(blues.size(), 2u);
}

TEST_F(PaintVariantTest, TheSameSpotGetsTheSameTint) {
  for (auto [x, z] : {std::pair{10.0f, 20.0f}, {-35.0f, 140.0f}, {390.0f, 5.0f}}) {
    int a = eng::PaintVariant::PickFor(x, z, 5);
    EXPECT_EQ(a, eng::PaintVariant::PickFor(x + 0.2f, z - 0.2f, 5)) << "a copy baked at a rounded position keeps its colour";
    // The index must fit a list of five tints, also for a negative coordinate such as -35, where a
    // bare C++ remainder could turn negative.
    EXPECT_GE(a, 0);
    EXPECT_LT(a, 5);
  }
}

}  // namespace
