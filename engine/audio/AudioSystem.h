#pragma once
// The scene's audio service: once a frame, after the every-frame callbacks, finds the ear (the
// listener spatial sources are heard from) and advances the play state of every enabled
// AudioSource, placing its voices around that ear. Opens the audio device with the first scene.
#include <optional>
#include <vector>

#include "engine/audio/SoundPlacement.h"
#include "engine/core/SceneSystem.h"

namespace eng {

class AudioListener;
class AudioSource;

class AudioSystem : public SceneSystem {
 public:
  AudioSystem();
  void LateUpdate() override;

  void Add(AudioSource& s);
  void Remove(AudioSource& s);
  size_t sourceCount() const;
  void AddListener(AudioListener& l);
  void RemoveListener(AudioListener& l);

  // Where spatial sources are heard from this frame; none without an active listener (they
  // then play as if at the ear).
  std::optional<Ear> ear();

  static AudioSystem* Of(const AudioSource& s);

 private:
  std::optional<Ear> FindEar() const;

  std::vector<AudioSource*> sources_;  // null entries are removed after the pass
  std::vector<AudioListener*> listeners_;
  std::optional<Ear> ear_;
  long long earFrame_ = -1;  // the frame ear_ was found in
  bool advancing_ = false;
};

}  // namespace eng
