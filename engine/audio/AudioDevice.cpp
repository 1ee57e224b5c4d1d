#include "engine/audio/internal/AudioDevice.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#endif

#include "engine/core/Log.h"

namespace eng {
namespace {

void FillStream(void* user, Uint8* stream, int bytes) {
  auto* mixer = static_cast<AudioMixer*>(user);
  mixer->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

// On a machine without a sound card ALSA prints eight lines of its own on stderr before SDL's
// open fails. While SDL opens a device ALSA's messages are dropped (SDL has loaded the library
// by then; we look it up, never load it); what came of the open is our one log line.
class QuietAlsa {
 public:
  QuietAlsa() { SetHandler(reinterpret_cast<void*>(&Drop)); }
  ~QuietAlsa() { SetHandler(nullptr); }  // ALSA's own printing again

 private:
  static void Drop(const char*, int, const char*, int, const char*, ...) {}
  static void SetHandler([[maybe_unused]] void* handler) {
#if defined(__linux__) && !defined(__ANDROID__)
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (!alsa) return;
    using SetErrorHandler = int (*)(void*);
    if (auto set = reinterpret_cast<SetErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(handler);
    dlclose(alsa);
#endif
  }
};

}  // namespace

AudioDevice& AudioDevice::Get() {
  static AudioDevice device;
  return device;
}

// The device thread reads the mixer; it must stop before the mixer goes away.
AudioDevice::~AudioDevice() { Close(); }

bool AudioDevice::TryOpen(const char* driverHint, std::string& failure) {
  if (driverHint) SDL_SetHint(SDL_HINT_AUDIODRIVER, driverHint);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    failure = std::string("SDL audio could not start: ") + SDL_GetError();
    return false;
  }
  SDL_AudioSpec want;
  SDL_zero(want);
  want.freq = kAudioSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = FillStream;
  want.userdata = &mixer_;
  SDL_AudioSpec have;
  // No changes allowed: SDL converts to whatever the hardware wants behind the callback.
  {
    QuietAlsa quiet;
    deviceId_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  }
  if (deviceId_ == 0) {
    const char* driver = SDL_GetCurrentAudioDriver();
    failure = std::string("the ") + (driver ? driver : "default") + " driver opened no device: " + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  driver_ = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "unknown";
  SDL_PauseAudioDevice(deviceId_, 0);
  return true;
}

void AudioDevice::EnsureOpen(bool headless) {
  if (output_ != AudioOutput::Closed) return;
  const char* named = std::getenv("SDL_AUDIODRIVER");
  bool driverNamed = named && *named;
  std::string failure;  // why the output asked for did not open
  if (driverNamed || !headless) {
    if (TryOpen(nullptr, failure)) { output_ = driver_ == "dummy" ? AudioOutput::Dummy : AudioOutput::Device; }
  }
  if (output_ == AudioOutput::Closed && !driverNamed) {
    std::string dummyFailure;
    if (TryOpen("dummy", dummyFailure)) output_ = AudioOutput::Dummy;
    else failure += (failure.empty() ? "" : "; ") + dummyFailure;
  }
  // One line says what came of it.
  if (output_ == AudioOutput::Closed) {
    output_ = AudioOutput::Silent;
    driver_.clear();
    Log::Warning("audio: playing silently (no audio device: " + failure + ")");
  } else if (!failure.empty()) {
    Log::Warning("audio: no sound device (" + failure + "); playing silently through SDL's dummy driver");
  } else if (!headless || output_ == AudioOutput::Device) {
    Log::Info("audio: output through SDL's " + driver_ + " driver");
  }
  mixer_.SetAccepting(output_ != AudioOutput::Silent);
}

void AudioDevice::Close() {
  if (deviceId_ != 0) {
    SDL_CloseAudioDevice(deviceId_);
    deviceId_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  mixer_.StopAll();
  output_ = AudioOutput::Closed;
}

}  // namespace eng
