#pragma once
// A sound held in memory as float samples at the mixer's rate (mono or interleaved stereo),
// loaded from a WAV file under content/ or made by the synthesiser. Clips are shared: scene
// data names them and every source naming the same clip plays the same samples.
//
// A long synthesised clip is made on a worker thread the moment it is first named, so a scene
// that names it loads without waiting: its length is known at once, the mixer plays silence
// until its samples are ready, and anyone else reading the samples waits for them.
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/FieldCodec.h"

namespace eng {

// The mixer's fixed sample rate; clips are converted to it when they are loaded.
constexpr int kAudioSampleRate = 44100;

// A clip that cannot be loaded; the message names the clip and what went wrong.
class AudioClipError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class AudioClip {
 public:
  // `samples` interleaved by channel, at kAudioSampleRate; channels is 1 or 2.
  AudioClip(std::string name, int channels, std::vector<float> samples);
  // A clip of `frames` frames whose samples `make` returns, run on a worker thread.
  AudioClip(std::string name, int channels, int frames, std::function<std::vector<float>()> make);
  ~AudioClip();

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int frames() const { return frames_; }
  float length() const { return static_cast<float>(frames()) / kAudioSampleRate; }  // seconds
  // The samples, waiting for a clip still being made.
  const std::vector<float>& samples() const;
  // The samples if they are ready, else nullptr (the mixer never waits).
  const float* readySamples() const { return ready_.load(std::memory_order_acquire) ? samples_.data() : nullptr; }

  // The clip named in scene data: "synth:NAME" for a synthesised sound (see AudioSynth.h), or
  // a WAV file path relative to the content folder ("sounds/door.wav"). Loaded once and
  // cached; raises AudioClipError when the name is bad or the file cannot be read.
  static std::shared_ptr<AudioClip> Load(const std::string& name);
  // Reads a WAV file (any format SDL reads) and converts it to the mixer's format.
  static std::shared_ptr<AudioClip> LoadWav(const std::string& name, const std::string& path);
  static void ClearCache();

 private:
  std::string name_;
  int channels_;
  int frames_;
  std::vector<float> samples_;
  std::atomic<bool> ready_{false};
  std::future<void> making_;  // the worker of a clip being made; waited for by samples() and at destruction
  mutable std::once_flag waited_;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

// Scene data names a clip by its name ("synth:gunshot", "sounds/door.wav"); null for none.
template <>
struct FieldCodec<AudioClipPtr> {
  static void Load(AudioClipPtr& v, const nlohmann::json& j, LoadContext& ctx);
  static nlohmann::json Save(const AudioClipPtr& v) { return v ? nlohmann::json(v->name()) : nlohmann::json(); }
  static void Copy(AudioClipPtr& d, const AudioClipPtr& s, CopyContext&) { d = s; }
};

}  // namespace eng
