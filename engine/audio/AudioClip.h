#pragma once
// A sound held in memory as float samples at the mixer's rate (mono or interleaved stereo),
// loaded from a WAV file under content/ or made by the synthesiser. Clips are shared: scene
// data names them and every source naming the same clip plays the same samples.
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

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int frames() const { return static_cast<int>(samples_.size()) / channels_; }
  float length() const { return static_cast<float>(frames()) / kAudioSampleRate; }  // seconds
  const std::vector<float>& samples() const { return samples_; }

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
  std::vector<float> samples_;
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
