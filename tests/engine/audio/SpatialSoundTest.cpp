// Sound in the world: the pan law and pitch of the mixer, the distance rolloff and the side a
// sound is on, sources in a scene heard from the listener (read back from the mixer's output),
// and what the log says when no sound device opens.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundPlacement.h"
#include "engine/audio/internal/AudioDevice.h"
#include "engine/render/Camera.h"
#include "support/EngineFixture.h"

namespace {

using eng::AudioClip;
using eng::AudioClipPtr;
using eng::AudioMixer;
using eng::Vec3;

AudioClipPtr ConstantClip(float seconds, float value = 0.5f) {
  return std::make_shared<AudioClip>("test", 1,
                                     std::vector<float>(static_cast<size_t>(seconds * eng::kAudioSampleRate), value));
}

std::vector<float> Mix(AudioMixer& m, int frames) {
  std::vector<float> out(static_cast<size_t>(frames) * 2);
  m.Mix(out.data(), frames);
  return out;
}

TEST(SpatialMixTest, PanPutsAVoiceBetweenTheEarsAndTheMiddleIsAsLoudAsUnpanned) {
  struct Case {
    float pan, left, right;
  };
  const Case cases[] = {{-1, 1, 0}, {-0.5f, 1, 0.541f}, {0, 1, 1}, {0.5f, 0.541f, 1}, {1, 0, 1}};
  for (const Case& c : cases) {
    AudioMixer m;
    m.Start(ConstantClip(1), 0, {1.0f, c.pan}, false);
    std::vector<float> out = Mix(m, 64);
    EXPECT_NEAR(out[0], 0.5f * c.left, 1e-3f) << "pan " << c.pan;
    EXPECT_NEAR(out[1], 0.5f * c.right, 1e-3f) << "pan " << c.pan;
  }
}

TEST(SpatialMixTest, PitchPlaysFasterBetweenTheSamplesAndEndsSooner) {
  AudioMixer m;
  std::vector<float> ramp(1000);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 1000.0f;
  m.Start(std::make_shared<AudioClip>("ramp", 1, ramp), 0, {1.0f, 0, 1.5f}, false);
  std::vector<float> out = Mix(m, 1000);
  EXPECT_NEAR(out[2 * 3], 4.5f / 1000.0f, 1e-6f);  // frame 3 plays the clip at 4.5
  EXPECT_EQ(out[2 * 700], 0.0f);                   // 1000 frames at 1.5 end after 667
  EXPECT_EQ(m.voiceCount(), 0u);
}

TEST(SoundPlacementTest, QuieterWithDistanceAndPannedToItsSide) {
  const eng::Ear ear{{0, 0, 0}, {1, 0, 0}};  // facing +z, right hand along +x
  struct Case {
    const char* where;
    Vec3 at;
    float gain, pan;
  };
  const Case cases[] = {
      {"within the near distance, ahead", {0, 0, 2}, 1.0f, 0.0f},
      {"twice the near distance to the left", {-6, 0, 0}, 0.5f, -0.8f},
      {"ten times it to the right", {30, 0, 0}, 0.1f, 0.8f},
      {"behind, a little to the right", {3, 0, -3}, 3 / std::sqrt(18.0f), 0.8f / std::sqrt(2.0f)},
      {"in the fade before the far distance", {0, 0, 70}, 3.0f / 70 * (10.0f / 19.25f), 0.0f},
      {"beyond the far distance", {0, 0, 81}, 0.0f, 0.0f},
      {"at the ear itself", {0.2f, 0, 0}, 1.0f, 0.8f * 0.2f},
  };
  for (const Case& c : cases) {
    eng::SoundPlacement p = eng::PlaceSound(ear, c.at, 3, 80);
    EXPECT_NEAR(p.gain, c.gain, 1e-3f) << c.where;
    EXPECT_NEAR(p.pan, c.pan, 1e-3f) << c.where;
  }
}

// Sources in a scene, heard from a listener on the main camera at the origin facing +z.
class SpatialSourceTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    scene = &NewScene();
    eng::GameObject* cam = scene->CreateGameObject("Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<eng::Camera>();
    cam->AddComponent<eng::AudioListener>();
    eng::AudioDevice::Get().mixer().StopAll();
  }
  eng::AudioSource* Speaker(Vec3 at, bool spatial) {
    eng::GameObject* g = scene->CreateGameObject("Speaker");
    g->transform().SetPosition(at);
    auto* s = g->AddComponent<eng::AudioSource>();
    s->spatial = spatial;
    s->loop = true;
    s->clip = ConstantClip(1.0f);
    return s;
  }
  // Left and right of the mixer's output once the gains have settled.
  std::pair<float, float> Heard() {
    Step(1);
    AudioMixer& m = eng::AudioDevice::Get().mixer();
    Mix(m, 256);
    std::vector<float> out = Mix(m, 256);
    return {out[0], out[1]};
  }
  eng::Scene* scene = nullptr;
};

TEST_F(SpatialSourceTest, ASourceToTheLeftIsLouderInTheLeftEarAndFartherIsQuieter) {
  eng::AudioSource* s = Speaker({-10, 0, 0}, true);
  s->Play();
  auto [left, right] = Heard();
  EXPECT_GT(left, 3 * right);
  EXPECT_NEAR(left, 0.5f * 0.3f, 1e-3f);  // 3 / 10 of the clip's level at ten units

  s->gameObject().transform().SetPosition({10, 0, 0});  // it follows its object
  auto [left2, right2] = Heard();
  EXPECT_GT(right2, 3 * left2);

  s->gameObject().transform().SetPosition({40, 0, 0});
  auto [left3, right3] = Heard();
  EXPECT_LT(right3, right2 / 3);
  s->gameObject().transform().SetPosition({100, 0, 0});
  EXPECT_EQ(Heard().second, 0.0f);
}

TEST_F(SpatialSourceTest, ASourceThatIsNotSpatialPlaysTheSameInBothEarsWherever) {
  eng::AudioSource* s = Speaker({-30, 0, 5}, false);
  s->Play();
  auto [left, right] = Heard();
  EXPECT_NEAR(left, 0.5f, 1e-4f);
  EXPECT_NEAR(right, 0.5f, 1e-4f);
}

TEST_F(SpatialSourceTest, AOneShotStartsInItsPlace) {
  eng::AudioSource* s = Speaker({-10, 0, 0}, true);
  Step(1);
  s->PlayOneShot(ConstantClip(1.0f));
  std::vector<float> out = Mix(eng::AudioDevice::Get().mixer(), 16);  // before the frame's advance
  EXPECT_NEAR(out[0], 0.5f * 0.3f, 1e-3f);
  EXPECT_LT(out[1], out[0] / 3);
}

// SDL_AUDIODRIVER naming a driver that cannot open: one line in the log and nothing from the
// sound library on stderr (on a machine without a sound card ALSA prints eight lines of its own).
TEST(AudioDeviceTest, AnOutputThatCannotOpenIsOneLineInTheLog) {
  eng::AudioDevice& device = eng::AudioDevice::Get();
  for (const char* driver : {"no-such-driver", "alsa"}) {
    device.Close();
    eng::Log::Clear();
    eng::Log::SetEcho(false);
    setenv("SDL_AUDIODRIVER", driver, 1);
    std::fflush(stderr);
    std::string file = testing::TempDir() + "/stderr.txt";
    int saved = dup(2);
    FILE* capture = std::fopen(file.c_str(), "w");
    dup2(fileno(capture), 2);
    device.EnsureOpen(false);
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::fclose(capture);
    unsetenv("SDL_AUDIODRIVER");
    std::stringstream printed;
    printed << std::ifstream(file).rdbuf();
    EXPECT_EQ(printed.str().find("ALSA lib"), std::string::npos) << driver << ": " << printed.str();
    EXPECT_EQ(eng::Log::Count("audio:"), 1u) << driver;
    eng::Log::SetEcho(true);
  }
  device.Close();  // the next scene opens the dummy driver again
}

}  // namespace
