// Play state of audio sources kept by game frames (headless, with or without a device),
// clips from scene data, and the mixer turning voices into samples.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/ScenarioRunner.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/internal/AudioDevice.h"
#include "engine/audio/internal/AudioSynth.h"
#include "engine/core/Time.h"
#include "support/EngineFixture.h"

namespace {

using eng::AudioClip;
using eng::AudioClipPtr;
using eng::AudioSource;

// A clip of `seconds` holding a constant sample value.
AudioClipPtr ConstantClip(float seconds, float value = 0.5f) {
  // The cast drops any fraction of a frame. With one channel, the sample count is also the frame
  // count.
  return std::make_shared<AudioClip>("test", 1,
                                     std::vector<float>(static_cast<size_t>(seconds * eng::kAudioSampleRate), value));
}

class AudioSourceTest : public testsupport::EngineTest {
 protected:
  // The clip goes in after AddComponent, so a source made here has nothing to start on awake, and
  // tests call Play themselves. The object name "Speaker" is what the disabled-source test expects
  // in the log.
  AudioSource* MakeSource(const AudioClipPtr& clip, bool loop = false) {
    eng::Scene& s = NewScene();
    auto* src = s.CreateGameObject("Speaker")->AddComponent<AudioSource>();
    src->clip = clip;
    src->loop = loop;
    return src;
  }
  static constexpr float kDt = 0.1f;
};

TEST_F(AudioSourceTest, NonLoopingClipPlaysForItsLengthThenEnds) {
  AudioSource* src = MakeSource(ConstantClip(1.0f));
  EXPECT_FALSE(src->isPlaying());  // no clip at creation, so nothing played on awake
  src->Play();
  EXPECT_TRUE(src->isPlaying());
  // Five steps of 0.1 s put the play time at 0.5 s, halfway through the clip.
  Step(5, kDt);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_NEAR(src->time(), 0.5f, 1e-4f);
  // Eleven steps make 1.1 s, one more than the clip needs, so rounding in the sum of 0.1f steps
  // cannot leave it just short of its end.
  Step(6, kDt);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(src->time(), 0.0f);
}

TEST_F(AudioSourceTest, LoopingClipWrapsAndKeepsPlaying) {
  AudioSource* src = MakeSource(ConstantClip(1.0f), true);
  src->Play();
  // 2.5 s into a 1 s clip is two wraps and 0.5 s of the third pass.
  Step(25, kDt);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_NEAR(src->time(), 0.5f, 1e-3f);
}

TEST_F(AudioSourceTest, PauseKeepsTheTimePlayResumesStopRewinds) {
  AudioSource* src = MakeSource(ConstantClip(2.0f));
  src->Play();
  Step(3, kDt);
  src->Pause();
  EXPECT_FALSE(src->isPlaying());
  // Ten paused steps must add nothing to the 0.3 s already played.
  Step(10, kDt);
  EXPECT_NEAR(src->time(), 0.3f, 1e-4f);
  src->Play();  // resumes where it was
  EXPECT_TRUE(src->isPlaying());
  Step(2, kDt);
  EXPECT_NEAR(src->time(), 0.5f, 1e-4f);
  src->Stop();
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(src->time(), 0.0f);
  src->Play();  // after a stop it starts over
  EXPECT_EQ(src->time(), 0.0f);
  EXPECT_TRUE(src->isPlaying());
}

TEST_F(AudioSourceTest, OneShotCountsAsPlayingUntilItEndsAndStopEndsIt) {
  AudioSource* src = MakeSource(nullptr);
  // The source has no clip of its own, so isPlaying here rests on the one-shot alone. At 0.35 s it
  // outlasts three steps (0.3 s) and ends within the fourth (0.4 s).
  src->PlayOneShot(ConstantClip(0.35f), 0.7f);
  EXPECT_TRUE(src->isPlaying());
  Step(3, kDt);
  EXPECT_TRUE(src->isPlaying());
  Step(1, kDt);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(src->oneShotCount(), 0u);

  // One-shots overlap: the second does not replace the first, and a single Stop drops both.
  src->PlayOneShot(ConstantClip(5.0f));
  src->PlayOneShot(ConstantClip(5.0f));
  EXPECT_EQ(src->oneShotCount(), 2u);
  src->Stop();
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(src->oneShotCount(), 0u);
}

TEST_F(AudioSourceTest, PlaysOnInRealTimeWhileTheGameIsPaused) {
  AudioSource* src = MakeSource(ConstantClip(2.0f));
  src->Play();
  // With the scale at 0 scaled game time stands still, so the 0.5 s expected below can only come
  // from unscaled time.
  eng::Time::SetTimeScale(0);
  Step(5, kDt);
  EXPECT_NEAR(src->time(), 0.5f, 1e-4f);
}

TEST_F(AudioSourceTest, DisablingTheObjectStopsTheSourceAndItCannotPlayWhileInactive) {
  AudioSource* src = MakeSource(ConstantClip(2.0f));
  src->playOnAwake = false;
  src->Play();
  src->gameObject().SetActive(false);
  EXPECT_FALSE(src->isPlaying());
  // Play on an inactive object is refused with a log line, not an exception, and leaves the source
  // stopped.
  src->Play();
  EXPECT_FALSE(src->isPlaying());
  EXPECT_TRUE(eng::Log::Contains("cannot play a disabled AudioSource on object 'Speaker'"));
}

TEST_F(AudioSourceTest, SceneDataNamesSynthesisedAndWavClipsAndPlaysOnAwake) {
  engine->LoadSceneFileNow(testsupport::FixtureContent() + "/scenes/audio.json");
  eng::Scene& s = *engine->activeScene();
  auto* music = s.Find("Music")->GetComponent<AudioSource>();
  auto* beep = s.Find("Beep")->GetComponent<AudioSource>();
  // Both clips are dereferenced below, so a missing one has to end the test here.
  ASSERT_TRUE(music->clip && beep->clip);
  EXPECT_EQ(music->clip->name(), "synth:music");
  EXPECT_TRUE(music->isPlaying());
  EXPECT_FALSE(beep->isPlaying());
  EXPECT_FLOAT_EQ(music->volume, 0.6f);
  // The WAV is 0.25 s of 16-bit mono at 11025 Hz, converted to the mixer's rate.
  EXPECT_NEAR(beep->clip->length(), 0.25f, 0.002f);
  // Holds because the clip is mono; with more channels there would be several samples to a frame.
  EXPECT_EQ(beep->clip->frames(), static_cast<int>(beep->clip->samples().size()));
  beep->Play();
  // Twenty frames at 1/60 s are about 0.33 s, enough for the 0.25 s beep to end while the music
  // goes on.
  Step(20, 1.0f / 60.0f);
  EXPECT_FALSE(beep->isPlaying());
  EXPECT_TRUE(music->isPlaying());
  std::ostringstream out;
  app::ScenarioRunner runner(*engine, 1.0f / 60.0f, out);
  std::string error;
  EXPECT_EQ(runner.Read({"Music.AudioSource.isPlaying"}, error), nlohmann::json(true)) << error;
  EXPECT_EQ(runner.Read({"Beep.AudioSource.isPlaying"}, error), nlohmann::json(false)) << error;
  // The device never fails the game: it is a driver, the dummy one, or silence.
  EXPECT_NE(eng::AudioDevice::Get().output(), eng::AudioOutput::Closed);
}

TEST_F(AudioSourceTest, WithNoDeviceAtAllSourcesStillPlayAndEnd) {
  eng::AudioDevice& device = eng::AudioDevice::Get();
  device.Close();
  // SDL picks its driver from this variable when audio starts, so the device is closed first and
  // the variable set before EnsureOpen. It is cleared right after, so that later opens do not
  // inherit the bad name.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  device.EnsureOpen(true);
  unsetenv("SDL_AUDIODRIVER");
  EXPECT_EQ(device.output(), eng::AudioOutput::Silent);
  EXPECT_TRUE(eng::Log::Contains("audio: playing silently (no audio device: SDL audio could not start"));

  AudioSource* src = MakeSource(ConstantClip(1.0f));
  src->Play();
  Step(5, kDt);
  EXPECT_TRUE(src->isPlaying());
  // Time still advances with no device pulling samples, as it is counted in game frames.
  EXPECT_NEAR(src->time(), 0.5f, 1e-4f);
  EXPECT_EQ(device.mixer().voiceCount(), 0u);  // nothing piles up that nobody mixes
  Step(6, kDt);
  EXPECT_FALSE(src->isPlaying());
  device.Close();  // the next scene opens the dummy driver again
}

TEST_F(AudioSourceTest, BadClipNamesInSceneDataNameTheFileObjectAndField) {
  struct Case {
    // Raw JSON text pasted into the scene: names carry their own quotes, and 12 goes in as a
    // number to test the wrong type.
    const char* clip;
    const char* message;
  };
  const Case cases[] = {
      {"\"synth:trumpet\"", "no synthesised sound named 'trumpet'"},
      {"\"sounds/missing.wav\"", "cannot read the WAV file"},
      {"\"../outside.wav\"", "must be a relative path inside the content folder"},
      {"12", "expected an audio clip name"},
  };
  for (const Case& c : cases) {
    std::string file = dataDir + "/bad.json";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the scene loads. Each case overwrites the same file.
    std::ofstream(file) << R"({"objects": [{"name": "Car", "components": [{"type": "AudioSource", "clip": )" << c.clip
                        << "}]}]}";
    try {
      engine->LoadSceneFileNow(file);
      ADD_FAILURE() << c.clip << " loaded";
    } catch (const eng::SceneDataError& e) {
      std::string what = e.what();
      EXPECT_NE(what.find(file), std::string::npos) << what;
      EXPECT_NE(what.find("object 'Car'"), std::string::npos) << what;
      EXPECT_NE(what.find("AudioSource.clip"), std::string::npos) << what;
      EXPECT_NE(what.find(c.message), std::string::npos) << what;
    }
  }
}

TEST_F(AudioSourceTest, CopiedTemplateSharesTheClipAndKeepsItsOwnPlayState) {
  AudioSource* src = MakeSource(ConstantClip(1.0f));
  src->Play();
  // By now the original has its clip, so the copy has one when it awakes, unlike a source fresh
  // from MakeSource.
  eng::GameObject* copy = eng::Instantiate(src->gameObject());
  auto* other = copy->GetComponent<AudioSource>();
  EXPECT_EQ(other->clip, src->clip);
  EXPECT_TRUE(other->isPlaying());  // played on awake
  Step(5, kDt);
  other->Stop();
  EXPECT_TRUE(src->isPlaying());
  EXPECT_FALSE(other->isPlaying());
}

// The mixer alone, as the device thread drives it.
class AudioMixerTest : public ::testing::Test {
 protected:
  // The master volume is static and outlives a test; left at 0 it would silence the mixer tests
  // that follow.
  void TearDown() override { eng::AudioListener::volume = 1.0f; }
  // Output is interleaved stereo: frame f has its left sample at 2f and its right at 2f + 1.
  std::vector<float> Mix(eng::AudioMixer& m, int frames) {
    // The fill value lies outside the -1 to 1 output range, so a sample the mixer skips, or adds
    // to instead of overwriting, shows up.
    std::vector<float> out(static_cast<size_t>(frames) * 2, -9.0f);
    m.Mix(out.data(), frames);
    return out;
  }
};

TEST_F(AudioMixerTest, VoicesAreScaledByTheirVolumeAndTheMasterVolume) {
  eng::AudioMixer m;
  eng::AudioListener::volume = 0.5f;
  m.Start(ConstantClip(1.0f, 0.4f), 0, {0.5f}, false);
  m.Start(ConstantClip(1.0f, 0.2f), 0, {1.0f}, false);
  std::vector<float> out = Mix(m, 256);
  // Each voice is clip value times voice volume times master volume: 0.1 + 0.1 = 0.2.
  EXPECT_NEAR(out[0], 0.4f * 0.5f * 0.5f + 0.2f * 0.5f, 1e-5f);
  // Index 511 is the right sample of frame 255, the last one, so this also shows the level holding
  // across the buffer.
  EXPECT_NEAR(out[511], out[0], 1e-5f);  // both channels of a mono clip

  eng::AudioListener::volume = 0.0f;  // the master volume silences every voice
  Mix(m, 256);                        // (ramps down across one buffer)
  out = Mix(m, 256);
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_EQ(out[511], 0.0f);
}

TEST_F(AudioMixerTest, NonLoopingVoiceEndsAtItsLastSampleLoopingVoiceWraps) {
  eng::AudioMixer m;
  const int clipFrames = 300;
  // The length is worked out with 44100, so the frame numbers below hold only while
  // kAudioSampleRate has that value.
  m.Start(ConstantClip(clipFrames / 44100.0f, 0.25f), 0, {1.0f}, false);
  auto loopId = m.Start(std::make_shared<AudioClip>("ramp", 1, std::vector<float>{0.0f, 0.1f, 0.2f}), 0, {1.0f}, true);
  std::vector<float> out = Mix(m, 512);
  // Frame 299 is the last of the one-shot: 0.25 plus the ramp at 299 % 3 = 2, which is 0.2, gives
  // 0.45.
  EXPECT_NEAR(out[2 * (clipFrames - 1)], 0.25f + 0.2f * ((clipFrames - 1) % 3) / 2.0f, 1e-5f);
  // Frame 300 wraps the ramp to its 0.0 sample, so a one-shot running too long would show as 0.25.
  EXPECT_NEAR(out[2 * clipFrames], 0.1f * (clipFrames % 3), 1e-5f);  // the one-shot has ended
  EXPECT_EQ(m.voiceCount(), 1u);
  // After 512 frames the ramp stands at 512 % 3 = 2, a sample of 0.2, so the zero below comes from
  // the pause and not from the clip.
  m.SetPaused(loopId, true);
  out = Mix(m, 16);
  EXPECT_EQ(out[0], 0.0f);
  m.Stop(loopId);
  EXPECT_EQ(m.voiceCount(), 0u);
}

TEST_F(AudioMixerTest, LoudMixesAreClamped) {
  eng::AudioMixer m;
  // Four voices at 0.9 add up to 3.6, which must come out as exactly 1.0.
  for (int i = 0; i < 4; ++i) m.Start(ConstantClip(0.1f, 0.9f), 0, {1.0f}, false);
  std::vector<float> out = Mix(m, 64);
  EXPECT_EQ(out[10], 1.0f);
}

TEST(AudioSynthTest, EverySoundIsAudibleWithinRangeAndTheMusicLoopsSeamlessly) {
  for (const std::string& name : eng::AudioSynth::Names()) {
    AudioClipPtr clip = AudioClip::Load("synth:" + name);
    ASSERT_TRUE(clip) << name;
    EXPECT_GT(clip->length(), 0.04f) << name;
    double energy = 0;
    float peak = 0;
    for (float v : clip->samples()) {
      energy += v * v;
      peak = std::max(peak, std::fabs(v));
    }
    EXPECT_LE(peak, 1.0f) << name;
    // Root mean square over the whole clip, so one loud click in a silent clip does not pass as
    // audible.
    EXPECT_GT(std::sqrt(energy / clip->samples().size()), 0.01) << name << " is nearly silent";
  }
  AudioClipPtr music = AudioClip::Load("synth:music");
  EXPECT_NEAR(music->length(), 20.0f, 0.01f);
  const auto& s = music->samples();
  EXPECT_LT(std::fabs(s.front() - s.back()), 0.05f);  // no click where the loop joins
  // Compares pointers: a second load must return the same clip object, not an equal one.
  EXPECT_EQ(AudioClip::Load("synth:music"), music);   // built once, shared
}

}  // namespace
