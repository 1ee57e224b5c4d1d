#include "engine/audio/internal/AudioSynth.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>

#include "engine/core/Math.h"

namespace eng {
namespace {

constexpr float kRate = static_cast<float>(kAudioSampleRate);
constexpr float kTwoPi = 2.0f * kPi;

// A private noise stream, so building sounds never moves the game's own random stream.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
  float Next() {  // white noise in [-1, 1]
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_) / 2147483648.0f - 1.0f;
  }

 private:
  uint32_t state_;
};

// One-pole low-pass; `cutoff` in Hz. A fixed cutoff is worked out once (Coefficient).
class LowPass {
 public:
  static float Coefficient(float cutoff) { return 1.0f - std::exp(-kTwoPi * cutoff / kRate); }
  float Run(float x, float cutoff) { return RunWith(x, Coefficient(cutoff)); }
  float RunWith(float x, float a) {
    y_ += a * (x - y_);
    return y_;
  }

 private:
  float y_ = 0;
};

float MidiToHz(int note) { return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f); }

// Sample buffer of a sound. With `wrap` the writes past the end come round to the start,
// so the tails of notes near the end of a loop ring on into its beginning.
struct Buffer {
  std::vector<float> s;
  bool wrap = false;
  explicit Buffer(float seconds, bool wrapAround = false) : s(static_cast<size_t>(seconds * kRate)), wrap(wrapAround) {}
  void Add(size_t i, float v) {
    if (i < s.size()) s[i] += v;
    else if (wrap && !s.empty()) s[i % s.size()] += v;
  }
  // Scales the whole sound so that its loudest sample is `peak`, and shapes it gently.
  std::vector<float> Finish(float peak) {
    float loudest = 1e-6f;
    for (float v : s) loudest = std::max(loudest, std::fabs(v));
    for (float& v : s) v = std::tanh(1.2f * v / loudest) / std::tanh(1.2f) * peak;
    return std::move(s);
  }
};

// A sine oscillator stepped by rotation (no sine per sample): sin and cos of its phase.
class Phasor {
 public:
  explicit Phasor(double hz) : cw_(std::cos(kTwoPi * hz / kRate)), sw_(std::sin(kTwoPi * hz / kRate)) {}
  double sin() const { return s_; }
  double cos() const { return c_; }
  void Step() {
    double c = c_ * cw_ - s_ * sw_;
    s_ = s_ * cw_ + c_ * sw_;
    c_ = c;
    if (++steps_ % 1024 == 0) {  // keep it on the unit circle
      double r = 1.0 / std::sqrt(c_ * c_ + s_ * s_);
      c_ *= r;
      s_ *= r;
    }
  }

 private:
  double cw_, sw_, c_ = 1, s_ = 0;
  unsigned steps_ = 0;
};

// A note of a pitched voice: attack in seconds, then an exponential decay with `decay`
// seconds to fall to 1/e; `harmonics` adds the 2nd and 3rd partials for a rounder tone.
// The partials and the decay come from recurrences, so a long note costs a few multiplies a
// sample (the menu's music has over a hundred notes).
void AddNote(Buffer& b, float start, float length, float hz, float amp, float attack, float decay, float second = 0,
             float third = 0) {
  size_t from = static_cast<size_t>(start * kRate);
  size_t count = static_cast<size_t>(length * kRate);
  Phasor osc(hz);
  const double fallStep = std::exp(-1.0 / (static_cast<double>(decay) * kRate));
  double fall = -1;  // the decay since the attack ended; set at the first sample after it
  for (size_t k = 0; k < count; ++k, osc.Step()) {
    float t = static_cast<float>(k) / kRate;
    double rise = 1;
    if (t < attack) rise = t / attack;
    else if (fall < 0) fall = std::exp(-(t - attack) / decay);
    else fall *= fallStep;
    double env = rise * (fall < 0 ? 1.0 : fall);
    float release = std::min(1.0f, (length - t) / 0.02f);  // no click at the note's end
    double sn = osc.sin(), cs = osc.cos();
    double v = sn + second * 2 * sn * cs + third * sn * (3 - 4 * sn * sn);
    b.Add(from + k, static_cast<float>(amp * env * release * v));
  }
}

void AddKick(Buffer& b, float start, float amp) {
  size_t from = static_cast<size_t>(start * kRate);
  float phase = 0;
  for (size_t k = 0; k < static_cast<size_t>(0.3f * kRate); ++k) {
    float t = static_cast<float>(k) / kRate;
    float hz = 45.0f + 70.0f * std::exp(-t / 0.03f);
    phase += kTwoPi * hz / kRate;
    b.Add(from + k, amp * std::exp(-t / 0.09f) * std::sin(phase));
  }
}

void AddHat(Buffer& b, float start, float amp, Noise& noise) {
  size_t from = static_cast<size_t>(start * kRate);
  LowPass lp;
  for (size_t k = 0; k < static_cast<size_t>(0.06f * kRate); ++k) {
    float t = static_cast<float>(k) / kRate;
    float n = noise.Next();
    float high = n - lp.Run(n, 6000.0f);  // what is left above 6 kHz
    b.Add(from + k, amp * std::exp(-t / 0.012f) * high);
  }
}

std::vector<float> Gunshot() {
  Buffer b(0.35f);
  Noise noise(11);
  LowPass lp;
  float phase = 0;
  for (size_t i = 0; i < b.s.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float crack = lp.Run(noise.Next(), 9000.0f * std::exp(-t / 0.04f) + 400.0f) * std::exp(-t / 0.05f);
    float hz = 50.0f + 110.0f * std::exp(-t / 0.02f);
    phase += kTwoPi * hz / kRate;
    float thump = 0.8f * std::sin(phase) * std::exp(-t / 0.07f);
    b.s[i] = 1.6f * crack + thump;
  }
  return b.Finish(0.95f);
}

std::vector<float> Explosion() {
  Buffer b(1.8f);
  Noise noise(23);
  LowPass lp1, lp2;
  float phase = 0;
  for (size_t i = 0; i < b.s.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float cutoff = 150.0f + 2500.0f * std::exp(-t / 0.15f);
    float blast = lp2.Run(lp1.Run(noise.Next(), cutoff), cutoff) * std::exp(-t / 0.55f);
    float hz = 30.0f + 40.0f * std::exp(-t / 0.2f);
    phase += kTwoPi * hz / kRate;
    float rumble = std::sin(phase) * std::exp(-t / 0.6f) * std::min(1.0f, t / 0.01f);
    b.s[i] = 4.0f * blast + 0.45f * rumble;
  }
  return b.Finish(0.95f);
}

std::vector<float> Crash() {
  Buffer b(0.9f);
  Noise noise(37);
  LowPass lp;
  for (size_t i = 0; i < b.s.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float thud = lp.Run(noise.Next(), 1200.0f) * std::exp(-t / 0.08f);
    b.s[i] = 2.5f * thud;
  }
  // Bent panels ring at inharmonic pitches.
  const float partials[] = {412.0f, 637.0f, 1123.0f, 1871.0f};
  for (int p = 0; p < 4; ++p) AddNote(b, 0.0f, 0.9f, partials[p], 0.25f / (1.0f + 0.5f * p), 0.002f, 0.18f);
  return b.Finish(0.9f);
}

std::vector<float> Hook() {
  Buffer b(0.4f);
  Noise noise(41);
  LowPass lp;
  float phase = 0;
  for (size_t i = 0; i < b.s.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float hz = 300.0f + 1200.0f * (t / 0.4f) * (t / 0.4f);
    phase += kTwoPi * hz / kRate;
    float zip = (std::sin(phase) + 0.3f * std::sin(3 * phase)) * std::exp(-t / 0.18f);
    float n = noise.Next();
    float air = (n - lp.Run(n, 2000.0f)) * 0.4f * std::sin(kPi * t / 0.4f);
    b.s[i] = 0.6f * zip * std::min(1.0f, t / 0.01f) + air;
  }
  return b.Finish(0.8f);
}

std::vector<float> HookAttach() {
  Buffer b(0.25f);
  Noise noise(43);
  for (size_t i = 0; i < static_cast<size_t>(0.004f * kRate); ++i) b.s[i] = noise.Next() * 0.8f;
  AddNote(b, 0.0f, 0.25f, 1790.0f, 0.5f, 0.001f, 0.05f);
  AddNote(b, 0.0f, 0.25f, 2710.0f, 0.3f, 0.001f, 0.035f);
  AddNote(b, 0.0f, 0.25f, 880.0f, 0.35f, 0.001f, 0.07f);
  return b.Finish(0.8f);
}

std::vector<float> Footstep() {
  Buffer b(0.12f);
  Noise noise(53);
  LowPass lp;
  for (size_t i = 0; i < b.s.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    b.s[i] = lp.Run(noise.Next(), 900.0f) * std::exp(-t / 0.025f) * 2.0f +
             0.5f * std::sin(kTwoPi * 85.0f * t) * std::exp(-t / 0.03f);
  }
  return b.Finish(0.6f);
}

std::vector<float> Click() {
  Buffer b(0.06f);
  AddNote(b, 0.0f, 0.06f, 1500.0f, 1.0f, 0.0005f, 0.008f);
  AddNote(b, 0.0f, 0.06f, 3000.0f, 0.3f, 0.0005f, 0.004f);
  return b.Finish(0.6f);
}

std::vector<float> Hurt() {
  Buffer b(0.45f);
  LowPass formant;
  float phase = 0;
  for (size_t i = 0; i < b.s.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float hz = 260.0f - 120.0f * (t / 0.45f);
    phase += hz / kRate;
    float saw = 2.0f * (phase - std::floor(phase)) - 1.0f;
    float env = std::min(1.0f, t / 0.03f) * std::exp(-t / 0.2f);
    b.s[i] = formant.Run(saw, 900.0f) * env;
  }
  return b.Finish(0.7f);
}

constexpr float kMusicBeat = 60.0f / 96.0f;  // seconds
constexpr int kMusicBars = 8;
constexpr float kMusicSeconds = kMusicBeat * 4 * kMusicBars;
constexpr float kStreetSeconds = 16.0f;

std::vector<float> Music() {
  const float beat = kMusicBeat;
  const int bars = kMusicBars;
  Buffer b(kMusicSeconds, true);
  Noise noise(61);
  // Chords by bar: C, G, Am, F, twice. Triads as MIDI notes, and each bar's bass root.
  const int chords[4][3] = {{60, 64, 67}, {59, 62, 67}, {57, 60, 64}, {57, 60, 65}};
  const int roots[4] = {36, 43, 45, 41};
  // The arpeggio's order of chord tones (indices, +3 means an octave up).
  const int arp[8] = {0, 1, 2, 4, 5, 4, 2, 1};
  for (int bar = 0; bar < bars; ++bar) {
    const int* chord = chords[bar % 4];
    float t0 = bar * 4 * beat;
    for (int n = 0; n < 3; ++n)  // soft pad through the bar
      AddNote(b, t0, 4 * beat + 0.3f, MidiToHz(chord[n]), 0.05f, 0.35f, 3.0f, 0.15f);
    for (int q : {0, 2, 3})  // plucked bass on beats 1 and 3 and the last beat
      AddNote(b, t0 + q * beat, beat * 0.95f, MidiToHz(roots[bar % 4]), 0.16f, 0.005f, 0.25f, 0.4f, 0.2f);
    for (int e = 0; e < 8; ++e) {  // bell arpeggio in eighths
      int idx = arp[e];
      int note = chord[idx % 3] + 12 * (idx / 3) + 12;
      float amp = (bar >= 4 ? 0.09f : 0.07f) * (e % 2 == 0 ? 1.0f : 0.75f);
      AddNote(b, t0 + e * beat / 2, beat * 1.2f, MidiToHz(note), amp, 0.003f, 0.22f, 0.25f);
    }
    if (bar >= 4) {  // a simple melody over the second half: the chord's top tones
      AddNote(b, t0, beat * 1.8f, MidiToHz(chord[2] + 12), 0.08f, 0.02f, 0.6f, 0.1f);
      AddNote(b, t0 + 2 * beat, beat * 1.8f, MidiToHz(chord[1] + 12), 0.07f, 0.02f, 0.6f, 0.1f);
      AddNote(b, t0 + 3 * beat, beat * 1.2f, MidiToHz(chord[0] + 12), 0.06f, 0.02f, 0.5f, 0.1f);
    }
    for (int q = 0; q < 4; ++q) {
      if (q % 2 == 0) AddKick(b, t0 + q * beat, 0.25f);
      AddHat(b, t0 + q * beat + beat / 2, 0.12f, noise);
    }
  }
  return b.Finish(0.7f);
}

// A grain of noise between `low` and `high` Hz (two poles each side) under a sine window: grains
// overlapping by half sum to a bed of steady power. The filters run 50 ms ahead so the grain
// starts settled.
void AddNoiseGrain(Buffer& b, float start, float length, float low, float high, float amp, Noise& noise) {
  const float aHigh = LowPass::Coefficient(high), aLow = LowPass::Coefficient(low);
  LowPass high1, high2, low1, low2;
  auto band = [&] {
    float n = high2.RunWith(high1.RunWith(noise.Next(), aHigh), aHigh);
    return n - low2.RunWith(low1.RunWith(n, aLow), aLow);
  };
  for (int k = 0; k < static_cast<int>(0.05f * kRate); ++k) band();
  size_t from = static_cast<size_t>(start * kRate);
  size_t count = static_cast<size_t>(length * kRate);
  Phasor window(0.5 / length);
  for (size_t k = 0; k < count; ++k, window.Step()) b.Add(from + k, static_cast<float>(amp * window.sin()) * band());
}

// Street ambience: the low hum of traffic a few blocks away, cars swelling past now and then,
// the wash of a distant city and a far horn, as one seamless loop.
std::vector<float> Street() {
  Buffer b(kStreetSeconds, true);
  Noise noise(71);
  for (float t = 0; t < kStreetSeconds; t += 1.0f) {
    AddNoiseGrain(b, t, 2.0f, 35.0f, 180.0f, 1.0f, noise);     // traffic hum
    AddNoiseGrain(b, t, 2.0f, 400.0f, 1500.0f, 0.12f, noise);  // distant city
  }
  const float passes[] = {0.5f, 3.2f, 5.0f, 8.4f, 11.1f, 13.6f};  // cars going by, seconds
  for (float at : passes) {
    float length = 3.0f + 2.0f * (0.5f + 0.5f * noise.Next());
    AddNoiseGrain(b, at, length, 70.0f, 600.0f, 0.8f, noise);
    AddNote(b, at, length, 80.0f + 25.0f * noise.Next(), 0.05f, length * 0.5f, length * 0.25f, 0.5f, 0.3f);
  }
  for (float at : {9.0f, 9.45f})  // a two-tone horn, far off
    for (float hz : {415.0f, 523.0f}) AddNote(b, at, 0.35f, hz, 0.02f, 0.02f, 0.3f, 0.4f, 0.2f);
  return b.Finish(0.6f);
}

// A car engine turning over, as a one-second loop: a 50 Hz fundamental with its harmonics, beating
// at 25 Hz, and a rough band of noise. Every partial fits the loop a whole number of times, so it
// loops without a seam; sources play it faster as the engine revs.
std::vector<float> Engine() {
  Buffer b(1.0f, true);
  Noise noise(83);
  const float partials[][2] = {{50, 1.0f}, {100, 0.7f}, {150, 0.45f}, {200, 0.3f}, {300, 0.15f}, {400, 0.08f}};
  std::vector<Phasor> osc;
  for (const auto& p : partials) osc.emplace_back(p[0]);
  Phasor beat(25.0);
  for (size_t i = 0; i < b.s.size(); ++i, beat.Step()) {
    double tone = 0;
    for (size_t p = 0; p < osc.size(); ++p) {
      tone += partials[p][1] * osc[p].sin();
      osc[p].Step();
    }
    b.s[i] = static_cast<float>(tone * (0.75 + 0.25 * beat.sin()));
  }
  for (float t = 0; t < 1.0f; t += 0.25f) AddNoiseGrain(b, t, 0.5f, 90.0f, 900.0f, 0.5f, noise);
  return b.Finish(0.8f);
}

struct Maker {
  std::vector<float> (*make)();
  float backgroundSeconds;  // > 0: a long sound made on a worker thread, of this length
};

const std::map<std::string, Maker>& Makers() {
  static const std::map<std::string, Maker> m = {{"gunshot", {Gunshot, 0}},
                                                 {"explosion", {Explosion, 0}},
                                                 {"crash", {Crash, 0}},
                                                 {"hook", {Hook, 0}},
                                                 {"hookattach", {HookAttach, 0}},
                                                 {"footstep", {Footstep, 0}},
                                                 {"click", {Click, 0}},
                                                 {"hurt", {Hurt, 0}},
                                                 {"engine", {Engine, 0}},
                                                 {"music", {Music, kMusicSeconds}},
                                                 {"street", {Street, kStreetSeconds}}};
  return m;
}

}  // namespace

AudioClipPtr AudioSynth::Make(const std::string& sound) {
  auto it = Makers().find(sound);
  if (it == Makers().end()) return nullptr;
  const Maker& m = it->second;
  std::string name = "synth:" + sound;
  if (m.backgroundSeconds > 0)
    return std::make_shared<AudioClip>(name, 1, static_cast<int>(m.backgroundSeconds * kRate), m.make);
  return std::make_shared<AudioClip>(name, 1, m.make());
}

std::vector<std::string> AudioSynth::Names() {
  std::vector<std::string> out;
  for (const auto& [n, _] : Makers()) out.push_back(n);
  return out;
}

}  // namespace eng
