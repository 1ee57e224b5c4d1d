// Developer aids: the frame-rate readout (mean of per-frame rates, refresh interval, paused
// frames) and the camera screenshot (file, size, log line, failure path, back to the screen).
#include <filesystem>
#include <fstream>

#include <memory>
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <stb/stb_image.h>

#include "engine/render/GlDevice.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Text.h"
#include "game/devaids/HUDFPS.h"
#include "game/devaids/ScreenshotHandler.h"
#include "support/GameContentFixture.h"

namespace {

using namespace eng;
using namespace game;

class DevAidsTest : public testsupport::GameContentTest {
 protected:
  void TearDown() override {
    Time::SetTimeScale(1);
    GameContentTest::TearDown();
  }
  HUDFPS& Readout() {
    GameObject* g = NewScene().CreateGameObject("Fps");
    g->AddComponent<Text>();
    return *g->AddComponent<HUDFPS>();
  }
};

TEST_F(DevAidsTest, TheReadoutIsTheMeanFrameRateInRealFramesPerSecond) {
  struct Case {
    const char* name;
    float scale;
    std::vector<float> realFrameTimes;  // repeated until the readout refreshes
    const char* shown;
  };
  for (const Case& c : {
           Case{"60 frames a second", 1, {1 / 60.0f}, "60.00 FPS"},
           Case{"half speed at 30 real frames a second", 0.5f, {1 / 30.0f}, "30.00 FPS"},
           Case{"mean of the rates, not frames over time", 1, {0.25f, 0.125f, 0.125f}, "6.67 FPS"},
           Case{"paused: frames count on real time", 0, {1 / 60.0f}, "60.00 FPS"},
           // Slower than the engine's longest simulated frame (a third of a second): the
           // readout still shows the real rate, not the clamp's 3.00.
           Case{"two real frames a second", 1, {0.5f}, "2.00 FPS"},
       }) {
    SCOPED_TRACE(c.name);
    HUDFPS& fps = Readout();
    Time::SetTimeScale(c.scale);  // the first frame sets up the text and countdown, then counts
    for (int i = 0; i < 400 && (!fps.text || fps.text->text.empty()); ++i)
      Step(1, c.realFrameTimes[i % c.realFrameTimes.size()]);
    EXPECT_EQ(fps.text->text, c.shown);
    Time::SetTimeScale(1);
  }
  EXPECT_EQ(FormatFps(59.871f), "59.87 FPS");
}

TEST_F(DevAidsTest, TheReadoutRefreshesAtMostOncePerInterval) {
  for (float scale : {1.0f, 0.0f}) {
    SCOPED_TRACE(scale);
    HUDFPS& fps = Readout();
    Time::SetTimeScale(scale);
    Step(1);
    int changes = 0;
    std::string last;
    for (int i = 1; i < 120; ++i) {  // 2 s at 60 frames a second, the first frame included
      Step(1);
      if (fps.text->text != last) ++changes, last = fps.text->text;
    }
    EXPECT_EQ(changes, 1);  // the same figure each time: set once, then unchanged
    EXPECT_EQ(last, "60.00 FPS");
    EXPECT_EQ(fps.frames, 0);  // 120 frames = four whole intervals
    Time::SetTimeScale(1);
  }
}

// Width and height from a PNG file's header.
std::pair<int, int> PngSize(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char h[24] = {};
  in.read(reinterpret_cast<char*>(h), 24);
  auto be = [&](int o) { return (h[o] << 24) | (h[o + 1] << 16) | (h[o + 2] << 8) | h[o + 3]; };
  if (!in || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
  return {be(16), be(20)};
}

class ScreenshotTest : public DevAidsTest {
 protected:
  void TearDown() override {
    DevAidsTest::TearDown();
    RenderTexture::ClearPool();
    GlDevice::Close();  // opened on demand by the first picture
  }
  void SetUp() override {
    DevAidsTest::SetUp();
    Scene& s = NewScene();
    GameObject* g = s.CreateGameObject("Main Camera");
    g->tag = "MainCamera";
    camera = g->AddComponent<Camera>();
    handler = g->AddComponent<ScreenshotHandler>();
    Step(1);
  }
  std::string File() const { return dataDir + "/CameraScreenshot.png"; }
  Camera* camera = nullptr;
  ScreenshotHandler* handler = nullptr;
};

TEST_F(ScreenshotTest, ARequestSavesTheNextFrameOfTheCameraAndGivesTheCameraBack) {
  ScreenshotHandler::TakeScreenshot_Static(1342, 754);
  ASSERT_NE(camera->targetTexture, nullptr);  // this frame goes to the texture, not the screen
  EXPECT_EQ(camera->targetTexture->width(), 1342);
  EXPECT_EQ(camera->targetTexture->depth(), 16);
  Step(1);
  EXPECT_EQ(camera->targetTexture, nullptr);
  EXPECT_FALSE(handler->takeScreenshotOnNextFrame);
  EXPECT_EQ(PngSize(File()), std::make_pair(1342, 754));
  EXPECT_EQ(Log::Count("Saved CameraScreenshot.png"), 1u);

  // Again, smaller: the file is replaced; the pool's texture goes back each time.
  size_t pooled = RenderTexture::PoolSize();
  ScreenshotHandler::TakeScreenshot_Static(320, 200);
  Step(1);
  EXPECT_EQ(PngSize(File()), std::make_pair(320, 200));
  EXPECT_EQ(Log::Count("Saved CameraScreenshot.png"), 2u);
  EXPECT_LE(RenderTexture::PoolSize(), pooled + 1);
}

// A headless run draws nothing until a picture is asked for; the picture must still show the
// camera's view: the sky above and a red box right of centre, not a black frame.
TEST_F(ScreenshotTest, AHeadlessPictureShowsWhatTheCameraSees) {
  ASSERT_EQ(GlDevice::Get(), nullptr) << "this run draws nothing";
  GameObject* box = engine->activeScene()->CreateGameObject("Box");
  box->transform().SetPosition({1.5f, 0, 6});
  auto* r = box->AddComponent<MeshRenderer>();
  auto m = std::make_shared<Material>();
  m->color = Color(0.9f, 0.1f, 0.1f, 1);
  m->lit = false;
  r->SetSharedMaterial(m);
  ScreenshotHandler::TakeScreenshot_Static(320, 180);
  if (!GlDevice::Get()) GTEST_SKIP() << "no off-screen GLES 3 context on this machine";
  Step(1);
  int w = 0, h = 0, n = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> px(stbi_load(File().c_str(), &w, &h, &n, 4), stbi_image_free);
  ASSERT_TRUE(px);
  ASSERT_EQ(std::make_pair(w, h), std::make_pair(320, 180));
  auto at = [&](int x, int y) { return px.get() + (static_cast<size_t>(y) * w + x) * 4; };
  int black = 0, redLeft = 0, redRight = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned char* p = at(x, y);
      if (p[0] < 8 && p[1] < 8 && p[2] < 8) ++black;
      if (p[0] > 120 && p[1] < 80 && p[2] < 80) (x < w / 2 ? redLeft : redRight)++;
    }
  EXPECT_LT(black, w * h / 10) << "the picture is mostly black";
  EXPECT_GT(redRight, 300);
  EXPECT_EQ(redLeft, 0);
  EXPECT_GT(at(160, 2)[2], at(160, 2)[0]) << "a blue sky above";
}

TEST_F(ScreenshotTest, AFileThatCannotBeWrittenIsLoggedAndTheCameraGoesBackToTheScreen) {
  std::filesystem::create_directories(File());  // a folder where the picture should go
  ScreenshotHandler::TakeScreenshot_Static(1342, 754);
  Step(1);
  EXPECT_EQ(camera->targetTexture, nullptr);
  EXPECT_FALSE(Log::Contains("Saved CameraScreenshot.png"));
  EXPECT_TRUE(Log::Contains("screenshot: could not write"));
  Step(1);  // and the game goes on
  EXPECT_FALSE(handler->takeScreenshotOnNextFrame);
}

TEST_F(ScreenshotTest, TheNewestHandlerTakesStaticRequestsAndNoHandlerIsOnlyAWarning) {
  GameObject* other = engine->activeScene()->CreateGameObject("Other Camera");
  Camera* second = other->AddComponent<Camera>();
  ScreenshotHandler* newest = other->AddComponent<ScreenshotHandler>();
  ScreenshotHandler::TakeScreenshot_Static(64, 32);
  EXPECT_TRUE(newest->takeScreenshotOnNextFrame);
  EXPECT_FALSE(handler->takeScreenshotOnNextFrame);
  EXPECT_EQ(camera->targetTexture, nullptr);
  Step(1);
  EXPECT_EQ(second->targetTexture, nullptr);
  EXPECT_EQ(PngSize(File()), std::make_pair(64, 32));

  NewScene();
  ScreenshotHandler::TakeScreenshot_Static(64, 32);
  EXPECT_TRUE(Log::Contains("no ScreenshotHandler"));
}

}  // namespace
