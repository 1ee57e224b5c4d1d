#pragma once
// The scene's audio service: advances the play state of every enabled AudioSource once a
// frame, after the every-frame callbacks, and opens the audio device with the first scene.
#include <vector>

#include "engine/core/SceneSystem.h"

namespace eng {

class AudioSource;

class AudioSystem : public SceneSystem {
 public:
  AudioSystem();
  void LateUpdate() override;

  void Add(AudioSource& s);
  void Remove(AudioSource& s);
  size_t sourceCount() const;

  static AudioSystem* Of(const AudioSource& s);

 private:
  std::vector<AudioSource*> sources_;  // null entries are removed after the pass
  bool advancing_ = false;
};

}  // namespace eng
