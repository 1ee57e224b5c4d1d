/*
 * Defines the shared master volume and registers the component without fields.
 */
#include "engine/audio/AudioListener.h"

#include "engine/core/Registry.h"

namespace eng {

MasterVolume AudioListener::volume;

ENG_REGISTER_COMPONENT(AudioListener, "AudioListener") {}

}  // namespace eng
