#pragma once
// Sounds made in code, for a game that ships no audio files of its own. Each sound is built
// once from oscillators, filtered noise and envelopes, deterministically (the same samples on
// every run). Scene data names them as "synth:NAME". The two long loops (music, street) are made
// on a worker thread when first named (see AudioClip), so naming them costs a scene load nothing.
//
//   gunshot     a sharp crack with a low thump, 0.35 s
//   explosion   a deep blast with a rumbling tail, 1.8 s
//   crash       a car crash: a thud with metallic ringing, 0.9 s
//   hook        the grappling hook launching: a rising zip, 0.4 s
//   hookattach  the hook biting into its target: a metallic clank, 0.25 s
//   footstep    a soft step, 0.12 s
//   click       a UI click, 0.06 s
//   hurt        a short falling groan, 0.45 s
//   engine      a car engine turning over, a 1 s loop at 50 Hz (sources pitch it with the revs)
//   music       a looping 20 s track in C major (C, G, Am, F) at 96 beats a minute:
//               soft pad, plucked bass, bell arpeggio, gentle kick and hats
//   street      a 16 s loop of street ambience: traffic hum, cars passing, a distant city, a far horn
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace eng {

class AudioSynth {
 public:
  // A new clip of the named sound (mono, kAudioSampleRate), or nullptr for an unknown name; a
  // long one is still being made when it is returned.
  // AudioClip::Load("synth:NAME") caches it.
  static AudioClipPtr Make(const std::string& sound);
  static std::vector<std::string> Names();
};

}  // namespace eng
