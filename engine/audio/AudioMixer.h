#pragma once
// Mixes the playing voices into the output stream: interleaved stereo float frames at
// kAudioSampleRate. The game thread starts, changes and stops voices; the audio device's
// thread calls Mix(). A mutex guards the voice list; nothing else is shared.
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace eng {

class AudioMixer {
 public:
  using VoiceId = uint64_t;  // 0 is never a voice

  // Starts `clip` at `startSeconds` into it. `volume` is the voice's gain before the master
  // volume, in [0, 1]. A non-looping voice ends by itself at the end of its clip.
  VoiceId Start(AudioClipPtr clip, float startSeconds, float volume, bool loop);
  void SetVolume(VoiceId id, float volume);
  void SetPaused(VoiceId id, bool paused);
  void Stop(VoiceId id);
  void StopAll();

  // While not accepting (no output device), Start returns an id but keeps no voice, so
  // nothing piles up that no one will ever mix.
  void SetAccepting(bool accepting);

  // Replaces `out` (frames * 2 floats) with the mix of every playing voice, scaled by the
  // master volume (AudioListener::volume) and clamped to [-1, 1].
  void Mix(float* out, int frames);

  size_t voiceCount() const;

 private:
  struct Voice {
    VoiceId id;
    AudioClipPtr clip;
    int frame;       // next frame of the clip to mix
    float volume;    // target gain
    float lastGain;  // gain at the end of the previous mix, ramped towards the target
    bool loop;
    bool paused;
  };
  Voice* Find(VoiceId id);

  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  VoiceId nextId_ = 1;
  bool accepting_ = true;
};

}  // namespace eng
