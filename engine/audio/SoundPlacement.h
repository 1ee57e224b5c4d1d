#pragma once
// How loud a sound in the world is, and where it stands between the ears, as heard from the
// listener: plain figures from positions, so they are tested without a scene.
#include "engine/core/Math.h"

namespace eng {

// The listener: where it is and which way its right hand points (world units, unit vector).
struct Ear {
  Vec3 position;
  Vec3 right{1, 0, 0};
};

struct SoundPlacement {
  float gain = 1;  // [0, 1] from the distance
  float pan = 0;   // [-1, 1], left to right
};

// Distance rolloff: full gain within `minDistance`, then minDistance / distance (each doubling of
// the distance 6 dB quieter), faded out over the last quarter of the way to `maxDistance`, silent
// beyond it. The pan follows the side the sound is on (a sound straight to one side still
// reaches the other ear a little); within a metre of the ear a sound is centred.
SoundPlacement PlaceSound(const Ear& ear, const Vec3& at, float minDistance, float maxDistance);

}  // namespace eng
