/*
 * Runs each source's play state on the game clock and mirrors it in mixer voices. Play and SetTime
 * start the main voice through StartVoice, and PlayOneShot adds separate voices to a list. Once a
 * frame, Advance places the source, sends changed mixes, then moves the clock and drops what has
 * ended. Voices are held only by id, so a different start time or loop flag means a new voice.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/internal/AudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"

namespace eng {
namespace {
AudioMixer& Mixer() { return AudioDevice::Get().mixer(); }
float PlayRate(float pitch) { return Clamp(pitch, 0.25f, 4.0f); }  // as the mixer plays it
}  // namespace

void AudioSource::Play() {
  if (!clip) return;
  if (!isActiveAndEnabled()) {
    Log::Warning("audio: cannot play a disabled AudioSource on object '" + gameObject().name + "'");
    return;
  }
  // Resumes only if the clip is unchanged; one swapped in during the pause starts from 0 below.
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
  // With nothing playing the flag stays clear, so a source can't be paused ahead of its first
  // sound.
  if (paused_ || (!playing_ && oneShots_.empty())) return;
  paused_ = true;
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
  // Must come before MixFor, which reads the placement this sets.
  PlaceNow();
  oneShots_.push_back({Mixer().Start(c, 0, MixFor(scale), false), c->length(), scale});
  // A new voice starts running, so one added during a pause has to be held at once.
  if (paused_) Mixer().SetPaused(oneShots_.back().voice, true);
}

void AudioSource::SetVolume(float v) { volume = Clamp01(v); }

bool AudioSource::isPlaying() const { return !paused_ && (playing_ || !oneShots_.empty()); }

void AudioSource::SetTime(float seconds) {
  // The playing clip sets the limit, as `clip` may already be another one. With neither, the time
  // can only be 0.
  float length = playingClip_ ? playingClip_->length() : (clip ? clip->length() : 0.0f);
  time_ = Clamp(seconds, 0.0f, length);
  if (playing_) {
    Mixer().Stop(voice_);
    StartVoice();
    if (paused_) Mixer().SetPaused(voice_, true);
  }
}

VoiceMix AudioSource::MixFor(float scale) const {
  // Muting zeroes the gain only, so the voice keeps its position. Volume 0.5, scale 0.8 and
  // distance gain 0.5 give 0.2.
  return {mute ? 0.0f : volume * scale * placement_.gain, placement_.pan, pitch};
}

void AudioSource::Place(const Ear* ear) {
  placement_ = spatial && ear ? PlaceSound(*ear, gameObject().transform().position(), minDistance, maxDistance)
                              : SoundPlacement{};
}

void AudioSource::PlaceNow() {
  AudioSystem* system = spatial ? AudioSystem::Of(*this) : nullptr;
  std::optional<Ear> ear = system ? system->ear() : std::nullopt;
  Place(ear ? &*ear : nullptr);
}

void AudioSource::StartVoice() {
  PlaceNow();
  // Remembered together with sentLoop_ so that Advance can tell when the fields have moved on.
  sentMix_ = MixFor(1);
  sentLoop_ = loop;
  voice_ = Mixer().Start(playingClip_, time_, sentMix_, loop);
}

void AudioSource::StopVoice() {
  if (voice_) Mixer().Stop(voice_);
  voice_ = 0;
}

void AudioSource::Advance(float dt, const Ear* ear) {
  Place(ear);
  if (MixFor(1) != sentMix_) {  // volume, mute, pitch or the place changed since the voices were given theirs
    sentMix_ = MixFor(1);
    if (voice_) Mixer().Set(voice_, sentMix_);
    for (const OneShot& o : oneShots_) Mixer().Set(o.voice, MixFor(o.volumeScale));
  }
  // The loop flag is fixed when a voice starts, so a change replaces the voice at the current
  // time.
  if (playing_ && loop != sentLoop_) {  // looping switched on or off while playing
    Mixer().Stop(voice_);
    StartVoice();
    if (paused_) Mixer().SetPaused(voice_, true);
  }
  // Placement and mix changes above still reach paused voices; only the clocks below stand still.
  if (paused_) return;
  if (playing_) {
    float length = playingClip_->length();
    time_ += dt * PlayRate(pitch);
    if (time_ >= length) {
      // Keeps the overshoot: 2.9 s plus 0.2 s in a 3 s loop gives 0.1 s. An empty clip ends
      // instead, since fmod by 0 is not a number.
      if (loop && length > 0) {
        time_ = std::fmod(time_, length);
      } else {
        // The mixer ends its voice by itself at the clip's last sample.
        playing_ = false;
        time_ = 0;
        voice_ = 0;
      }
    }
  }
  // Counts clip seconds, not real ones: at pitch 2 a 2 s one-shot leaves the list after 1 s.
  for (OneShot& o : oneShots_) o.remaining -= dt * PlayRate(pitch);
  std::erase_if(oneShots_, [](const OneShot& o) { return o.remaining <= 0; });
}

void AudioSource::OnEnable() {
  if (AudioSystem* s = AudioSystem::Of(*this)) {
    s->Add(*this);
    registered_ = true;
  }
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  Stop();
  if (registered_)
    if (AudioSystem* s = AudioSystem::Of(*this)) s->Remove(*this);
  registered_ = false;
}

// The system holds a plain pointer, so the source must leave it before it goes. After OnDisable,
// registered_ is already false and the removal is skipped.
void AudioSource::OnDestroy() {
  Stop();
  if (registered_)
    if (AudioSystem* s = AudioSystem::Of(*this)) s->Remove(*this);
  registered_ = false;
}

ENG_REGISTER_COMPONENT(AudioSource, "AudioSource") {
  // Values written to volume, mute or pitch reach the voices at the next Advance; a new clip waits
  // for the next Play.
  c.Field("clip", &AudioSource::clip);
  c.Field("volume", &AudioSource::volume);
  c.Field("loop", &AudioSource::loop);
  c.Field("playOnAwake", &AudioSource::playOnAwake);
  c.Field("mute", &AudioSource::mute);
  c.Field("pitch", &AudioSource::pitch);
  c.Field("spatial", &AudioSource::spatial);
  c.Field("minDistance", &AudioSource::minDistance);
  c.Field("maxDistance", &AudioSource::maxDistance);
  c.ReadOnly("isPlaying", [](const AudioSource& s) { return Json(s.isPlaying()); });
  c.ReadOnly("time", [](const AudioSource& s) { return Json(s.time()); });
  c.ReadOnly("gain", [](const AudioSource& s) { return Json(s.placement().gain); });
  c.ReadOnly("pan", [](const AudioSource& s) { return Json(s.placement().pan); });
  c.Handler("Play", &AudioSource::Play);
  c.Handler("Pause", &AudioSource::Pause);
  c.Handler("Stop", &AudioSource::Stop);
}

}  // namespace eng
