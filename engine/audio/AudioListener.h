#pragma once
// The ear of the scene (a component on the camera, for scene data) and the master volume of
// everything the game plays: AudioListener::volume = 0.0f silences the game.
#include "engine/audio/MasterVolume.h"
#include "engine/core/Component.h"

namespace eng {

class AudioListener : public Component {
 public:
  static MasterVolume volume;  // master volume, [0, 1], 1 at start
};

}  // namespace eng
