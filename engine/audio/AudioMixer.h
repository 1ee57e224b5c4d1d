#pragma once
// Mixes the playing voices into the output stream: interleaved stereo float frames at
// kAudioSampleRate. The game thread starts, changes and stops voices; the audio device's
// thread calls Mix(). A mutex guards the voice list; nothing else is shared.
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace eng {

// How a voice sounds: its gain, where it stands between the ears and how fast it plays.
struct VoiceMix {
  float volume = 1;  // [0, 1], before the master volume
  float pan = 0;     // [-1, 1]: -1 the left ear only, 0 both ears at full gain, 1 the right ear only
  float pitch = 1;   // playback rate, [0.25, 4]: 2 plays an octave up and twice as fast
  bool operator==(const VoiceMix&) const = default;
};

class AudioMixer {
 public:
  using VoiceId = uint64_t;  // 0 is never a voice

  // Starts `clip` at `startSeconds` into it. A non-looping voice ends by itself at the end of
  // its clip. A clip still being made plays silence (its time runs on) until it is ready.
  VoiceId Start(AudioClipPtr clip, float startSeconds, VoiceMix mix, bool loop);
  void Set(VoiceId id, VoiceMix mix);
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

  // The gains of the left and right channel for `pan`: constant power across the middle,
  // both at 1 in the middle, so a centred voice plays as loud as an unpanned one.
  static void PanGains(float pan, float& left, float& right);

 private:
  struct Voice {
    VoiceId id;
    AudioClipPtr clip;
    double position;  // frames into the clip of the next output frame
    VoiceMix mix;
    float lastLeft, lastRight;  // channel gains at the end of the previous mix, ramped towards the targets
    bool loop;
    bool paused;
  };
  Voice* Find(VoiceId id);
  static void MixVoice(Voice& v, float* out, int frames, float master);

  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  VoiceId nextId_ = 1;
  bool accepting_ = true;
};

}  // namespace eng
