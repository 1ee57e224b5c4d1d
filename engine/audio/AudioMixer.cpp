/*
 * Holds the list of playing voices and adds them into the device's output buffer. Calls that
 * change voices and the mixing itself take the same mutex, so a change lands between buffers, not
 * inside one. Voices are addressed by ids that are not reused, which makes a call with the id of a
 * finished voice do nothing.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cstring>

#include "engine/audio/AudioListener.h"
#include "engine/core/Math.h"

namespace eng {

AudioMixer::VoiceId AudioMixer::Start(AudioClipPtr clip, float startSeconds, float volume, bool loop) {
  std::lock_guard<std::mutex> lock(mutex_);
  VoiceId id = nextId_++;
  if (!accepting_ || !clip || clip->frames() == 0) return id;
  // With a one-second clip, a start at 1.5 s is frame 66150. Looping wraps it to 22050; otherwise
  // it lies past the end and no voice is kept.
  int frame = static_cast<int>(std::max(0.0f, startSeconds) * kAudioSampleRate);
  if (loop) frame %= clip->frames();
  if (frame >= clip->frames()) return id;
  float v = Clamp01(volume);
  // lastGain starts at the full target, so a new voice keeps its attack instead of fading in over
  // its first buffer.
  voices_.push_back({id, std::move(clip), frame, v, v * Clamp01(AudioListener::volume), loop, false});
  return id;
}

AudioMixer::Voice* AudioMixer::Find(VoiceId id) {
  for (Voice& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

void AudioMixer::SetVolume(VoiceId id, float volume) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (Voice* v = Find(id)) v->volume = Clamp01(volume);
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

void AudioMixer::Mix(float* out, int frames) {
  std::memset(out, 0, sizeof(float) * static_cast<size_t>(frames) * 2);
  float master = Clamp01(AudioListener::volume);
  std::lock_guard<std::mutex> lock(mutex_);
  for (Voice& v : voices_) {
    // Skipping leaves frame and lastGain alone, so the voice resumes where it stopped.
    if (v.paused) continue;
    const float* src = v.clip->samples().data();
    const int length = v.clip->frames();
    const bool stereo = v.clip->channels() == 2;
    // The gain moves to its new value across this buffer, so volume changes do not click.
    float target = v.volume * master;
    float gain = v.lastGain;
    float step = (target - gain) / static_cast<float>(frames);
    for (int f = 0; f < frames; ++f) {
      // The wrap is checked before reading, so a loop may restart several times within one buffer.
      if (v.frame >= length) {
        if (!v.loop) break;
        v.frame = 0;
      }
      gain += step;
      float l = stereo ? src[2 * v.frame] : src[v.frame];
      float r = stereo ? src[2 * v.frame + 1] : l;
      out[2 * f] += l * gain;
      out[2 * f + 1] += r * gain;
      ++v.frame;
    }
    // Storing the exact target keeps the rounding of the added steps from carrying into the next
    // buffer.
    v.lastGain = target;
  }
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [](const Voice& v) { return !v.loop && v.frame >= v.clip->frames(); }),
                voices_.end());
  for (int i = 0; i < frames * 2; ++i) out[i] = Clamp(out[i], -1.0f, 1.0f);
}

}  // namespace eng
