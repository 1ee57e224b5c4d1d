#include "engine/audio/internal/AudioDevice.h"

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

namespace eng {
namespace {

void FillStream(void* user, float* out, int frames) { static_cast<AudioMixer*>(user)->Mix(out, frames); }

}  // namespace

AudioDevice& AudioDevice::Get() {
  static AudioDevice device;
  return device;
}

// The device thread reads the mixer; it must stop before the mixer goes away.
AudioDevice::~AudioDevice() { Close(); }

bool AudioDevice::TryOpen(const char* driverHint, std::string& failure) {
  open_ = platform::OpenAudio(driverHint, kAudioSampleRate, FillStream, &mixer_, driver_, failure);
  return open_;
}

void AudioDevice::EnsureOpen(bool headless) {
  if (output_ != AudioOutput::Closed) return;
  bool driverNamed = !platform::NamedAudioDriver().empty();
  std::string failure;  // why the output asked for did not open
  if (driverNamed || !headless) {
    if (TryOpen(nullptr, failure)) { output_ = driver_ == "dummy" ? AudioOutput::Dummy : AudioOutput::Device; }
  }
  // SDL's dummy driver keeps time on a thread of its own, which the browser's page does not have:
  // a headless run there plays silently, as planned rather than as a failure.
  if (output_ == AudioOutput::Closed && headless && !platform::ThreadsAvailable()) {
    output_ = AudioOutput::Silent;
    mixer_.SetAccepting(false);
    Log::Info("audio: headless in the browser: playing silently");
    return;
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
  if (open_) {
    platform::CloseAudio();
    open_ = false;
  }
  mixer_.StopAll();
  output_ = AudioOutput::Closed;
}

}  // namespace eng
