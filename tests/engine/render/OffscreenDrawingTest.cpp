// Real pixels through the off-screen GLES 3 surface: a camera drawing into a temporary render
// texture read back into a PNG, which way the picture faces, merged static batches, and the
// interface drawn over the 3D view.
#include <stb/stb_image.h>

#include <filesystem>
#include <memory>

#include "engine/core/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawGroup.h"
#include "engine/render/FacadeTexture.h"
#include "engine/render/File.h"
#include "engine/render/GlDevice.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Gui.h"
#include "support/EngineFixture.h"

namespace {

// Saves what its camera drew into `file` after render, as a screenshot component does.
class ReadBack : public eng::Component {
 public:
  std::string file;
  int saves = 0;
  void OnPostRender(eng::Camera& cam) override {
    if (file.empty() || !cam.targetTexture) return;
    eng::RenderTexture* rt = cam.targetTexture;
    eng::Texture2D tex(rt->width(), rt->height(), eng::TextureFormat::ARGB32);
    tex.ReadPixels(0, 0, rt->width(), rt->height(), 0, 0);
    if (eng::File::WriteAllBytes(file, tex.EncodeToPNG())) ++saves;
    eng::RenderTexture::ReleaseTemporary(rt);
    cam.targetTexture = nullptr;
    file.clear();
  }
};
ENG_REGISTER_COMPONENT(ReadBack, "RenderTestReadBack") {}

class Label : public eng::Component {
 public:
  void OnGUI() override { eng::Gui::Label({10, 10, 300, 60}, "Score 1200", eng::Color::White(), 40); }
};
ENG_REGISTER_COMPONENT(Label, "RenderTestLabel") {}

struct Png {
  int w = 0, h = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> px{nullptr, stbi_image_free};
  const unsigned char* At(int x, int y) const { return px.get() + (static_cast<size_t>(y) * w + x) * 4; }
  bool Reddish(int x, int y) const { return At(x, y)[0] > 120 && At(x, y)[1] < 80 && At(x, y)[2] < 80; }
};

Png Load(const std::string& file) {
  Png p;
  int n = 0;
  p.px.reset(stbi_load(file.c_str(), &p.w, &p.h, &n, 4));
  return p;
}

class OffscreenDrawingTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    device = eng::GlDevice::Open(eng::RenderMode::Offscreen, 320, 200);
    if (!device) GTEST_SKIP() << "no off-screen GLES 3 context on this machine";
    scene = &NewScene();
    eng::GameObject* sun = scene->CreateGameObject("Sun");
    sun->AddComponent<eng::Light>();
    sun->transform().SetEulerAngles({50, 30, 0});
    camObj = scene->CreateGameObject("Camera");
    camObj->tag = "MainCamera";
    camera = camObj->AddComponent<eng::Camera>();
  }
  void TearDown() override {
    eng::QualitySettings::Apply(eng::QualityLevel::High);
    EngineTest::TearDown();
    eng::RenderTexture::ClearPool();
    eng::GlDevice::Close();
  }
  eng::MeshRenderer* RedBox(eng::Vec3 p, bool isStatic = false) {
    eng::GameObject* g = scene->CreateGameObject("Box");
    g->SetStatic(isStatic);
    g->transform().SetPosition(p);
    auto* r = g->AddComponent<eng::MeshRenderer>();
    auto m = std::make_shared<eng::Material>();
    m->color = eng::Color(0.9f, 0.1f, 0.1f, 1);
    m->lit = false;
    r->SetSharedMaterial(m);
    return r;
  }

  eng::GlDevice* device = nullptr;
  eng::Scene* scene = nullptr;
  eng::GameObject* camObj = nullptr;
  eng::Camera* camera = nullptr;
};

TEST_F(OffscreenDrawingTest, RenderTextureReadsBackIntoAPngOfTheRequestedSize) {
  RedBox({1.5f, 0, 6});  // right of centre, in front
  auto* rb = camObj->AddComponent<ReadBack>();
  std::string file = dataDir + "/shot.png";
  rb->file = file;
  camera->targetTexture = eng::RenderTexture::GetTemporary(256, 144, 16);
  Step();
  ASSERT_EQ(rb->saves, 1);
  EXPECT_EQ(camera->targetTexture, nullptr);
  Png p = Load(file);
  ASSERT_TRUE(p.px);
  EXPECT_EQ(p.w, 256);
  EXPECT_EQ(p.h, 144);
  // The box at +x shows right of the centre line, and the sky shows at the top.
  int redLeft = 0, redRight = 0;
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x)
      if (p.Reddish(x, y)) (x < p.w / 2 ? redLeft : redRight)++;
  EXPECT_GT(redRight, 500);
  EXPECT_EQ(redLeft, 0);
  EXPECT_GT(p.At(128, 2)[2], p.At(128, 2)[0]) << "a blue sky above";
  EXPECT_EQ(p.At(10, 10)[3], 255);

  // The released texture goes back to the pool and is handed out again.
  size_t pooled = eng::RenderTexture::PoolSize();
  eng::RenderTexture* again = eng::RenderTexture::GetTemporary(256, 144, 16);
  EXPECT_EQ(eng::RenderTexture::PoolSize(), pooled);
  eng::RenderTexture::ReleaseTemporary(again);
}

TEST_F(OffscreenDrawingTest, StaticObjectsDrawInOneMergedBatch) {
  for (int i = 0; i < 12; ++i) RedBox({0.5f + 0.5f * i, 0, 8}, true);  // all in one 40-unit cell
  RedBox({0, 2, 8});                                                   // one moving box, drawn on its own
  scene->GetSystem<eng::RenderSystem>()->RebuildStaticBatches();
  Step();
  const eng::RenderStats& s = eng::RenderSystem::stats();
  EXPECT_EQ(s.staticBatches, 1);
  EXPECT_EQ(s.drawCalls, 5) << "sky, then the merged batch and the moving box into the sun's depth map and on screen";
  EXPECT_EQ(s.visibleRenderers, 13);
}

TEST_F(OffscreenDrawingTest, AStaticObjectThatStartsMovingLeavesItsBatchAndRejoinsIt) {
  std::vector<eng::GameObject*> boxes;
  for (int i = 0; i < 4; ++i) boxes.push_back(&RedBox({0.5f + 0.5f * i, 0, 8}, true)->gameObject());
  RedBox({100, 0, 8}, true);  // a batch of its own, in another cell
  auto* rs = scene->GetSystem<eng::RenderSystem>();
  rs->RebuildStaticBatches();
  Step();
  ASSERT_EQ(eng::RenderSystem::stats().staticBatches, 2);
  int still = eng::RenderSystem::stats().drawCalls;
  long long merged = rs->rebatchCount();

  // Knocked loose: the mark is cleared and it moves every frame.
  eng::GameObject* prop = boxes[1];
  prop->SetStatic(false);
  for (int f = 0; f < 10; ++f) {
    prop->transform().SetPosition({1.0f, 0.1f * f, 8});
    Step();
  }
  EXPECT_EQ(rs->rebatchCount(), merged + 1) << "its batch alone was merged again, once";
  EXPECT_EQ(eng::RenderSystem::stats().drawCalls, still + 2) << "drawn on its own (depth map and screen)";
  EXPECT_EQ(eng::RenderSystem::stats().staticBatches, 2);

  // Put back and marked static again: it rejoins its batch.
  prop->transform().SetPosition({1.0f, 0, 8});
  prop->SetStatic(true);
  Step(2);  // it rejoins once it has held still for a frame
  EXPECT_EQ(rs->rebatchCount(), merged + 2);
  EXPECT_EQ(eng::RenderSystem::stats().drawCalls, still);
  Step(5);
  EXPECT_EQ(rs->rebatchCount(), merged + 2) << "nothing more to merge while everything holds still";
}

// A car of parts in several colours and glosses, one of them turned: drawn as one merged draw
// of its group it gives the picture its parts give drawn one by one.
TEST_F(OffscreenDrawingTest, ADrawGroupsMergedDrawLooksLikeItsPartsDrawnOneByOne) {
  eng::GameObject* car = scene->CreateGameObject("Car");
  car->transform().SetPosition({0, -0.5f, 6});
  car->transform().SetEulerAngles({0, 30, 0});
  struct Part {
    eng::Vec3 at, size;
    eng::Color color;
    float gloss;
    const char* mesh;
  };
  const Part parts[] = {{{0, 0, 0}, {2, 0.6f, 3.5f}, {0.2f, 0.35f, 0.7f, 1}, 0.5f, "box"},
                        {{0, 0.6f, -0.2f}, {1.6f, 0.5f, 1.8f}, {0.15f, 0.17f, 0.2f, 1}, 0.9f, "box"},
                        {{1, -0.3f, 1.1f}, {0.3f, 0.35f, 0.35f}, {0.1f, 0.1f, 0.1f, 1}, 0.1f, "cylinder"},
                        {{0.5f, 0.2f, 1.76f}, {0.3f, 0.15f, 0.05f}, {1, 0.95f, 0.8f, 1}, 1.0f, "sphere"}};
  for (const Part& p : parts) {
    eng::GameObject* g = scene->CreateGameObject("Part");
    g->transform().SetParent(&car->transform(), false);
    g->transform().SetLocalPosition(p.at);
    g->transform().SetLocalScale(p.size);
    if (std::string(p.mesh) == "cylinder") g->transform().SetLocalEulerAngles({0, 0, 90});
    auto* r = g->AddComponent<eng::MeshRenderer>();
    r->mesh = p.mesh;
    auto m = std::make_shared<eng::Material>();
    m->color = p.color;
    m->glossiness = p.gloss;
    r->SetSharedMaterial(m);
  }
  auto capture = [&](const std::string& name) {
    std::string file = dataDir + "/" + name;
    eng::RenderSystem::RequestScreenCapture(file);
    Step();
    return Load(file);
  };
  Png apart = capture("apart.png");
  int apartDraws = eng::RenderSystem::stats().drawCalls;
  car->AddComponent<eng::DrawGroup>();
  Png merged = capture("merged.png");
  ASSERT_TRUE(apart.px && merged.px);
  int carPixels = 0;  // the car's blue body fills a good part of the picture
  for (int y = 0; y < apart.h; ++y)
    for (int x = 0; x < apart.w; ++x) carPixels += apart.At(x, y)[2] > apart.At(x, y)[0] + 40 && apart.At(x, y)[1] < 150;
  EXPECT_GT(carPixels, 1500);
  EXPECT_EQ(eng::RenderSystem::stats().drawCalls, apartDraws - 2 * 3) << "one draw instead of four, on screen and for the sun";
  int worst = 0;
  for (int y = 0; y < apart.h; ++y)
    for (int x = 0; x < apart.w; ++x)
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(apart.At(x, y)[c] - merged.At(x, y)[c]));
  EXPECT_LE(worst, 3);
}

TEST_F(OffscreenDrawingTest, ScreenCaptureHoldsTheInterfaceOverThe3DView) {
  camObj->AddComponent<Label>();
  std::string file = dataDir + "/screen.png";
  bool written = false;
  eng::RenderSystem::RequestScreenCapture(file, [&](bool ok) { written = ok; });
  Step();
  ASSERT_TRUE(written);
  Png p = Load(file);
  ASSERT_TRUE(p.px);
  EXPECT_EQ(p.w, 320);
  EXPECT_EQ(p.h, 200);
  // White text pixels inside the label's rectangle; none of that white far below it.
  int white = 0;
  for (int y = 10; y < 60; ++y)
    for (int x = 10; x < 300; ++x)
      if (p.At(x, y)[0] > 240 && p.At(x, y)[1] > 240 && p.At(x, y)[2] > 240) ++white;
  EXPECT_GT(white, 100);
  // The text is anti-aliased: partly covered pixels sit between glyph and background.
  int inBetween = 0;
  for (int y = 10; y < 60; ++y)
    for (int x = 10; x < 300; ++x)
      if (p.At(x, y)[1] > 200 && p.At(x, y)[1] < 235) ++inBetween;
  EXPECT_GT(inBetween, 10);
}

// Low draws the 3D view at half size and scales it up: the screen capture keeps the screen's
// size, the box keeps its place on screen, and the interface is still drawn at full size.
TEST_F(OffscreenDrawingTest, LowQualityScalesTheViewUpToTheWholeScreen) {
  RedBox({1.5f, 0, 6});  // right of centre, in front
  camObj->AddComponent<Label>();
  auto capture = [&](eng::QualityLevel level, const std::string& name) {
    eng::QualitySettings::Apply(level);
    std::string file = dataDir + "/" + name;
    bool written = false;
    eng::RenderSystem::RequestScreenCapture(file, [&](bool ok) { written = ok; });
    Step();
    EXPECT_TRUE(written);
    return Load(file);
  };
  Png high = capture(eng::QualityLevel::High, "high.png");
  Png low = capture(eng::QualityLevel::Low, "low.png");
  ASSERT_TRUE(high.px);
  ASSERT_TRUE(low.px);
  EXPECT_EQ(low.w, 320);
  EXPECT_EQ(low.h, 200);
  // The box covers about the same pixels at both levels, right of the centre line only.
  int both = 0, onlyOne = 0, lowLeft = 0;
  for (int y = 0; y < low.h; ++y)
    for (int x = 0; x < low.w; ++x) {
      bool h = high.Reddish(x, y), l = low.Reddish(x, y);
      if (h && l) ++both;
      else if (h != l) ++onlyOne;
      if (l && x < low.w / 2) ++lowLeft;
    }
  EXPECT_GT(both, 500);
  EXPECT_LT(onlyOne, both / 5) << "the scaled-up box sits where the full-size one does";
  EXPECT_EQ(lowLeft, 0);
  EXPECT_GT(low.At(160, 195)[2], 0) << "the bottom rows are drawn, not left black";
  // The label's white text is drawn over the scaled view at full size.
  int white = 0;
  for (int y = 10; y < 60; ++y)
    for (int x = 10; x < 300; ++x)
      if (low.At(x, y)[0] > 240 && low.At(x, y)[1] > 240 && low.At(x, y)[2] > 240) ++white;
  EXPECT_GT(white, 100);
}

// Low pulls the screen camera's far plane in: a box past the draw distance is not drawn there,
// while High still draws it.
TEST_F(OffscreenDrawingTest, LowQualityDrawsNothingPastTheDrawDistance) {
  eng::QualitySettings::Apply(eng::QualityLevel::Low);
  float far = eng::QualitySettings::drawDistance + 50;
  eng::MeshRenderer* box = RedBox({0, 0, far});
  box->transform().SetLocalScale({40, 40, 1});
  camera->farClipPlane = far * 2;
  Step();
  int lowCalls = eng::RenderSystem::stats().drawCalls;
  eng::QualitySettings::Apply(eng::QualityLevel::High);
  Step();
  int highCalls = eng::RenderSystem::stats().drawCalls;
  EXPECT_EQ(highCalls, lowCalls + 1) << "the far box is one more draw at High";
}

}  // namespace

namespace {

// Brightness (0 to 765) at a pixel of what the camera drew.
int BrightnessAt(const Png& p, int x, int y) { return p.At(x, y)[0] + p.At(x, y)[1] + p.At(x, y)[2]; }

}  // namespace

// After dark (RenderSettings.lightsOn) a material's emission and the facade atlas's lit windows
// glow, and they still do inside one merged static batch; by day both read as their plain colour.
TEST_F(OffscreenDrawingTest, AtNightEmissiveSurfacesAndLitWindowsGlowInsideTheirStaticBatch) {
  scene->FindObjectOfType<eng::Light>()->intensity = 0;  // a moonless night: only what glows shows
  auto* night = camObj->AddComponent<eng::RenderSettings>();
  night->ambientSkyColor = night->ambientGroundColor = eng::Color(0, 0, 0, 1);
  night->fog = false;
  auto box = [&](eng::Vec3 p, float emission, eng::Vec2 tiling) {
    eng::MeshRenderer* r = RedBox(p, true);
    auto m = std::make_shared<eng::Material>(*r->sharedMaterial());
    m->lit = true;
    m->emission = emission;
    m->tiling = tiling;
    m->SetMainTexture(eng::Texture2D::Named("builtin:facade"));
    r->SetSharedMaterial(m);
    r->transform().SetLocalScale({1.6f, 1.6f, 1.6f});
  };
  camObj->transform().SetPosition({10, 0, 0});  // the three boxes in one cell of the batch grid
  box({8, 0, 6}, 1, {0, 0});                                                 // a lamp head: plain, glowing
  box({10, 0, 6}, 0, {0, 0});                                                // a plain wall
  box({12, 0, 6}, 0, {1, 4.0f / eng::kFacadeRows});                          // four storeys of windows
  scene->GetSystem<eng::RenderSystem>()->RebuildStaticBatches();
  ASSERT_EQ(scene->GetSystem<eng::RenderSystem>()->staticBatchCount(), 1);

  auto draw = [&](bool lightsOn) {
    night->lightsOn = lightsOn;
    auto* rb = camObj->GetComponent<ReadBack>() ? camObj->GetComponent<ReadBack>() : camObj->AddComponent<ReadBack>();
    rb->file = dataDir + (lightsOn ? "/night.png" : "/dark.png");
    camera->targetTexture = eng::RenderTexture::GetTemporary(320, 200, 16);
    Step();
    return Load(dataDir + (lightsOn ? "/night.png" : "/dark.png"));
  };
  // The share of a box's pixels brighter than a dim glow.
  auto glowing = [](const Png& p, int x0, int x1) {
    int bright = 0, all = 0;
    for (int y = 86; y < 114; ++y)
      for (int x = x0; x < x1; ++x, ++all) bright += BrightnessAt(p, x, y) > 90;
    return static_cast<float>(bright) / static_cast<float>(all);
  };
  Png dark = draw(false), lit = draw(true);
  ASSERT_TRUE(dark.px && lit.px);
  const int lamp[2] = {90, 114}, wall[2] = {148, 172}, windows[2] = {206, 230};
  for (const int* b : {lamp, wall, windows}) EXPECT_LT(glowing(dark, b[0], b[1]), 0.02f) << b[0];
  EXPECT_GT(glowing(lit, lamp[0], lamp[1]), 0.9f) << "the lamp head glows";
  EXPECT_LT(glowing(lit, wall[0], wall[1]), 0.02f) << "a plain wall stays dark";
  float w = glowing(lit, windows[0], windows[1]);
  EXPECT_GT(w, 0.02f) << "some windows are lit";
  EXPECT_LT(w, 0.6f) << "not every window is lit";
}

// At night a street holds more headlights than the lit program takes: the pools shaded are the
// ones in front of the camera, not the first lights of the scene (here four behind it).
TEST_F(OffscreenDrawingTest, ThePointLightsShadedAreTheNearestInViewNotTheFirstOfTheScene) {
  scene->FindObjectOfType<eng::Light>()->intensity = 0;
  auto* night = camObj->AddComponent<eng::RenderSettings>();
  night->ambientSkyColor = night->ambientGroundColor = eng::Color(0, 0, 0, 1);
  night->fog = false;
  night->lightsOn = true;
  eng::MeshRenderer* floor = RedBox({0, -1, 10});
  auto m = std::make_shared<eng::Material>(*floor->sharedMaterial());
  m->lit = true;
  m->color = eng::Color(0.8f, 0.8f, 0.8f, 1);
  floor->SetSharedMaterial(m);
  floor->transform().SetLocalScale({40, 0.1f, 40});
  auto lamp = [&](eng::Vec3 p) {
    eng::GameObject* g = scene->CreateGameObject("Headlight");
    g->transform().SetPosition(p);
    auto* l = g->AddComponent<eng::Light>();
    l->type = eng::LightType::Point;
    l->range = 6;
    l->intensity = 3;
    l->nightOnly = true;
  };
  for (float x : {-6.0f, -2.0f, 2.0f, 6.0f}) lamp({x, 0, -12});  // behind the camera
  lamp({0, 0, 8});                                                 // ahead, over the floor
  camObj->transform().SetPosition({0, 1.5f, 0});
  camObj->transform().SetEulerAngles({20, 0, 0});
  auto* rb = camObj->AddComponent<ReadBack>();
  rb->file = dataDir + "/headlights.png";
  camera->targetTexture = eng::RenderTexture::GetTemporary(320, 200, 16);
  Step();
  Png p = Load(dataDir + "/headlights.png");
  ASSERT_TRUE(p.px);
  int lit = 0;
  for (int y = 100; y < 200; ++y)
    for (int x = 0; x < p.w; ++x) lit += BrightnessAt(p, x, y) > 60;
  EXPECT_GT(lit, 2000) << "the pool of the light ahead shows on the floor";
}
