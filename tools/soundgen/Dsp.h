// Building blocks of the sound generator: oscillators, envelopes, filters and effects.
// Everything is plain arithmetic on floats with our own noise source, so a build always makes
// the same bytes.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace soundgen {

inline constexpr double kSampleRate = 44100.0;
inline constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<float>;

inline long ToSamples(double seconds) { return std::lround(seconds * kSampleRate); }
double MidiToHz(double midi);
inline double DbToGain(double db) { return std::pow(10.0, db / 20.0); }

// Deterministic noise (xorshift64*): the same seed gives the same sequence on every machine.
class Rng {
 public:
  explicit Rng(uint64_t seed);
  uint32_t Next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return static_cast<uint32_t>((state_ * 0x2545F4914F6CDD1Dull) >> 32);
  }
  double Uniform() { return Next() * (1.0 / 4294967296.0); }  // [0, 1)
  double Bipolar() { return Uniform() * 2.0 - 1.0; }          // [-1, 1)

 private:
  uint64_t state_;
};

inline constexpr int kSineTableSize = 4096;
extern const std::array<float, kSineTableSize + 1> kSineTable;

// Table sine of a phase given in cycles (any real value).
inline float Sine(double cycles) {
  double p = (cycles - std::floor(cycles)) * kSineTableSize;
  int i = static_cast<int>(p);
  if (i >= kSineTableSize) i = kSineTableSize - 1;
  const float f = static_cast<float>(p - i);
  return kSineTable[i] + f * (kSineTable[i + 1] - kSineTable[i]);
}

// A phase accumulator in cycles, [0, 1).
struct Phase {
  double value = 0.0;
  // Returns the current phase, then advances by hz.
  double Step(double hz) {
    const double p = value;
    value += hz / kSampleRate;
    if (value >= 1.0) value -= std::floor(value);
    return p;
  }
};

// Band-limited waveforms (polyBLEP). p: phase in cycles [0, 1); dt: hz / sample rate.
inline double PolyBlep(double p, double dt) {
  if (p < dt) {
    const double t = p / dt;
    return t + t - t * t - 1.0;
  }
  if (p > 1.0 - dt) {
    const double t = (p - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}
inline double Saw(double p, double dt) { return 2.0 * p - 1.0 - PolyBlep(p, dt); }
double Pulse(double p, double dt, double width);

// Linear attack, exponential decay to the sustain level, exponential release after the gate.
class Adsr {
 public:
  Adsr(double attack, double decay, double sustain, double release, double gateSeconds);
  float Next();
  bool Done() const { return done_; }
  // Samples until the release has faded to -60 dB.
  long Length() const { return length_; }

 private:
  double level_ = 0.0;
  double attackStep_, decayCoef_, sustain_, releaseCoef_;
  long gate_, n_ = 0, length_;
  bool attacking_ = true, done_ = false;
};

// Exponential decay exp(-t / tau) computed by one multiply a sample.
class Decay {
 public:
  explicit Decay(double tau, double start = 1.0);
  float Next() {
    const double v = value_;
    value_ *= coef_;
    return static_cast<float>(v);
  }

 private:
  double value_, coef_;
};

// Topology-preserving state-variable filter: low, band and high outputs at once.
class Svf {
 public:
  struct Out {
    float low, band, high;
  };
  Svf() { Set(1000.0, 0.707); }
  void Set(double cutoffHz, double q);
  Out Process(float x) {
    const double v3 = x - ic2_;
    const double v1 = a1_ * ic1_ + a2_ * v3;
    const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    return {static_cast<float>(v2), static_cast<float>(v1), static_cast<float>(x - k_ * v1 - v2)};
  }
  float Low(float x) { return Process(x).low; }
  float Band(float x) { return Process(x).band; }
  float High(float x) { return Process(x).high; }

 private:
  double a1_ = 0, a2_ = 0, a3_ = 0, k_ = 1, ic1_ = 0, ic2_ = 0;
};

class OnePoleLow {
 public:
  explicit OnePoleLow(double cutoffHz);
  float Process(float x) {
    y_ += a_ * (x - y_);
    return static_cast<float>(y_);
  }

 private:
  double a_, y_ = 0.0;
};

class DcBlocker {
 public:
  float Process(float x) {
    const double y = x - x1_ + 0.9995 * y1_;
    x1_ = x;
    y1_ = y;
    return static_cast<float>(y);
  }

 private:
  double x1_ = 0.0, y1_ = 0.0;
};

// A mono plate-like reverb: parallel damped combs into series all-passes, with pre-delay.
class Reverb {
 public:
  Reverb(double roomSize, double damping, double preDelaySeconds);
  float Process(float x);

 private:
  struct Comb {
    std::vector<float> buf;
    size_t at = 0;
    float store = 0.0f;
  };
  struct AllPass {
    std::vector<float> buf;
    size_t at = 0;
  };
  std::vector<Comb> combs_;
  std::vector<AllPass> allPasses_;
  std::vector<float> pre_;
  size_t preAt_ = 0;
  float feedback_, damp_;
};

// An echo whose repeats get darker and quieter.
class Echo {
 public:
  Echo(double seconds, double feedback, double toneHz);
  float Process(float x);

 private:
  std::vector<float> buf_;
  size_t at_ = 0;
  double feedback_;
  OnePoleLow tone_;
};

// A gentle bus compressor: above the threshold, levels rise `ratio` times more slowly.
class Glue {
 public:
  Glue(double threshold, double ratio, double attackSeconds, double releaseSeconds);
  float Process(float x);

 private:
  double threshold_, exponent_, attack_, release_, env_ = 0.0;
};

// Runs an effect over a loop so that its tail wraps around into the start: the effect is first
// warmed up on the last `warmSeconds` of the loop (longer than any tail it makes), then the
// whole loop is processed and kept.
template <class Effect>
Buffer ProcessLooped(const Buffer& in, Effect& effect, double warmSeconds = 12.0) {
  const size_t warm = std::min(in.size(), static_cast<size_t>(ToSamples(warmSeconds)));
  for (size_t i = in.size() - warm; i < in.size(); ++i) effect.Process(in[i]);
  Buffer out(in.size());
  for (size_t i = 0; i < in.size(); ++i) out[i] = effect.Process(in[i]);
  return out;
}

// Adds src into dst at sample offset `at`; when `wrap` is set, what runs past the end wraps
// around to the start, otherwise dst grows.
void MixInto(Buffer& dst, const Buffer& src, long at, float gain, bool wrap);

float Peak(const Buffer& b);
// Scales so that the peak sits at peakDb (dBFS).
void Normalize(Buffer& b, double peakDb);

}  // namespace soundgen
