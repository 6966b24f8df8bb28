/*
 * Turns seconds and hertz into per-sample coefficients, and runs the envelopes, filters and
 * effects that use them. Each processor keeps its own delay lines and levels, so one object serves
 * one signal, fed in order, one sample a call. The sine table is shared but constant. Mixing and
 * peak scaling then work on whole buffers.
 */
#include "Dsp.h"

#include <algorithm>

namespace soundgen {

double MidiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// Xorshift can never leave a zero state, so zero is replaced by 1.
Rng::Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {
  if (state_ == 0) state_ = 1;
  for (int i = 0; i < 4; ++i) Next();
}

// The extra last entry lets Sine read i + 1 when i is 4095.
const std::array<float, kSineTableSize + 1> kSineTable = [] {
  std::array<float, kSineTableSize + 1> t{};
  for (int i = 0; i <= kSineTableSize; ++i) t[i] = static_cast<float>(std::sin(2.0 * kPi * i / kSineTableSize));
  return t;
}();

// One correction smooths the rise at phase 0, the other the fall at width. At width 0.25 the raw
// mean is -0.5; subtracting it gives levels 1.5 and -0.5, which average to zero.
double Pulse(double p, double dt, double width) {
  double v = p < width ? 1.0 : -1.0;
  v += PolyBlep(p, dt);
  double q = p + 1.0 - width;
  q -= std::floor(q);
  v -= PolyBlep(q, dt);
  // Remove the offset of an uneven pulse so it stays centred.
  return v - (2.0 * width - 1.0);
}

Adsr::Adsr(double attack, double decay, double sustain, double release, double gateSeconds)
    : attackStep_(1.0 / std::max(1.0, attack * kSampleRate)),
      decayCoef_(std::exp(-1.0 / std::max(1.0, decay * kSampleRate))),
      sustain_(sustain),
      releaseCoef_(std::exp(-1.0 / std::max(1.0, release * kSampleRate))),
      gate_(std::max(1L, ToSamples(gateSeconds))),
      length_(gate_ + ToSamples(release * 6.9) + 1) {}

float Adsr::Next() {
  if (n_ < gate_) {
    if (attacking_) {
      level_ += attackStep_;
      if (level_ >= 1.0) {
        level_ = 1.0;
        attacking_ = false;
      }
    } else {
      level_ = sustain_ + (level_ - sustain_) * decayCoef_;
    }
  } else {
    // The release falls from whatever level the gate left, so a quiet note is done sooner than
    // Length() says.
    level_ *= releaseCoef_;
    if (level_ < 1e-3) done_ = true;
  }
  ++n_;
  return static_cast<float>(level_);
}

Decay::Decay(double tau, double start)
    : value_(start), coef_(std::exp(-1.0 / std::max(1e-6, tau * kSampleRate))) {}

void Svf::Set(double cutoffHz, double q) {
  // The upper limit, 19845 Hz, keeps tan away from its pole at half the sample rate. The filter
  // memory is untouched, so the cutoff may move mid-sound.
  cutoffHz = std::clamp(cutoffHz, 10.0, kSampleRate * 0.45);
  const double g = std::tan(kPi * cutoffHz / kSampleRate);
  k_ = 1.0 / std::max(0.05, q);
  a1_ = 1.0 / (1.0 + g * (g + k_));
  a2_ = g * a1_;
  a3_ = g * a2_;
}

OnePoleLow::OnePoleLow(double cutoffHz) : a_(1.0 - std::exp(-2.0 * kPi * cutoffHz / kSampleRate)) {}

Reverb::Reverb(double roomSize, double damping, double preDelaySeconds)
    : pre_(static_cast<size_t>(std::max(1L, ToSamples(preDelaySeconds)))),
      feedback_(static_cast<float>(roomSize * 0.28 + 0.7)),
      damp_(static_cast<float>(damping * 0.4)) {
  for (int length : {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617}) {
    Comb c;
    c.buf.assign(static_cast<size_t>(length), 0.0f);
    combs_.push_back(std::move(c));
  }
  for (int length : {556, 441, 341, 225}) {
    AllPass a;
    a.buf.assign(static_cast<size_t>(length), 0.0f);
    allPasses_.push_back(std::move(a));
  }
}

float Reverb::Process(float x) {
  // Reading before writing makes the ring's size the delay. The tiny offset keeps fading tails out
  // of slow denormal numbers.
  const float in = pre_[preAt_] * 0.015f + 1e-20f;
  pre_[preAt_] = x;
  preAt_ = (preAt_ + 1) % pre_.size();

  float out = 0.0f;
  for (Comb& c : combs_) {
    const float y = c.buf[c.at];
    // This low-pass sits inside the feedback loop, so highs die away faster than lows.
    c.store = y * (1.0f - damp_) + c.store * damp_;
    c.buf[c.at] = in + c.store * feedback_;
    if (++c.at == c.buf.size()) c.at = 0;
    out += y;
  }
  for (AllPass& a : allPasses_) {
    const float b = a.buf[a.at];
    a.buf[a.at] = out + b * 0.5f;
    if (++a.at == a.buf.size()) a.at = 0;
    out = b - out;
  }
  return out * 3.0f;
}

Echo::Echo(double seconds, double feedback, double toneHz)
    : buf_(static_cast<size_t>(std::max(1L, ToSamples(seconds)))), feedback_(feedback), tone_(toneHz) {}

float Echo::Process(float x) {
  const float y = buf_[at_];
  buf_[at_] = x + static_cast<float>(feedback_) * tone_.Process(y) + 1e-20f;
  at_ = (at_ + 1) % buf_.size();
  return y;
}

Glue::Glue(double threshold, double ratio, double attackSeconds, double releaseSeconds)
    : threshold_(threshold),
      exponent_(1.0 / ratio - 1.0),
      attack_(std::exp(-1.0 / (attackSeconds * kSampleRate))),
      release_(std::exp(-1.0 / (releaseSeconds * kSampleRate))) {}

float Glue::Process(float x) {
  const double level = std::fabs(x);
  const double coef = level > env_ ? attack_ : release_;
  env_ = level + coef * (env_ - level);
  // With threshold 0.5 and ratio 2 the exponent is -0.5, so a level of 1.0 is scaled by 0.707: 6
  // dB over becomes 3 dB over.
  if (env_ <= threshold_) return x;
  return static_cast<float>(x * std::pow(env_ / threshold_, exponent_));
}

void MixInto(Buffer& dst, const Buffer& src, long at, float gain, bool wrap) {
  if (src.empty()) return;
  if (!wrap) {
    const size_t need = static_cast<size_t>(at) + src.size();
    if (dst.size() < need) dst.resize(need, 0.0f);
    for (size_t i = 0; i < src.size(); ++i) dst[static_cast<size_t>(at) + i] += src[i] * gain;
    return;
  }
  const size_t n = dst.size();
  // The second modulo handles negative offsets: -30 in a loop of 100 lands on 70. The loop must
  // already have its length here.
  size_t j = static_cast<size_t>(((at % static_cast<long>(n)) + static_cast<long>(n)) % static_cast<long>(n));
  size_t i = 0;
  while (i < src.size()) {
    const size_t run = std::min(src.size() - i, n - j);
    float* d = dst.data() + j;
    const float* s = src.data() + i;
    for (size_t k = 0; k < run; ++k) d[k] += s[k] * gain;
    i += run;
    j = 0;
  }
}

float Peak(const Buffer& b) {
  float peak = 0.0f;
  for (float s : b) peak = std::max(peak, std::fabs(s));
  return peak;
}

void Normalize(Buffer& b, double peakDb) {
  const float peak = Peak(b);
  if (peak <= 0.0f) return;
  const float gain = static_cast<float>(DbToGain(peakDb) / peak);
  for (float& s : b) s *= gain;
}

}  // namespace soundgen
