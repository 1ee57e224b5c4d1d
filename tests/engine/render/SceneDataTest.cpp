// Drawing components from scene data: materials and textures by name, the errors a level
// designer sees for bad values, and textures that survive a PNG round trip.
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/ObjectFactory.h"
#include "engine/render/File.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "support/EngineFixture.h"

namespace {

// Feeds small JSON scenes through ObjectFactory and checks either the components that come out or
// the text of the error. LoadComponent turns the loader's exception into a string, so a successful
// load compares equal to "". The last two tests go round the loader: one sets a mesh name in code
// and lets frames run, the other writes a texture to disk and loads it again.
class RenderSceneDataTest : public testsupport::EngineTest {
 protected:
  // Loads one object with one component; returns the error text, or "" when it loaded.
  std::string LoadComponent(const nlohmann::json& component, std::vector<eng::ObjectTree>* out = nullptr) {
    // The object name and the file name given to the loader are fixed because the bad-value test
    // searches the error text for both.
    nlohmann::json scene = {{"objects", {{{"name", "Thing"}, {"components", {component}}}}}};
    try {
      std::vector<eng::ObjectTree> roots = eng::ObjectFactory::LoadSceneObjects(scene, "test.json");
      // The caller's trees are replaced only after a successful load; when the loader throws,
      // `out` keeps what it held.
      if (out) *out = std::move(roots);
      return "";
    } catch (const eng::SceneDataError& e) { return e.what(); }
  }
};

TEST_F(RenderSceneDataTest, MaterialsAndEnumsLoadByName) {
  std::vector<eng::ObjectTree> roots;
  ASSERT_EQ(
      LoadComponent(
          {{"type", "MeshRenderer"},
           {"mesh", "sphere"},
           {"material", {{"color", "#ff0000"}, {"texture", "builtin:checker"}, {"tiling", {2, 3}}, {"lit", false}}}},
          &roots),
      "");
  auto* r = roots[0][0]->GetComponent<eng::MeshRenderer>();
  ASSERT_TRUE(r && r->sharedMaterial());
  // The colour text has no alpha digits and must come out opaque: ff, 00, 00 gives 1, 0, 0 with
  // alpha 1.
  EXPECT_EQ(r->sharedMaterial()->color, eng::Color(1, 0, 0, 1));
  EXPECT_FALSE(r->sharedMaterial()->lit);
  EXPECT_EQ(r->sharedMaterial()->mainTexture->width(), 256);
  EXPECT_TRUE(r->sharedMesh());
  // This replaces the first load's trees, so `r` is not used from here on.
  ASSERT_EQ(LoadComponent({{"type", "Light"}, {"lightType", "Point"}}, &roots), "");
  EXPECT_EQ(roots[0][0]->GetComponent<eng::Light>()->type, eng::LightType::Point);
}

TEST_F(RenderSceneDataTest, BadValuesNameTheFileObjectAndField) {
  struct Case {
    nlohmann::json component;
    const char* mentions;
  };
  // The cases cover an unknown key, an unknown built-in texture, a missing file, an enum name that
  // is not accepted and a number that is no enum value. For the two enum cases the message must
  // list the accepted names.
  for (const Case& c :
       {Case{{{"type", "MeshRenderer"}, {"material", {{"shine", 1}}}}, "no setting 'shine'"},
        Case{{{"type", "MeshRenderer"}, {"material", {{"texture", "builtin:marble"}}}}, "unknown built-in texture"},
        Case{{{"type", "MeshRenderer"}, {"material", {{"texture", "textures/missing.png"}}}}, "missing.png"},
        Case{{{"type", "Light"}, {"lightType", "Spot"}}, "Directional, Point"},
        Case{{{"type", "Camera"}, {"clearFlags", 7}}, "Sky, SolidColor, DepthOnly"}}) {
    std::string error = LoadComponent(c.component);
    EXPECT_NE(error.find("test.json"), std::string::npos) << error;
    EXPECT_NE(error.find("Thing"), std::string::npos) << error;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }
}

TEST_F(RenderSceneDataTest, UnknownShapeIsLoggedOnceAndDrawsNothing) {
  eng::Scene& s = NewScene();
  auto* r = s.CreateGameObject("Odd")->AddComponent<eng::MeshRenderer>();
  // Set in code, the bad name never meets the loader's checks, so it is reported in the log
  // instead of thrown. Three frames with a count of one show that the message is not repeated.
  r->mesh = "cube";
  Step(3);
  EXPECT_EQ(eng::Log::Count("Odd: MeshRenderer.mesh 'cube' is not a built-in shape"), 1u);
  EXPECT_FALSE(r->isVisible() && r->sharedMesh());
}

TEST_F(RenderSceneDataTest, TextureSurvivesAPngRoundTrip) {
  eng::Texture2D t(5, 3);
  // Differing width and height, and a colour that varies with both x and y, make a swapped size or
  // a flipped picture show up in the comparison.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) t.SetPixel(x, y, eng::Color(x / 4.0f, y / 2.0f, 0.5f, 1));
  std::string file = dataDir + "/t.png";
  ASSERT_TRUE(eng::File::WriteAllBytes(file, t.EncodeToPNG()));
  std::shared_ptr<eng::Texture2D> back = eng::Texture2D::LoadPng(file);
  EXPECT_EQ(back->width(), 5);
  EXPECT_EQ(back->height(), 3);
  EXPECT_EQ(back->pixels(), t.pixels());
  // A folder that does not exist makes the write return false; it neither throws nor creates the
  // folder.
  EXPECT_FALSE(eng::File::WriteAllBytes(dataDir + "/no/such/folder/t.png", {1, 2, 3}));
}

}  // namespace
