/*
 * Advances the registered sources once a frame, after working out where the scene is heard from.
 * Sources and listeners register themselves as plain pointers and must remove themselves before
 * they die. The ear is cached by frame number, so a sound started between updates is placed
 * without a new search.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/internal/AudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"

namespace eng {

AudioSystem::AudioSystem() {
  Engine* e = Engine::TryGet();
  // Without an engine, or in any render mode but Window, the device is asked for as headless.
  bool headless = !e || e->config().renderMode != RenderMode::Window;
  AudioDevice::Get().EnsureOpen(headless);
}

void AudioSystem::LateUpdate() {
  float dt = Time::unscaledDeltaTime();
  ear_ = FindEar();  // the cameras have moved by now
  earFrame_ = Time::frameCount();
  const Ear* at = ear_ ? &*ear_ : nullptr;
  advancing_ = true;
  // Goes by index and rereads the size, because an Advance may add sources and reallocate the
  // list; those added are advanced in this same pass.
  for (size_t i = 0; i < sources_.size(); ++i)
    if (AudioSource* s = sources_[i]) Scene::Call(*s, "AudioSource.Advance", [&] { s->Advance(dt, at); });
  advancing_ = false;
  sources_.erase(std::remove(sources_.begin(), sources_.end(), nullptr), sources_.end());
}

void AudioSystem::Add(AudioSource& s) {
  if (std::find(sources_.begin(), sources_.end(), &s) == sources_.end()) sources_.push_back(&s);
}

void AudioSystem::Remove(AudioSource& s) {
  auto it = std::find(sources_.begin(), sources_.end(), &s);
  if (it == sources_.end()) return;
  // Erasing during the pass would shift the next source into this slot and skip it. With A, B, C,
  // removing B leaves A, null, C until LateUpdate compacts the list.
  if (advancing_) *it = nullptr;
  else sources_.erase(it);
}

size_t AudioSystem::sourceCount() const {
  return static_cast<size_t>(std::count_if(sources_.begin(), sources_.end(), [](auto* s) { return s != nullptr; }));
}

void AudioSystem::AddListener(AudioListener& l) {
  if (std::find(listeners_.begin(), listeners_.end(), &l) == listeners_.end()) listeners_.push_back(&l);
  // Voids the cached ear, so the next ear() searches again even within this frame.
  earFrame_ = -1;
}

void AudioSystem::RemoveListener(AudioListener& l) {
  std::erase(listeners_, &l);
  earFrame_ = -1;
}

// Found once a frame: sounds started during the frame are placed as the frame's advance will.
std::optional<Ear> AudioSystem::ear() {
  if (earFrame_ != Time::frameCount()) {
    ear_ = FindEar();
    earFrame_ = Time::frameCount();
  }
  return ear_;
}

// Prefers an enabled listener on the main camera, then the first enabled one in order of
// registration. With none there is no ear.
std::optional<Ear> AudioSystem::FindEar() const {
  if (listeners_.empty()) return std::nullopt;
  const AudioListener* chosen = nullptr;
  if (Camera* main = Camera::main())
    if (auto* l = main->gameObject().GetComponent<AudioListener>(); l && l->isActiveAndEnabled()) chosen = l;
  for (const AudioListener* l : listeners_)
    if (!chosen && l->isActiveAndEnabled()) chosen = l;
  if (!chosen) return std::nullopt;
  const Transform& t = chosen->gameObject().transform();
  return Ear{t.position(), t.right()};
}

AudioSystem* AudioSystem::Of(const AudioSource& s) {
  Scene* scene = s.gameObject().scene();
  return scene ? scene->GetSystem<AudioSystem>() : nullptr;
}

// Its initialiser does the registering during static initialisation; the value itself is not read.
[[maybe_unused]] static const bool kAudioSystemRegistered =
    RegisterSceneSystem(SceneStage::Audio, [] { return std::make_unique<AudioSystem>(); });

}  // namespace eng
