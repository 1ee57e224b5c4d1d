#pragma once
// The process-wide audio output on the platform's sound output (on the desktop SDL2's audio
// device), fed by one AudioMixer.
//
// Opening never fails the game: with SDL_AUDIODRIVER unset it tries the system's driver (in
// a window) or SDL's dummy driver (headless, where nobody listens), then the dummy driver,
// and when even that cannot open it stays silent. Play state does not depend on the device:
// AudioSource keeps time by game frames, so headless runs and tests see the same state.
#include <string>

#include "engine/audio/AudioMixer.h"

namespace eng {

enum class AudioOutput {
  Closed,  // not opened yet
  Device,  // a real driver (or the one SDL_AUDIODRIVER names)
  Dummy,   // SDL's dummy driver: the callback runs at the real rate, the sound goes nowhere
  Silent   // no device at all
};

class AudioDevice {
 public:
  static AudioDevice& Get();
  ~AudioDevice();

  // Opens the output on first use; later calls do nothing. `headless` prefers the dummy
  // driver unless SDL_AUDIODRIVER names one. Logs one line of what came of it.
  void EnsureOpen(bool headless);
  void Close();

  AudioOutput output() const { return output_; }
  const std::string& driverName() const { return driver_; }
  AudioMixer& mixer() { return mixer_; }

 private:
  AudioDevice() = default;
  // Opens the driver `driverHint` names (or SDL's choice); on failure says why in `failure`.
  bool TryOpen(const char* driverHint, std::string& failure);

  AudioMixer mixer_;
  bool open_ = false;  // the platform's sound output is open
  AudioOutput output_ = AudioOutput::Closed;
  std::string driver_;
};

}  // namespace eng
