/*
 * Renders single notes and drum hits, each into a new mono buffer that the caller places in a
 * clip. A voice sizes its buffer, fills it sample by sample from oscillators, noise, filters and
 * envelopes, and scales it by velocity last. Struck sounds and drums take their length from their
 * own decay and ignore the event's seconds; held voices use seconds as the gate and ring on
 * through the release. Noise and random phases come from the event's seed, so equal events give
 * equal samples. No state outlives a call, so notes can be rendered in any order.
 */
#include "Instruments.h"

#include <algorithm>

namespace soundgen {

namespace {

// Filters follow their envelopes at this many samples a step: cheap and still smooth.
constexpr int kControlStep = 16;

// One decaying sine partial added into b from the start.
void AddMode(Buffer& b, double hz, double amp, double tau, double startPhase = 0.0) {
  // Partials from 19845 Hz up are dropped, since they would alias or come close to it. High notes
  // lose their top partials this way: 8.93 times 2637 Hz is about 23548 Hz, so that mode is
  // skipped.
  if (hz >= kSampleRate * 0.45 || amp == 0.0) return;
  Phase ph{startPhase};
  Decay d(tau, amp);
  // After 6.9 time constants the partial is down to about 0.001 of its start, so the rest is not
  // computed. The buffer is never grown; a longer partial is cut at its end.
  const size_t n = std::min(b.size(), static_cast<size_t>(ToSamples(tau * 6.9)));
  for (size_t i = 0; i < n; ++i) b[i] += Sine(ph.Step(hz)) * d.Next();
}

// A short, filtered noise burst: the strike of a mallet or a tine.
void AddStrike(Buffer& b, uint32_t seed, double amp, double tau, double highPassHz) {
  Rng rng(seed);
  Svf hp;
  hp.Set(highPassHz, 0.7);
  Decay d(tau, amp);
  const size_t n = std::min(b.size(), static_cast<size_t>(ToSamples(tau * 7.0)));
  for (size_t i = 0; i < n; ++i) b[i] += hp.High(static_cast<float>(rng.Bipolar())) * d.Next();
}

// A very short linear fade-in so that no onset clicks.
void SoftenOnset(Buffer& b, double seconds) {
  // At least one sample is covered, so the first sample always becomes exactly 0. For 0.0004 s the
  // ramp is 18 samples long.
  const size_t n = std::min(b.size(), static_cast<size_t>(std::max(1L, ToSamples(seconds))));
  for (size_t i = 0; i < n; ++i) b[i] *= static_cast<float>(i) / static_cast<float>(n);
}

void Scale(Buffer& b, double gain) {
  for (float& s : b) s *= static_cast<float>(gain);
}

}  // namespace

Buffer Marimba(const NoteEvent& e) {
  const double f = e.hz, v = e.velocity;
  // Higher notes ring for less time: 0.5 s at 261.63 Hz, 0.25 s two octaves up. The clamp keeps
  // the extremes usable, and the buffer below stops at 3 s even when 7 time constants would be
  // longer.
  const double tau = std::clamp(0.5 * std::sqrt(261.63 / f), 0.14, 0.9);
  Buffer b(static_cast<size_t>(ToSamples(std::min(tau * 7.0, 3.0))), 0.0f);
  AddMode(b, f, 1.0, tau);
  // Velocity raises the upper partials here and the whole note again in Scale, so a harder hit is
  // brighter as well as louder.
  AddMode(b, f * 3.984, 0.26 * (0.5 + 0.5 * v), tau * 0.2);
  AddMode(b, f * 9.86, 0.08 * v, tau * 0.07);
  AddStrike(b, e.seed, 0.18 * v, 0.0018, 1500.0);
  SoftenOnset(b, 0.0006);
  Scale(b, v);
  return b;
}

Buffer MusicBox(const NoteEvent& e) {
  const double f = e.hz, v = e.velocity;
  const double tau = std::clamp(0.9 * std::pow(523.25 / f, 0.4), 0.4, 1.6);
  Buffer b(static_cast<size_t>(ToSamples(std::min(tau * 6.0, 4.0))), 0.0f);
  AddMode(b, f, 1.0, tau);
  // At 523.25 Hz the offset is about 0.9 Hz, so the pair beats roughly once a second. This partial
  // starts a quarter cycle in, at its peak, and relies on SoftenOnset to hide the step.
  AddMode(b, f * 1.0017, 0.3, tau * 0.8, 0.25);  // the neighbouring tine beats gently against it
  AddMode(b, f * 2.0, 0.1, tau * 0.35);
  AddMode(b, f * 5.404, 0.1 * v, tau * 0.08);
  AddMode(b, f * 8.93, 0.035 * v, tau * 0.035);
  AddStrike(b, e.seed, 0.12 * v, 0.0007, 3000.0);
  SoftenOnset(b, 0.0004);
  Scale(b, v);
  return b;
}

Buffer Glockenspiel(const NoteEvent& e) {
  const double f = e.hz, v = e.velocity;
  // The pitch dependence is mild: at 1760 Hz the time constant is still about 0.74 s. Callers that
  // need a short sound must cut or fade the result, as e.seconds has no effect.
  const double tau = std::clamp(0.9 * std::pow(1000.0 / f, 0.35), 0.2, 1.6);
  Buffer b(static_cast<size_t>(ToSamples(std::min(tau * 6.0, 3.5))), 0.0f);
  AddMode(b, f, 1.0, tau);
  AddMode(b, f * 2.76, 0.32, tau * 0.3);
  AddMode(b, f * 5.40, 0.16 * v, tau * 0.12);
  AddMode(b, f * 8.93, 0.07 * v, tau * 0.05);
  AddStrike(b, e.seed, 0.1 * v, 0.0008, 4000.0);
  SoftenOnset(b, 0.0004);
  Scale(b, v);
  return b;
}

Buffer FmBell(const NoteEvent& e) {
  const double f = e.hz, v = e.velocity;
  const double tau = std::clamp(1.1 * std::pow(700.0 / f, 0.3), 0.4, 2.0);
  Buffer b(static_cast<size_t>(ToSamples(std::min(tau * 6.0, 4.0))), 0.0f);
  Phase carrier, mod;
  Decay amp(tau), index(0.45, 2.4 * v);
  for (float& s : b) {
    // Sine counts in cycles, so the modulation depth in radians is divided by 2 pi. At full
    // velocity it starts at 2.65 radians, or 0.42 cycle, and settles at 0.25. The 3.5 ratio puts
    // partials off the harmonic series, which makes the tone bell-like.
    const double m = (index.Next() + 0.25) * Sine(mod.Step(f * 3.5)) / (2.0 * kPi);
    s = Sine(carrier.Step(f) + m) * amp.Next();
  }
  SoftenOnset(b, 0.001);
  Scale(b, v);
  return b;
}

Buffer Pluck(const NoteEvent& e, double brightness) {
  const double f = e.hz, v = e.velocity;
  // With a sustain of 0 the note dies away even while held. By 1.5 s the decay has reached about
  // 0.001, so a longer gate would add only near silence.
  Adsr env(0.002, 0.22, 0.0, 0.05, std::min(e.seconds, 1.5));
  Buffer b(static_cast<size_t>(env.Length()), 0.0f);
  Phase p1{0.0}, p2{0.37};
  Svf lp;
  // Multiplying and dividing by the same factor puts the two saws about 6 cents either side of the
  // note, so its pitch stays centred.
  const double f1 = f * 1.0035, f2 = f / 1.0035;
  for (size_t i = 0; i < b.size(); ++i) {
    if (i % kControlStep == 0) {
      const double t = i / kSampleRate;
      // With brightness 0.8 and full velocity the cutoff starts at 12.5 times the note's frequency
      // and falls towards 1.3 times. The 12 kHz limit holds for high notes.
      lp.Set(std::min(12000.0, f * (1.3 + brightness * v * 14.0 * std::exp(-t / 0.07))), 0.9);
    }
    const double raw = 0.5 * (Saw(p1.Step(f1), f1 / kSampleRate) + Saw(p2.Step(f2), f2 / kSampleRate));
    b[i] = lp.Low(static_cast<float>(raw)) * env.Next();
    // The buffer was sized for a release from full level. A release that starts lower ends
    // earlier, and the unused tail is trimmed here; the other enveloped voices do the same.
    if (env.Done()) {
      b.resize(i + 1);
      break;
    }
  }
  Scale(b, v);
  return b;
}

Buffer Pad(const NoteEvent& e, const PadTone& tone) {
  const double f = e.hz, v = e.velocity;
  Adsr env(tone.attack, 1.2, 0.85, tone.release, e.seconds);
  Buffer b(static_cast<size_t>(env.Length()), 0.0f);
  Rng rng(e.seed);
  double hz[3];
  Phase ph[3];
  for (int k = 0; k < 3; ++k) {
    // The three saws sit below, on and above the note. With 12 cents, 100 Hz gives about 99.3, 100
    // and 100.7 Hz.
    hz[k] = f * std::pow(2.0, (k - 1) * tone.detuneCents / 1200.0);
    // Random start phases keep the saws from lining up at the onset. The draws come in a fixed
    // order, three phases and then the LFO, so adding or moving one changes how existing seeds
    // sound.
    ph[k].value = rng.Uniform();
  }
  const double lfoPhase = rng.Uniform();
  Svf lp;
  OnePoleLow soft(tone.cutoffHz * 1.6);
  for (size_t i = 0; i < b.size(); ++i) {
    if (i % kControlStep == 0) {
      const double t = i / kSampleRate;
      lp.Set(tone.cutoffHz * (1.0 + 0.18 * Sine(lfoPhase + 0.23 * t)), 0.6);
    }
    double raw = 0.0;
    for (int k = 0; k < 3; ++k) raw += Saw(ph[k].Step(hz[k]), hz[k] / kSampleRate);
    b[i] = soft.Process(lp.Low(static_cast<float>(raw / 3.0))) * env.Next();
    if (env.Done()) {
      b.resize(i + 1);
      break;
    }
  }
  Scale(b, v);
  return b;
}

Buffer SquareLead(const NoteEvent& e, double width) {
  const double f = e.hz, v = e.velocity;
  Adsr env(0.004, 0.15, 0.6, 0.06, e.seconds);
  Buffer b(static_cast<size_t>(env.Length()), 0.0f);
  Phase ph, vib;
  Svf lp;
  float level = 0.0f;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = i / kSampleRate;
    // The filter opens with the envelope, using the level of the previous sample because this
    // one's is computed further down. At 440 Hz the cutoff runs from 2035 Hz in silence to 3700 Hz
    // at full level.
    if (i % kControlStep == 0) lp.Set(std::min(9000.0, f * 5.0 + 1500.0) * (0.55 + 0.45 * level), 0.7);
    // Vibrato is absent for the first 0.15 s and reaches its full 0.7 percent at 0.35 s, so short
    // notes stay straight.
    const double depth = 0.007 * std::clamp((t - 0.15) / 0.2, 0.0, 1.0);
    const double hz = f * (1.0 - 0.015 * std::exp(-t / 0.015)) * (1.0 + depth * Sine(vib.Step(5.5)));
    const double dt = hz / kSampleRate;
    // Both waveforms share one phase, which must be stepped just once a sample; a second Step
    // would double the pitch.
    const double p = ph.Step(hz);
    const double raw = 0.75 * Pulse(p, dt, width) + 0.25 * Saw(p, dt);
    level = env.Next();
    b[i] = lp.Low(static_cast<float>(raw)) * level;
    if (env.Done()) {
      b.resize(i + 1);
      break;
    }
  }
  Scale(b, v * 0.8);
  return b;
}

Buffer EPiano(const NoteEvent& e) {
  const double f = e.hz, v = e.velocity;
  Adsr env(0.002, 0.9, 0.3, 0.18, e.seconds);
  Buffer b(static_cast<size_t>(env.Length()), 0.0f);
  Phase carrier, mod, tine;
  Decay index(0.2, 2.0 * v), tineAmp(0.025, 0.1 * v);
  for (size_t i = 0; i < b.size(); ++i) {
    // Modulating at the carrier's own frequency keeps the partials harmonic. The depth falls from
    // 2.35 to 0.35 radians at full velocity and is halved at velocity 0.5, so soft notes are also
    // duller.
    const double m = (0.35 * v + index.Next()) * Sine(mod.Step(f)) / (2.0 * kPi);
    const double s = Sine(carrier.Step(f) + m) + tineAmp.Next() * Sine(tine.Step(f * 7.0));
    b[i] = static_cast<float>(s) * env.Next();
    if (env.Done()) {
      b.resize(i + 1);
      break;
    }
  }
  SoftenOnset(b, 0.001);
  Scale(b, v);
  return b;
}

Buffer Brass(const NoteEvent& e) {
  const double f = e.hz, v = e.velocity;
  Adsr env(0.03, 0.25, 0.75, 0.09, e.seconds);
  Buffer b(static_cast<size_t>(env.Length()), 0.0f);
  Phase p1, p2{0.5}, p3{0.2}, vib;
  Svf lp;
  float level = 0.0f;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = i / kSampleRate;
    // Louder means brighter: at 440 Hz the cutoff is 640 Hz in silence, 2840 Hz at the attack's
    // peak and 2290 Hz at the 0.75 sustain.
    if (i % kControlStep == 0) lp.Set(f * (1.0 + 5.0 * level) + 200.0, 1.1);
    const double depth = 0.005 * std::clamp((t - 0.2) / 0.25, 0.0, 1.0);
    // The note starts 3 percent flat and slides up to pitch with a 0.03 s time constant, while the
    // vibrato waits until 0.2 s.
    const double hz = f * (1.0 - 0.03 * std::exp(-t / 0.03)) * (1.0 + depth * Sine(vib.Step(5.2)));
    const double a = hz * 1.003, c = hz / 1.003;
    const double raw = 0.4 * Saw(p1.Step(a), a / kSampleRate) + 0.4 * Saw(p2.Step(c), c / kSampleRate) +
                       0.3 * Pulse(p3.Step(hz), hz / kSampleRate, 0.4);
    level = env.Next();
    b[i] = lp.Low(static_cast<float>(raw)) * level;
    if (env.Done()) {
      b.resize(i + 1);
      break;
    }
  }
  Scale(b, v);
  return b;
}

Buffer Bass(const NoteEvent& e, BassKind kind) {
  const double f = e.hz, v = e.velocity;
  const bool round = kind == BassKind::Round;
  Adsr env = round ? Adsr(0.006, 0.4, 0.7, 0.09, e.seconds)
                   : kind == BassKind::Bouncy ? Adsr(0.003, 0.16, 0.4, 0.05, e.seconds)
                                              : Adsr(0.003, 0.22, 0.55, 0.05, e.seconds);
  Buffer b(static_cast<size_t>(env.Length()), 0.0f);
  Phase p1, p2{0.3}, sub;
  Svf lp;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = i / kSampleRate;
    double s = 0.0;
    // The sine runs unfiltered for every kind, so the low end stays steady while the filter sweeps
    // the other layers.
    const double fundamental = Sine(sub.Step(f));
    if (round) {
      // A soft, rounded tone: sine with a little second harmonic and warmth.
      s = std::tanh(1.4 * (fundamental + 0.22 * Sine(p1.Step(2.0 * f))));
    } else if (kind == BassKind::Bouncy) {
      // The cutoff drops quickly from 9 times the note's frequency to 2 times, which gives each
      // note its bounce.
      if (i % kControlStep == 0) lp.Set(f * (2.0 + 7.0 * std::exp(-t / 0.05)), 1.0);
      s = 0.8 * fundamental + 0.5 * lp.Low(static_cast<float>(Pulse(p1.Step(f), f / kSampleRate, 0.5)));
    } else {
      // This branch takes every remaining kind. The sweep is slower, from 7.5 to 1.5 times the
      // frequency, and the higher resonance makes it more audible.
      if (i % kControlStep == 0) lp.Set(f * (1.5 + 6.0 * std::exp(-t / 0.08)), 2.4);
      const double a = f * 1.004, c = f / 1.004;
      const double saw = 0.5 * (Saw(p1.Step(a), a / kSampleRate) + Saw(p2.Step(c), c / kSampleRate));
      s = 0.7 * fundamental + 0.55 * lp.Low(static_cast<float>(saw));
    }
    b[i] = static_cast<float>(s) * env.Next();
    if (env.Done()) {
      b.resize(i + 1);
      break;
    }
  }
  SoftenOnset(b, 0.002);
  Scale(b, v);
  return b;
}

Buffer Kick(const NoteEvent& e, double punch) {
  const double v = e.velocity;
  Buffer b(static_cast<size_t>(ToSamples(0.32 + 0.1 * punch)), 0.0f);
  Phase ph;
  Decay pitch(0.03 + 0.01 * punch), amp(0.14 + 0.12 * punch);
  for (float& s : b) {
    // The pitch ignores e.hz. With punch 0.4 it falls from 140 Hz to 48 Hz.
    const double hz = 48.0 + (60.0 + 80.0 * punch) * pitch.Next();
    // The decay is applied after tanh, so the saturation stays the same as the hit fades; applied
    // before, the tail would turn cleaner.
    s = static_cast<float>(std::tanh((1.0 + 0.6 * punch) * Sine(ph.Step(hz))) * amp.Next());
  }
  AddStrike(b, e.seed, 0.25 * punch, 0.002, 1200.0);
  SoftenOnset(b, 0.0008);
  Scale(b, v);
  return b;
}

Buffer Snare(const NoteEvent& e) {
  Buffer b(static_cast<size_t>(ToSamples(0.3)), 0.0f);
  Phase body, ring;
  Decay bodyAmp(0.05, 0.55), ringAmp(0.03, 0.25), noiseAmp(0.11, 0.8);
  Rng rng(e.seed);
  Svf hp, bp;
  hp.Set(1200.0, 0.7);
  bp.Set(5000.0, 0.8);
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = i / kSampleRate;
    const double tone = bodyAmp.Next() * Sine(body.Step(180.0 + 40.0 * std::exp(-t / 0.01))) +
                        ringAmp.Next() * Sine(ring.Step(330.0));
    // One noise draw feeds both filters, so their outputs are two bands of the same noise.
    const float n = static_cast<float>(rng.Bipolar());
    const float noise = hp.High(n) * 0.7f + bp.Band(n) * 0.5f;
    b[i] = static_cast<float>(tone + noise * noiseAmp.Next());
  }
  SoftenOnset(b, 0.0005);
  Scale(b, e.velocity);
  return b;
}

Buffer Clap(const NoteEvent& e) {
  Buffer b(static_cast<size_t>(ToSamples(0.3)), 0.0f);
  Rng rng(e.seed);
  Svf bp;
  bp.Set(1150.0, 1.3);
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = i / kSampleRate;
    double env = 0.0;
    // Three bursts 11 ms apart imitate several hands. Each has faded to about 0.09 when the next
    // begins, so they stay distinct; the longer tail joins at 30 ms.
    for (double at : {0.0, 0.011, 0.022}) {
      if (t >= at) env += std::exp(-(t - at) / 0.0045);
    }
    if (t >= 0.03) env += 0.7 * std::exp(-(t - 0.03) / 0.09);
    b[i] = bp.Band(static_cast<float>(rng.Bipolar())) * static_cast<float>(env) * 1.6f;
  }
  SoftenOnset(b, 0.0005);
  Scale(b, e.velocity);
  return b;
}

Buffer HiHat(const NoteEvent& e, bool open) {
  const double tau = open ? 0.2 : 0.03;
  Buffer b(static_cast<size_t>(ToSamples(tau * 7.0)), 0.0f);
  static constexpr double kMetal[] = {263.0, 400.0, 421.0, 531.0, 588.0, 809.0};
  Phase ph[6];
  Rng rng(e.seed);
  for (Phase& p : ph) p.value = rng.Uniform();
  Svf hp, hp2;
  hp.Set(7000.0, 0.8);
  hp2.Set(6000.0, 0.7);
  Decay amp(tau);
  for (float& s : b) {
    double metal = 0.0;
    // Raw two-level squares at unrelated frequencies make the metallic part. Each phase is
    // compared before it advances, as Step returns the old value.
    for (int k = 0; k < 6; ++k) metal += ph[k].Step(kMetal[k] * 1.6) < 0.5 ? 1.0 : -1.0;
    const float x = static_cast<float>(metal / 6.0 * 0.6 + rng.Bipolar() * 0.5);
    // The two high-passes run in series, which cuts the lows more steeply than one would.
    s = hp2.High(hp.High(x)) * amp.Next();
  }
  SoftenOnset(b, 0.0004);
  Scale(b, e.velocity * 0.9);
  return b;
}

Buffer Shaker(const NoteEvent& e) {
  Buffer b(static_cast<size_t>(ToSamples(0.1)), 0.0f);
  Rng rng(e.seed);
  Svf bp;
  bp.Set(5500.0, 1.4);
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = i / kSampleRate;
    // The inner max holds the decay at 1 until the 8 ms rise is over. The envelope starts at 0, so
    // no SoftenOnset is needed.
    const double env = std::min(1.0, t / 0.008) * std::exp(-std::max(0.0, t - 0.008) / 0.028);
    b[i] = bp.Band(static_cast<float>(rng.Bipolar())) * static_cast<float>(env);
  }
  Scale(b, e.velocity);
  return b;
}

Buffer Woodblock(const NoteEvent& e) {
  Buffer b(static_cast<size_t>(ToSamples(0.12)), 0.0f);
  // This mode would run for 0.152 s, but the 0.12 s buffer ends it at about 0.004 of its start.
  AddMode(b, 980.0, 0.8, 0.022);
  AddMode(b, 2450.0, 0.3, 0.01);
  AddStrike(b, e.seed, 0.15, 0.001, 2000.0);
  SoftenOnset(b, 0.0004);
  Scale(b, e.velocity);
  return b;
}

Buffer Crash(const NoteEvent& e) {
  Buffer b(static_cast<size_t>(ToSamples(2.6)), 0.0f);
  static constexpr double kMetal[] = {283.0, 377.0, 452.0, 591.0, 697.0, 843.0};
  Phase ph[6];
  Rng rng(e.seed);
  for (Phase& p : ph) p.value = rng.Uniform();
  Svf hp, bp;
  hp.Set(4000.0, 0.7);
  bp.Set(8000.0, 0.5);
  Decay amp(0.8);
  for (float& s : b) {
    double metal = 0.0;
    for (int k = 0; k < 6; ++k) metal += ph[k].Step(kMetal[k] * 2.3) < 0.5 ? 1.0 : -1.0;
    const float x = static_cast<float>(metal / 6.0 * 0.4 + rng.Bipolar() * 0.6);
    // Unlike in HiHat, the filters run side by side, so the band around 8 kHz is added to the
    // highs.
    s = (hp.High(x) * 0.6f + bp.Band(x) * 0.4f) * amp.Next();
  }
  SoftenOnset(b, 0.001);
  Scale(b, e.velocity);
  return b;
}

}  // namespace soundgen
