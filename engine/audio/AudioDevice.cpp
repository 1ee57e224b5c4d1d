/*
 * Opens SDL's audio output and lets its callback thread pull sound from the mixer. EnsureOpen
 * picks a driver through TryOpen and records the outcome in output_, which also makes later calls
 * return early. Close undoes this, and the next EnsureOpen starts afresh.
 */
#include "engine/audio/AudioDevice.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"

namespace eng {
namespace {

void FillStream(void* user, Uint8* stream, int bytes) {
  auto* mixer = static_cast<AudioMixer*>(user);
  // A frame is two floats, 8 bytes, so an 8192-byte request is 1024 frames.
  mixer->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

}  // namespace

AudioDevice& AudioDevice::Get() {
  static AudioDevice device;
  return device;
}

// The device thread reads the mixer; it must stop before the mixer goes away.
AudioDevice::~AudioDevice() { Close(); }

bool AudioDevice::TryOpen(const char* driverHint) {
  if (driverHint) SDL_SetHint(SDL_HINT_AUDIODRIVER, driverHint);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("audio: SDL audio could not start (") + SDL_GetError() + ")");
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
  deviceId_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (deviceId_ == 0) {
    Log::Warning(std::string("audio: no output device opened with the ") +
                 (SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "default") + " driver (" +
                 SDL_GetError() + ")");
    // SDL counts subsystem starts, so the successful start above must be balanced before another
    // attempt.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  driver_ = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "unknown";
  // SDL opens devices paused; the callback runs only from here on.
  SDL_PauseAudioDevice(deviceId_, 0);
  return true;
}

void AudioDevice::EnsureOpen(bool headless) {
  if (output_ != AudioOutput::Closed) return;
  const char* named = std::getenv("SDL_AUDIODRIVER");
  bool driverNamed = named && *named;
  if (driverNamed || !headless) {
    if (TryOpen(nullptr)) { output_ = driver_ == "dummy" ? AudioOutput::Dummy : AudioOutput::Device; }
  }
  // The dummy driver is tried only when the environment names no driver, so an explicit choice is
  // not replaced by another.
  if (output_ == AudioOutput::Closed && !driverNamed && TryOpen("dummy")) output_ = AudioOutput::Dummy;
  if (output_ == AudioOutput::Closed) {
    output_ = AudioOutput::Silent;
    driver_.clear();
    Log::Warning("audio: playing silently (no audio device)");
  } else if (!headless || output_ == AudioOutput::Device) {
    Log::Info("audio: output through SDL's " + driver_ + " driver");
  }
  mixer_.SetAccepting(output_ != AudioOutput::Silent);
}

void AudioDevice::Close() {
  if (deviceId_ != 0) {
    // Closing the device first ends the callbacks, so no thread is still mixing when the voices
    // are dropped.
    SDL_CloseAudioDevice(deviceId_);
    deviceId_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  mixer_.StopAll();
  output_ = AudioOutput::Closed;
}

}  // namespace eng
