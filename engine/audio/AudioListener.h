#pragma once
// The ear of the scene (a component on a camera, for scene data) and the master volume of
// everything the game plays: AudioListener::volume = 0.0f silences the game.
//
// Spatial sources are heard from one listener: the one on the main camera's object when there is
// one (the camera the player looks through, say the chase camera while driving), else the
// first active listener.
#include "engine/audio/MasterVolume.h"
#include "engine/core/Component.h"

namespace eng {

class AudioListener : public Component {
 public:
  static MasterVolume volume;  // master volume, [0, 1], 1 at start

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

}  // namespace eng
