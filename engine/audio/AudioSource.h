#pragma once
// Plays clips on an object: one main clip (play, pause, stop, loop) and any number of
// fire-and-forget one-shots. The play state (is playing, time into the clip, the end of a
// non-looping clip) is kept by game frames, in real time so a paused game's music plays on;
// the mixer only turns it into sound. So headless runs without a device keep the same state.
//
// A spatial source is a sound in the world: heard from the listener (AudioListener), quieter
// with distance (SoundPlacement's rolloff between minDistance and maxDistance) and panned to
// the side it is on, following its object every frame. A source that is not spatial (music, the
// interface) plays the same in both ears wherever it is.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/SoundPlacement.h"
#include "engine/core/Component.h"

namespace eng {

class AudioSource : public Component {
 public:
  AudioClipPtr clip;    // the main clip
  float volume = 1.0f;  // [0, 1]; also scales the one-shots
  float pitch = 1.0f;   // playback rate, [0.25, 4]; also of the one-shots
  bool loop = false;
  bool playOnAwake = true;    // plays the main clip whenever the source is enabled
  bool mute = false;          // keeps playing, silently
  bool spatial = false;       // a sound in the world, placed around the listener
  float minDistance = 3.0f;   // world units: full volume within it
  float maxDistance = 80.0f;  // world units: silent beyond it

  // Plays the main clip from the start, or resumes it from where Pause() left it.
  void Play();
  void Pause();
  void UnPause();
  // Stops the main clip and every one-shot; the time goes back to 0.
  void Stop();
  // Plays `c` once over whatever else plays, at `volumeScale` times this source's volume.
  void PlayOneShot(const AudioClipPtr& c, float volumeScale = 1.0f);
  void SetVolume(float v);

  // True while the main clip or any one-shot plays (a paused clip does not count).
  bool isPlaying() const;
  bool isPaused() const { return paused_; }
  float time() const { return time_; }  // seconds into the main clip
  void SetTime(float seconds);
  size_t oneShotCount() const { return oneShots_.size(); }
  // The volume scale the i-th playing one-shot was started with (0 <= i < oneShotCount()).
  float oneShotVolumeScale(size_t i) const { return oneShots_.at(i).volumeScale; }
  // The gain from the distance and the pan its voices were last given (1 and 0 unless spatial).
  const SoundPlacement& placement() const { return placement_; }

  // Advances the play state by `dt` seconds of real time and places the voices for `ear` (none:
  // no listener), called by the audio system.
  void Advance(float dt, const Ear* ear);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct OneShot {
    AudioMixer::VoiceId voice;
    float remaining;  // seconds of clip
    float volumeScale;
  };
  VoiceMix MixFor(float scale) const;
  void Place(const Ear* ear);
  void PlaceNow();  // places for the scene's ear of this frame, before a voice starts
  void StartVoice();
  void StopVoice();

  AudioMixer::VoiceId voice_ = 0;
  std::vector<OneShot> oneShots_;
  AudioClipPtr playingClip_;  // the clip the main voice plays (clip may be changed meanwhile)
  SoundPlacement placement_;
  float time_ = 0;
  VoiceMix sentMix_{-1, 0, 1};  // what the voices were last given (-1: nothing yet)
  bool sentLoop_ = false;       // the loop flag the main voice was started with
  bool playing_ = false;
  bool paused_ = false;
  bool registered_ = false;
};

}  // namespace eng
