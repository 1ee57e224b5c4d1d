/*
 * Compares each source with the stored preference every frame and acts only on a mismatch, so Play
 * and Pause are not repeated and no notice from the options screen is needed.
 */
#include "game/screens/LevelSoundtrack.h"

#include "engine/core/Prefs.h"
#include "engine/core/Registry.h"

namespace game {
namespace {
void Follow(eng::AudioSource* source, bool on) {
  if (!source) return;
  if (on && !source->isPlaying()) source->Play();  // resumes where it was paused
  else if (!on && source->isPlaying()) source->Pause();
}
}  // namespace

void LevelSoundtrack::Update() {
  bool on = eng::Prefs::GetInt("sound", 1) == 1;
  Follow(music.Get(), on);
  Follow(ambience.Get(), on);
}

ENG_REGISTER_COMPONENT(LevelSoundtrack, "LevelSoundtrack") {
  c.Field("music", &LevelSoundtrack::music);
  c.Field("ambience", &LevelSoundtrack::ambience);
}

}  // namespace game
