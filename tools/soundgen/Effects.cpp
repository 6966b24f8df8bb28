// The seven sound effects. Each starts on its first sample and ends in a short fade.
#include <algorithm>

#include "Clips.h"
#include "Instruments.h"

namespace soundgen {

namespace {

// Cuts (or pads) to `seconds`, fades the end out to silence and sets the peak level.
Buffer Finish(Buffer b, double seconds, double fadeSeconds, double peakDb) {
  b.resize(static_cast<size_t>(ToSamples(seconds)), 0.0f);
  // A few samples of fade-in keep even the sharpest onset from stepping out of silence.
  const size_t in = std::min(b.size(), static_cast<size_t>(ToSamples(0.0003)));
  for (size_t i = 0; i < in; ++i) b[i] *= static_cast<float>(i + 1) / static_cast<float>(in + 1);
  const size_t fade = std::min(b.size(), static_cast<size_t>(ToSamples(fadeSeconds)));
  for (size_t i = 0; i < fade; ++i) {
    const double x = static_cast<double>(i + 1) / static_cast<double>(fade);
    b[b.size() - fade + i] *= static_cast<float>(0.5 * (1.0 + std::cos(kPi * x)));
  }
  Normalize(b, peakDb);
  return b;
}

// Adds a little room after the dry sound.
Buffer WithRoom(Buffer dry, double roomSize, double wet, double tailSeconds) {
  dry.resize(dry.size() + static_cast<size_t>(ToSamples(tailSeconds)), 0.0f);
  Reverb room(roomSize, 0.4, 0.008);
  for (float& s : dry) s += static_cast<float>(wet) * room.Process(s);
  return dry;
}

NoteEvent At(int midi, double seconds, float velocity, uint32_t seed) {
  NoteEvent e;
  e.hz = MidiToHz(midi);
  e.seconds = seconds;
  e.velocity = velocity;
  e.seed = seed;
  return e;
}

void Place(Buffer& b, const Buffer& sound, double atSeconds, float gain) {
  MixInto(b, sound, ToSamples(atSeconds), gain, false);
}

// Tiny high glockenspiel pings scattered over [from, to): the glitter on top of an effect.
void Sparkle(Buffer& b, uint32_t seed, int count, double from, double to, float gain) {
  static constexpr int kPentatonic[] = {0, 2, 4, 7, 9};
  Rng rng(seed);
  for (int i = 0; i < count; ++i) {
    const double at = from + (to - from) * (i + 0.6 * rng.Uniform()) / count;
    const int midi = 96 + kPentatonic[rng.Next() % 5] + 12 * static_cast<int>(rng.Next() % 2);
    const float velocity = static_cast<float>(0.5 + 0.5 * rng.Uniform());
    Place(b, Glockenspiel(At(midi, 0.1, velocity, seed + 31u * static_cast<uint32_t>(i))), at, gain);
  }
}

}  // namespace

// A crisp, short "tick" with a tiny pop of pitch: buttons and menus.
Buffer ClickSound() {
  Buffer b(static_cast<size_t>(ToSamples(0.06)), 0.0f);
  Phase body, edge;
  Decay bodyAmp(0.007), edgeAmp(0.0035, 0.35), pitch(0.003), noiseAmp(0.0012, 0.5);
  Rng rng(0xC11Cu);
  Svf hp;
  hp.Set(3000.0, 0.7);
  for (float& s : b) {
    const double hz = 900.0 + 1400.0 * pitch.Next();
    s = static_cast<float>(Sine(body.Step(hz)) * bodyAmp.Next() + Sine(edge.Step(2.0 * hz + 800.0)) * edgeAmp.Next() +
                           hp.High(static_cast<float>(rng.Bipolar())) * noiseAmp.Next());
  }
  return Finish(b, 0.06, 0.008, -4.0);
}

// A juicy "blop" whose pitch jumps up, with a small bubble after it: a candy eaten.
Buffer EatSound() {
  Buffer b(static_cast<size_t>(ToSamples(0.22)), 0.0f);
  Phase body, juice, bubble;
  Svf formant;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = i / kSampleRate;
    const double hz = 260.0 * std::pow(2.0, 1.5 * (1.0 - std::exp(-t / 0.04)));
    const double env = std::min(1.0, t / 0.002) * std::exp(-t / 0.07);
    const double p = body.Step(hz);
    double s = (Sine(p) + 0.25 * Sine(2.0 * p)) * env;
    if (i % 16 == 0) formant.Set(700.0 + 1500.0 * std::min(1.0, t / 0.08), 3.0);
    s += 0.25 * env * formant.Band(static_cast<float>(Pulse(juice.Step(hz), hz / kSampleRate, 0.5)));
    if (t >= 0.085) {
      const double u = t - 0.085;
      s += 0.3 * std::min(1.0, u / 0.002) * std::exp(-u / 0.012) * Sine(bubble.Step(1500.0 + 600.0 * std::min(1.0, u / 0.025)));
    }
    b[i] = static_cast<float>(s);
  }
  return Finish(b, 0.22, 0.02, -3.0);
}

// A sparkling rising arpeggio with a shimmering tail: a combo.
Buffer ComboSound() {
  Buffer b(static_cast<size_t>(ToSamples(0.85)), 0.0f);
  static constexpr int kNotes[] = {84, 88, 91, 96, 100};  // C6 E6 G6 C7 E7
  for (int i = 0; i < 5; ++i) {
    const double at = 0.055 * i;
    const float velocity = 0.7f + 0.075f * i;
    Place(b, Glockenspiel(At(kNotes[i], 0.2, velocity, 700u + i)), at, 0.5f);
    Place(b, Pluck(At(kNotes[i] - 12, 0.08, velocity, 710u + i), 0.8), at, 0.25f);
  }
  // The shimmer: a trembling cluster high above the last note.
  Phase p1, p2, p3, tremolo;
  for (size_t i = static_cast<size_t>(ToSamples(0.2)); i < b.size(); ++i) {
    const double t = i / kSampleRate - 0.2;
    const double env = std::min(1.0, t / 0.1) * std::exp(-t / 0.22);
    const double trem = 0.6 + 0.4 * Sine(tremolo.Step(14.0));
    b[i] += static_cast<float>(0.1 * env * trem *
                               (Sine(p1.Step(2637.0)) + Sine(p2.Step(3136.0)) + 0.7 * Sine(p3.Step(4186.0))));
  }
  Sparkle(b, 0xC0B0u, 10, 0.12, 0.6, 0.12f);
  return Finish(WithRoom(b, 0.6, 0.25, 0.0), 0.85, 0.08, -3.0);
}

// A whoosh that sweeps down, glittering as it goes: a line of candies cleared.
Buffer ClearSound() {
  Buffer b(static_cast<size_t>(ToSamples(0.6)), 0.0f);
  Rng rng(0xC1EAu);
  Svf band1, band2, air;
  air.Set(6000.0, 0.7);
  Phase sweep;
  Decay airAmp(0.04, 0.5);
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = i / kSampleRate;
    if (i % 16 == 0) {
      const double hz = 7000.0 * std::pow(250.0 / 7000.0, std::min(1.0, t / 0.45));
      band1.Set(hz, 2.5);
      band2.Set(hz, 2.5);
    }
    const double env = std::min(1.0, t / 0.006) * (t < 0.15 ? 1.0 : std::exp(-(t - 0.15) / 0.15));
    const float noise = static_cast<float>(rng.Bipolar());
    const double hz = 1600.0 * std::pow(180.0 / 1600.0, std::min(1.0, t / 0.45));
    b[i] = static_cast<float>(env * (2.5 * band2.Band(band1.Band(noise)) + 0.2 * Sine(sweep.Step(hz))) +
                              air.High(noise) * airAmp.Next());
  }
  Sparkle(b, 0x5BA7u, 10, 0.0, 0.45, 0.16f);
  return Finish(WithRoom(b, 0.5, 0.2, 0.0), 0.6, 0.06, -3.0);
}

// A bright chime: the lucky seven.
Buffer SevenSound() {
  Buffer b(static_cast<size_t>(ToSamples(0.5)), 0.0f);
  Place(b, Glockenspiel(At(93, 0.3, 1.0f, 77u)), 0.0, 0.55f);    // A6
  Place(b, Glockenspiel(At(100, 0.3, 0.7f, 78u)), 0.0, 0.3f);    // E7
  Place(b, FmBell(At(81, 0.3, 0.5f, 79u)), 0.0, 0.25f);          // A5 underneath
  Place(b, Glockenspiel(At(105, 0.2, 0.5f, 80u)), 0.07, 0.18f);  // A7, the glint
  Phase shimmer, tremolo;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = i / kSampleRate;
    const double env = std::min(1.0, t / 0.05) * std::exp(-t / 0.2);
    b[i] += static_cast<float>(0.05 * env * (0.6 + 0.4 * Sine(tremolo.Step(16.0))) * Sine(shimmer.Step(5274.0)));
  }
  return Finish(WithRoom(b, 0.55, 0.22, 0.0), 0.5, 0.06, -3.0);
}

// A happy brass fanfare, "ta-ta-ta-taa, ta-ta-taaa", ending on a bright C major chord.
Buffer WinSound() {
  Buffer b(static_cast<size_t>(ToSamples(2.2)), 0.0f);
  struct Hit {
    double at, seconds;
    int midi;
    float velocity;
  };
  static constexpr Hit kTune[] = {{0.00, 0.10, 67, 0.8f}, {0.11, 0.10, 72, 0.85f}, {0.22, 0.10, 76, 0.9f},
                                  {0.33, 0.24, 79, 1.0f}, {0.60, 0.11, 76, 0.85f}, {0.74, 0.11, 79, 0.9f},
                                  {0.88, 0.95, 84, 1.0f}};
  uint32_t seed = 900u;
  for (const Hit& h : kTune) {
    Place(b, Brass(At(h.midi, h.seconds, h.velocity, ++seed)), h.at, 0.45f);
    Place(b, Glockenspiel(At(h.midi + 12, h.seconds, h.velocity * 0.7f, ++seed)), h.at, 0.12f);
    Place(b, Marimba(At(h.midi, h.seconds, h.velocity, ++seed)), h.at, 0.2f);
  }
  // The final chord under the top note, a bass and two drum hits.
  for (int midi : {64, 67, 72}) Place(b, Brass(At(midi, 0.95, 0.75f, ++seed)), 0.88, 0.22f);
  Place(b, Bass(At(48, 0.95, 0.9f, ++seed), BassKind::Round), 0.88, 0.35f);
  Place(b, Bass(At(43, 0.3, 0.7f, ++seed), BassKind::Round), 0.33, 0.25f);
  Place(b, Kick(At(36, 0.2, 0.8f, ++seed), 0.4), 0.0, 0.35f);
  Place(b, Kick(At(36, 0.2, 1.0f, ++seed), 0.4), 0.88, 0.45f);
  Place(b, Crash(At(60, 1.0, 0.8f, ++seed)), 0.88, 0.07f);
  Sparkle(b, 0x3A11u, 12, 0.9, 1.8, 0.1f);
  return Finish(WithRoom(b, 0.6, 0.25, 0.0), 2.2, 0.25, -3.0);
}

// A gentle "wah, wah, wah, waaah" on a muted trombone, sliding down: a round lost.
Buffer FailSound() {
  Buffer b(static_cast<size_t>(ToSamples(1.5)), 0.0f);
  struct Wah {
    double at, seconds;
    int midi;
  };
  static constexpr Wah kNotes[] = {{0.0, 0.28, 58}, {0.3, 0.28, 57}, {0.6, 0.28, 56}, {0.9, 0.58, 55}};
  Phase p1, p2{0.5}, p3{0.25}, vibrato;
  Svf mute;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = i / kSampleRate;
    int k = 0;
    while (k < 3 && t >= kNotes[k + 1].at) ++k;
    const Wah& note = kNotes[k];
    const double u = t - note.at;
    const bool last = k == 3;
    // Each note swells in and breathes out just before the next.
    const double gap = last ? 0.12 : 0.045;
    const double attack = k == 0 ? 0.006 : 0.025;
    const double env = std::min(1.0, u / attack) * std::clamp((note.seconds - u) / gap, 0.0, 1.0);
    // The plunger: the tone opens and closes once a note, twice on the long last one.
    const double cycles = last ? 2.0 : 1.0;
    const double open = std::pow(std::sin(kPi * std::fmod(cycles * u / note.seconds, 1.0)), 1.5);
    double semis = note.midi;
    if (last) semis -= std::clamp((u - 0.25) / 0.3, 0.0, 1.0) * 1.0;
    double hz = MidiToHz(semis) * (1.0 - 0.02 * std::exp(-u / 0.03));
    if (last) hz *= 1.0 + 0.012 * std::clamp(u / 0.2, 0.0, 1.0) * Sine(vibrato.Step(5.0));
    if (i % 16 == 0) mute.Set(380.0 + 1300.0 * open, 2.5);
    const double a = hz * 1.003, c = hz / 1.003;
    const double raw = 0.4 * Saw(p1.Step(a), a / kSampleRate) + 0.4 * Saw(p2.Step(c), c / kSampleRate) +
                       0.3 * Pulse(p3.Step(hz), hz / kSampleRate, 0.5);
    b[i] = mute.Low(static_cast<float>(raw)) * static_cast<float>(env);
  }
  return Finish(WithRoom(b, 0.45, 0.15, 0.0), 1.5, 0.1, -3.5);
}

}  // namespace soundgen
