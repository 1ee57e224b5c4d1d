/*
 * Mixes the playing voices into interleaved stereo float buffers. Callers start, change and stop
 * voices by id, while the audio device's callback pulls sound through Mix; mutex_ guards the voice
 * list between them. A changed volume or pan only sets a target, which MixVoice reaches over the
 * next buffer.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/AudioListener.h"
#include "engine/core/Math.h"

namespace eng {
namespace {

// The lower pitch limit keeps every unpaused voice moving, so one that does not loop reaches its
// end.
VoiceMix Sane(VoiceMix m) { return {Clamp01(m.volume), Clamp(m.pan, -1.0f, 1.0f), Clamp(m.pitch, 0.25f, 4.0f)}; }

}  // namespace

// The louder side stays at full gain while the other fades. Pan 0 gives 1 and 1, pan 0.5 gives
// about 0.54 and 1, and pan -1 gives 1 and 0.
void AudioMixer::PanGains(float pan, float& left, float& right) {
  float angle = (Clamp(pan, -1.0f, 1.0f) + 1.0f) * kPi / 4;
  left = std::min(1.0f, std::sqrt(2.0f) * std::cos(angle));
  right = std::min(1.0f, std::sqrt(2.0f) * std::sin(angle));
}

AudioMixer::VoiceId AudioMixer::Start(AudioClipPtr clip, float startSeconds, VoiceMix mix, bool loop) {
  std::lock_guard<std::mutex> lock(mutex_);
  VoiceId id = nextId_++;
  // The caller gets an id even when nothing plays; later calls with it find no voice and do
  // nothing. The test for an empty clip must precede the modulo below, which would divide by zero.
  if (!accepting_ || !clip || clip->frames() == 0) return id;
  int frame = static_cast<int>(std::max(0.0f, startSeconds) * kAudioSampleRate);
  // A looping start wraps: 2.5 s into a 1 s clip is frame 110250 % 44100 = 22050, half a second
  // in.
  if (loop) frame %= clip->frames();
  if (frame >= clip->frames()) return id;
  mix = Sane(mix);
  float left, right;
  PanGains(mix.pan, left, right);
  float gain = mix.volume * Clamp01(AudioListener::volume);
  // The last gains start at their targets, so a new sound begins at its full level instead of
  // fading in over the first buffer.
  voices_.push_back({id, std::move(clip), static_cast<double>(frame), mix, gain * left, gain * right, loop, false});
  return id;
}

AudioMixer::Voice* AudioMixer::Find(VoiceId id) {
  for (Voice& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

void AudioMixer::Set(VoiceId id, VoiceMix mix) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (Voice* v = Find(id)) v->mix = Sane(mix);
}

void AudioMixer::SetPaused(VoiceId id, bool paused) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (Voice* v = Find(id)) v->paused = paused;
}

void AudioMixer::Stop(VoiceId id) {
  std::lock_guard<std::mutex> lock(mutex_);
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; }),
                voices_.end());
}

void AudioMixer::StopAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  voices_.clear();
}

void AudioMixer::SetAccepting(bool accepting) {
  std::lock_guard<std::mutex> lock(mutex_);
  accepting_ = accepting;
  if (!accepting) voices_.clear();
}

size_t AudioMixer::voiceCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return voices_.size();
}

// Adds one voice into `out` and moves it on by `frames` output frames at its pitch. A voice
// that is silent at both ends of the buffer (out of earshot), or whose clip is still being made,
// only moves on.
void AudioMixer::MixVoice(Voice& v, float* out, int frames, float master) {
  const double length = v.clip->frames();
  const double step = v.mix.pitch;
  float left, right;
  PanGains(v.mix.pan, left, right);
  const float gain = v.mix.volume * master;
  const float targetLeft = gain * left, targetRight = gain * right;
  const float* src = v.clip->readySamples();
  if (!src || (targetLeft == 0 && targetRight == 0 && v.lastLeft == 0 && v.lastRight == 0)) {
    // Position advances even without output, so a clip that becomes ready or audible later is
    // heard where it would have been by then.
    v.position += step * frames;
    if (v.loop) v.position = std::fmod(v.position, length);
    v.lastLeft = targetLeft, v.lastRight = targetRight;
    return;
  }
  // The gains move to their new values across this buffer, so changes do not click.
  const float stepLeft = (targetLeft - v.lastLeft) / static_cast<float>(frames);
  const float stepRight = (targetRight - v.lastRight) / static_cast<float>(frames);
  float gl = v.lastLeft, gr = v.lastRight;
  const bool stereo = v.clip->channels() == 2;
  const int last = static_cast<int>(length) - 1;
  double pos = v.position;
  for (int f = 0; f < frames; ++f) {
    if (pos >= length) {
      if (!v.loop) break;
      pos -= length;
    }
    // Linear interpolation between the two frames around the position (the next one of a
    // looping clip is its first at the end).
    int i = static_cast<int>(pos);
    float t = static_cast<float>(pos - i);
    int j = i < last ? i + 1 : (v.loop ? 0 : i);
    float l, r;
    if (stereo) {
      l = src[2 * i] + t * (src[2 * j] - src[2 * i]);
      r = src[2 * i + 1] + t * (src[2 * j + 1] - src[2 * i + 1]);
    } else {
      l = r = src[i] + t * (src[j] - src[i]);
    }
    // Stepping before use makes the last frame land on the target: from 0 to 1 over 4 frames gives
    // 0.25, 0.5, 0.75, 1.
    gl += stepLeft;
    gr += stepRight;
    out[2 * f] += l * gl;
    out[2 * f + 1] += r * gr;
    pos += step;
  }
  // A voice that ran out leaves the loop with its position at or past the length, which is how Mix
  // knows to remove it.
  v.position = pos;
  v.lastLeft = targetLeft, v.lastRight = targetRight;
}

void AudioMixer::Mix(float* out, int frames) {
  std::memset(out, 0, sizeof(float) * static_cast<size_t>(frames) * 2);
  float master = Clamp01(AudioListener::volume);
  std::lock_guard<std::mutex> lock(mutex_);
  for (Voice& v : voices_)
    if (!v.paused) MixVoice(v, out, frames, master);
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [](const Voice& v) { return !v.loop && v.position >= v.clip->frames(); }),
                voices_.end());
  // Voices add up without limit, so two peaks of 0.8 make 1.6, cut here to 1.
  for (int i = 0; i < frames * 2; ++i) out[i] = Clamp(out[i], -1.0f, 1.0f);
}

}  // namespace eng
