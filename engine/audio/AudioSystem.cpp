/*
 * Moves the sound sources of a scene forward once a frame, by unscaled time, so slowing or pausing
 * the game clock does not slow them. Sources sit in a list of raw pointers, so each must be
 * removed before it dies. While a pass runs, removal only blanks the entry, and the blanks are
 * erased afterwards.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace eng {

AudioSystem::AudioSystem() {
  Engine* e = Engine::TryGet();
  bool headless = !e || e->config().renderMode != RenderMode::Window;
  AudioDevice::Get().EnsureOpen(headless);
}

void AudioSystem::LateUpdate() {
  float dt = Time::unscaledDeltaTime();
  advancing_ = true;
  // Indexed, with the size read again each turn: a source added during the pass may reallocate the
  // vector, and is advanced in this pass too.
  for (size_t i = 0; i < sources_.size(); ++i)
    if (AudioSource* s = sources_[i]) Scene::Call(*s, "AudioSource.Advance", [&] { s->Advance(dt); });
  advancing_ = false;
  sources_.erase(std::remove(sources_.begin(), sources_.end(), nullptr), sources_.end());
}

void AudioSystem::Add(AudioSource& s) {
  if (std::find(sources_.begin(), sources_.end(), &s) == sources_.end()) sources_.push_back(&s);
}

void AudioSystem::Remove(AudioSource& s) {
  auto it = std::find(sources_.begin(), sources_.end(), &s);
  if (it == sources_.end()) return;
  if (advancing_) *it = nullptr;
  else sources_.erase(it);
}

size_t AudioSystem::sourceCount() const {
  return static_cast<size_t>(std::count_if(sources_.begin(), sources_.end(), [](auto* s) { return s != nullptr; }));
}

AudioSystem* AudioSystem::Of(const AudioSource& s) {
  Scene* scene = s.gameObject().scene();
  return scene ? scene->GetSystem<AudioSystem>() : nullptr;
}

[[maybe_unused]] static const bool kAudioSystemRegistered =
    RegisterSceneSystem(SceneStage::Audio, [] { return std::make_unique<AudioSystem>(); });

}  // namespace eng
