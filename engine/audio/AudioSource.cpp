/*
 * Keeps a source's play state by frame time and mirrors it into the mixer's voices. Play, Pause
 * and Stop change the state and the voices together, while Advance moves the clock, retires
 * finished one-shots and passes on changes to volume, mute and loop. The mixer is not asked
 * whether a voice has ended; the clip's length decides that here. Enabling registers the source
 * with its AudioSystem, and disabling stops it and takes it out again.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"

namespace eng {
namespace {
AudioMixer& Mixer() { return AudioDevice::Get().mixer(); }
}  // namespace

void AudioSource::Play() {
  if (!clip) return;
  if (!isActiveAndEnabled()) {
    Log::Warning("audio: cannot play a disabled AudioSource on object '" + gameObject().name + "'");
    return;
  }
  // Resuming requires the same clip. If clip was swapped during the pause, Play starts the new one
  // from 0.
  if (paused_ && playing_ && playingClip_ == clip) {
    UnPause();
    return;
  }
  StopVoice();
  playingClip_ = clip;
  time_ = 0;
  playing_ = true;
  paused_ = false;
  StartVoice();
}

void AudioSource::Pause() {
  if (paused_ || (!playing_ && oneShots_.empty())) return;
  paused_ = true;
  // voice_ may be 0 when only one-shots play; ids start at 1, so the mixer finds nothing to
  // change.
  Mixer().SetPaused(voice_, true);
  for (const OneShot& o : oneShots_) Mixer().SetPaused(o.voice, true);
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  Mixer().SetPaused(voice_, false);
  for (const OneShot& o : oneShots_) Mixer().SetPaused(o.voice, false);
}

void AudioSource::Stop() {
  StopVoice();
  for (const OneShot& o : oneShots_) Mixer().Stop(o.voice);
  oneShots_.clear();
  playing_ = false;
  paused_ = false;
  time_ = 0;
}

void AudioSource::PlayOneShot(const AudioClipPtr& c, float volumeScale) {
  if (!c) return;
  if (!isActiveAndEnabled()) {
    Log::Warning("audio: cannot play a one-shot on a disabled AudioSource on object '" + gameObject().name + "'");
    return;
  }
  float scale = std::max(0.0f, volumeScale);
  oneShots_.push_back({Mixer().Start(c, 0, Gain(scale), false), c->length(), scale});
  // Mixer voices start unpaused, so a one-shot added during a pause must be held until UnPause.
  if (paused_) Mixer().SetPaused(oneShots_.back().voice, true);
}

void AudioSource::SetVolume(float v) { volume = Clamp01(v); }

bool AudioSource::isPlaying() const { return !paused_ && (playing_ || !oneShots_.empty()); }

void AudioSource::SetTime(float seconds) {
  float length = playingClip_ ? playingClip_->length() : (clip ? clip->length() : 0.0f);
  time_ = Clamp(seconds, 0.0f, length);
  // A voice cannot be moved within its clip, so seeking replaces it with a new one started at
  // time_, paused again if needed.
  if (playing_) {
    Mixer().Stop(voice_);
    StartVoice();
    if (paused_) Mixer().SetPaused(voice_, true);
  }
}

void AudioSource::StartVoice() {
  sentGain_ = Gain(1);
  sentLoop_ = loop;
  voice_ = Mixer().Start(playingClip_, time_, sentGain_, loop);
}

void AudioSource::StopVoice() {
  if (voice_) Mixer().Stop(voice_);
  voice_ = 0;
}

void AudioSource::Advance(float dt) {
  // volume and mute are public fields, so changes are found by comparing with the last gain sent.
  // Each one-shot gets its own scale: volume 0.5 with scale 0.4 sends 0.2.
  if (Gain(1) != sentGain_) {  // the volume (or mute) changed since the voices were started
    sentGain_ = Gain(1);
    if (voice_) Mixer().SetVolume(voice_, sentGain_);
    for (const OneShot& o : oneShots_) Mixer().SetVolume(o.voice, Gain(o.volumeScale));
  }
  // A voice's loop flag is fixed at its start, so a change needs a new voice from the current
  // time.
  if (playing_ && loop != sentLoop_) {  // looping switched on or off while playing
    Mixer().Stop(voice_);
    StartVoice();
    if (paused_) Mixer().SetPaused(voice_, true);
  }
  // The checks above come first so that changes made during a pause still reach the voices; only
  // the clocks stand still.
  if (paused_) return;
  if (playing_) {
    float length = playingClip_->length();
    time_ += dt;
    if (time_ >= length) {
      if (loop && length > 0) {
        // Keeps the overshoot so the loop stays in time: 1.9 s plus 0.3 s in a 2 s clip gives 0.2
        // s. fmod also covers a frame longer than the clip.
        time_ = std::fmod(time_, length);
      } else {
        // The mixer ends its voice by itself at the clip's last sample.
        playing_ = false;
        time_ = 0;
        voice_ = 0;
      }
    }
  }
  for (OneShot& o : oneShots_) o.remaining -= dt;
  std::erase_if(oneShots_, [](const OneShot& o) { return o.remaining <= 0; });
}

void AudioSource::OnEnable() {
  if (AudioSystem* s = AudioSystem::Of(*this)) {
    s->Add(*this);
    // Records that Add was called, so that OnDisable followed by OnDestroy calls Remove only once.
    registered_ = true;
  }
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  // Stop also resets the time, so a source enabled again with playOnAwake begins its clip from the
  // start.
  Stop();
  if (registered_)
    if (AudioSystem* s = AudioSystem::Of(*this)) s->Remove(*this);
  registered_ = false;
}

void AudioSource::OnDestroy() {
  Stop();
  if (registered_)
    if (AudioSystem* s = AudioSystem::Of(*this)) s->Remove(*this);
  registered_ = false;
}

ENG_REGISTER_COMPONENT(AudioSource, "AudioSource") {
  c.Field("clip", &AudioSource::clip);
  c.Field("volume", &AudioSource::volume);
  c.Field("loop", &AudioSource::loop);
  c.Field("playOnAwake", &AudioSource::playOnAwake);
  c.Field("mute", &AudioSource::mute);
  c.ReadOnly("isPlaying", [](const AudioSource& s) { return Json(s.isPlaying()); });
  c.ReadOnly("time", [](const AudioSource& s) { return Json(s.time()); });
  c.Handler("Play", &AudioSource::Play);
  c.Handler("Pause", &AudioSource::Pause);
  c.Handler("Stop", &AudioSource::Stop);
}

}  // namespace eng
