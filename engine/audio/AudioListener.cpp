/*
 * Keeps the scene's AudioSystem informed of which listeners are enabled. Without a scene or an
 * audio system, enabling and disabling do nothing.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"

namespace eng {
namespace {
AudioSystem* SystemOf(const AudioListener& l) {
  Scene* scene = l.gameObject().scene();
  return scene ? scene->GetSystem<AudioSystem>() : nullptr;
}
}  // namespace

MasterVolume AudioListener::volume;

void AudioListener::OnEnable() {
  if (AudioSystem* s = SystemOf(*this)) s->AddListener(*this);
}

void AudioListener::OnDisable() {
  if (AudioSystem* s = SystemOf(*this)) s->RemoveListener(*this);
}

// Destruction makes the same removal, so the system keeps no reference to a dead listener.
void AudioListener::OnDestroy() { OnDisable(); }

ENG_REGISTER_COMPONENT(AudioListener, "AudioListener") {}

}  // namespace eng
