#pragma once
// A level's music and street ambience, on the level kit's Soundtrack object: two looping sources
// that are not spatial, under the effects. Both play while the "sound" preference is on and
// pause while it is off; a change of the preference is heard from the next frame.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class LevelSoundtrack : public eng::Component {
 public:
  eng::Ref<eng::AudioSource> music;
  eng::Ref<eng::AudioSource> ambience;

  void Update() override;
};

}  // namespace game
