/*
 * Makes audio clips, from samples in hand, from a function run on a worker thread or from a WAV
 * file, and shares them by name. Scene data reaches Load through the field codec; Load looks in a
 * mutex-guarded cache, then asks the synthesiser or LoadWav. A clip still being made publishes its
 * samples through ready_, so samples_ must not be read before that flag is seen set.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "engine/audio/internal/AudioSynth.h"
#include "engine/core/Content.h"
#include "engine/core/ContentFile.h"
#include "engine/platform/Platform.h"

namespace eng {
namespace {
constexpr size_t kMaxWavFileBytes = size_t{64} << 20;  // the largest sound file read

struct ClipCache {
  std::mutex mutex;
  std::map<std::string, AudioClipPtr, std::less<>> clips;
};

ClipCache& Cache() {
  static ClipCache c;
  return c;
}

constexpr const char* kSynthPrefix = "synth:";

}  // namespace

AudioClip::AudioClip(std::string name, int channels, std::vector<float> samples)
    : name_(std::move(name)), channels_(channels == 2 ? 2 : 1), samples_(std::move(samples)) {
  // Drops an incomplete last frame: 5 stereo samples become 4, which is 2 frames.
  samples_.resize(samples_.size() - samples_.size() % static_cast<size_t>(channels_));
  frames_ = static_cast<int>(samples_.size()) / channels_;
  ready_ = true;
}

AudioClip::AudioClip(std::string name, int channels, int frames, std::function<std::vector<float>()> make)
    : name_(std::move(name)), channels_(channels == 2 ? 2 : 1), frames_(std::max(0, frames)) {
  // The worker captures this, so the clip must stay at its address until the worker ends; the
  // destructor waits for that.
  auto made = [this, make = std::move(make)] {
    std::vector<float> s = make();
    s.resize(static_cast<size_t>(frames_) * static_cast<size_t>(channels_));  // the length promised
    samples_ = std::move(s);
    // The release store comes after samples_ is filled and pairs with the acquire loads of the
    // readers, so a reader that sees true also sees the finished samples.
    ready_.store(true, std::memory_order_release);
  };
  // Where there are no threads (the browser) the clip is made as it loads.
  if (platform::ThreadsAvailable()) making_ = std::async(std::launch::async, std::move(made));
  else made();
}

AudioClip::~AudioClip() {
  if (making_.valid()) making_.wait();
}

const std::vector<float>& AudioClip::samples() const {
  // Several threads may ask at once; call_once lets one wait on the future and holds the others
  // until it returns.
  if (!ready_.load(std::memory_order_acquire)) std::call_once(waited_, [this] { making_.wait(); });
  return samples_;
}

// The lock is not held while a clip is made, so a slow load does not block other names. A name
// that fails throws before it is cached and is tried again next time.
AudioClipPtr AudioClip::Load(const std::string& name) {
  {
    std::lock_guard<std::mutex> lock(Cache().mutex);
    auto it = Cache().clips.find(name);
    if (it != Cache().clips.end()) return it->second;
  }
  AudioClipPtr clip;
  if (name.rfind(kSynthPrefix, 0) == 0) {
    std::string sound = name.substr(std::strlen(kSynthPrefix));
    clip = AudioSynth::Make(sound);
    if (!clip) {
      std::string known;
      for (const std::string& n : AudioSynth::Names()) known += (known.empty() ? "" : ", ") + n;
      throw AudioClipError("audio clip '" + name + "': no synthesised sound named '" + sound + "' (known: " + known +
                           ")");
    }
  } else {
    std::string path;
    try {
      path = Content::PathOf(name);
    } catch (const SceneDataError& e) { throw AudioClipError("audio clip '" + name + "': " + e.what()); }
    clip = LoadWav(name, path);
  }
  std::lock_guard<std::mutex> lock(Cache().mutex);
  // If another thread cached the same name meanwhile, emplace keeps that clip and this one is
  // dropped, so callers share one clip.
  return Cache().clips.emplace(name, clip).first->second;
}

AudioClipPtr AudioClip::LoadWav(const std::string& name, const std::string& path) {
  SDL_AudioSpec wav;
  Uint8* buffer = nullptr;
  Uint32 bytes = 0;
  std::string file, error;
  if (!ReadContentFile(path, kMaxWavFileBytes, file, error))
    throw AudioClipError("audio clip '" + name + "': cannot read the WAV file " + error);
  // SDL reads straight from file without copying it, so the string must outlive this call; the
  // argument 1 makes SDL close the stream.
  if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1, &wav, &buffer, &bytes))
    throw AudioClipError("audio clip '" + name + "': cannot read the WAV file " + path + " (" + SDL_GetError() + ")");

  int channels = wav.channels >= 2 ? 2 : 1;
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_F32SYS, static_cast<Uint8>(channels),
                        kAudioSampleRate) < 0) {
    std::string err = SDL_GetError();
    SDL_FreeWAV(buffer);
    throw AudioClipError("audio clip '" + name + "': the WAV format of " + path + " cannot be converted (" + err + ")");
  }
  // SDL converts in place, so the buffer needs room for the largest intermediate size, len_mult
  // times the input.
  std::vector<Uint8> work(static_cast<size_t>(bytes) * static_cast<size_t>(cvt.len_mult));
  std::memcpy(work.data(), buffer, bytes);
  SDL_FreeWAV(buffer);
  cvt.buf = work.data();
  cvt.len = static_cast<int>(bytes);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0)
    throw AudioClipError("audio clip '" + name + "': converting " + path + " failed (" + SDL_GetError() + ")");
  // When no conversion is needed len_cvt is not filled in, and the bytes are already floats at the
  // mixer's rate.
  int outBytes = cvt.needed ? cvt.len_cvt : static_cast<int>(bytes);
  std::vector<float> samples(static_cast<size_t>(outBytes) / sizeof(float));
  std::memcpy(samples.data(), work.data(), samples.size() * sizeof(float));
  return std::make_shared<AudioClip>(name, channels, std::move(samples));
}

// Clips still held elsewhere live on; a later Load of the same name makes a new one.
void AudioClip::ClearCache() {
  std::lock_guard<std::mutex> lock(Cache().mutex);
  Cache().clips.clear();
}

void FieldCodec<AudioClipPtr>::Load(AudioClipPtr& v, const nlohmann::json& j, LoadContext& ctx) {
  if (j.is_null()) {
    v.reset();
    return;
  }
  if (!j.is_string())
    ctx.Fail("expected an audio clip name (\"synth:NAME\" or a WAV file path), got " + eng::ShortDump(j));
  try {
    v = AudioClip::Load(j.get<std::string>());
  } catch (const AudioClipError& e) { ctx.Fail(e.what()); }
}

}  // namespace eng
