// The clips soundgen writes into the build's assets: real WAV files the device can play, of the
// right kind and length, never clipping, effects that start at once and fade out, music that
// loops without a jump, and the same bytes on every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Tests finished sound files in the build directory, not generator code called directly, so the
// clips and the soundgen executable must be built first. Each parameterized case names one file
// and the length it may have; the fixture reads and decodes that file before a test body runs, and
// the bodies then work on plain samples per channel. Checks that hold for both music and effects
// sit on the base fixture, while its two subclasses carry those that fit only one list. The last
// test stands apart: it runs the executable into a temporary directory and compares the result
// with the build's files.
const fs::path kSounds = fs::path(CANDY_BUILD_DIR) / "assets" / "sounds";
const fs::path kSoundgen = fs::path(CANDY_BUILD_DIR) / "tools" / "soundgen" / "soundgen";

// A file that cannot be opened gives an empty vector rather than an error; Parse then rejects it
// as too short.
std::vector<uint8_t> ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads a little-endian number by starting at its highest byte: 44 AC 00 00 becomes 0x0000AC44,
// which is 44100. The caller must have checked that the bytes lie inside the vector, and the
// result holds at most four of them.
uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<size_t>(i)];
  return v;
}

// Just enough of a WAV reader to check the files: walks the chunks, whatever their order.
struct Wav {
  std::string error;  // empty when the file parsed
  int format = 0, channels = 0, rate = 0, bits = 0;
  std::vector<std::vector<int16_t>> channel;  // samples of each channel

  size_t Frames() const { return channel.empty() ? 0 : channel[0].size(); }
  double Seconds() const { return rate > 0 ? static_cast<double>(Frames()) / rate : 0.0; }
};

// A broken header or an overlong chunk ends the walk at once; other problems are noted and the
// walk goes on, so the error kept is the last one found. Samples may be present even when an error
// is set, so look at the error first.
Wav Parse(const std::vector<uint8_t>& b) {
  Wav wav;
  if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
      std::string(b.begin() + 8, b.begin() + 12) != "WAVE") {
    wav.error = "not a RIFF WAVE file";
    return wav;
  }
  // The RIFF size leaves out the first 8 bytes: a file of 1000 bytes stores 992.
  if (Le(b, 4, 4) + 8 != b.size()) wav.error = "RIFF size does not match the file";
  bool haveFormat = false, haveData = false;
  for (size_t at = 12; at + 8 <= b.size();) {
    const std::string id(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4);
    const size_t size = Le(b, at + 4, 4);
    const size_t body = at + 8;
    // Without this check the sample loop below could read past the end of the vector.
    if (body + size > b.size()) {
      wav.error = "chunk '" + id + "' runs past the end";
      return wav;
    }
    // The fields read here reach up to byte 16 of the chunk; a shorter one is skipped and ends as
    // a missing format.
    if (id == "fmt " && size >= 16) {
      haveFormat = true;
      wav.format = static_cast<int>(Le(b, body, 2));
      wav.channels = static_cast<int>(Le(b, body + 2, 2));
      wav.rate = static_cast<int>(Le(b, body + 4, 4));
      wav.bits = static_cast<int>(Le(b, body + 14, 2));
      // For 16-bit stereo at 44100 the block align must be 2 * 16 / 8 = 4 and the byte rate 44100
      // * 4 = 176400.
      if (Le(b, body + 12, 2) != static_cast<uint32_t>(wav.channels * wav.bits / 8) ||
          Le(b, body + 8, 4) != static_cast<uint32_t>(wav.rate * wav.channels * wav.bits / 8))
        wav.error = "block align or byte rate disagree with the format";
    } else if (id == "data" && haveFormat && wav.bits == 16 && wav.channels > 0) {
      // Decoding needs the channel count, so a data chunk counts only once the format chunk has
      // been read.
      haveData = true;
      const size_t frame = static_cast<size_t>(wav.channels) * 2;
      if (size % frame != 0) wav.error = "data is not whole frames";
      wav.channel.assign(static_cast<size_t>(wav.channels), {});
      // Samples are interleaved by channel. Stopping before a partial frame keeps all channels
      // equally long, which Frames() relies on when it asks only the first.
      for (size_t i = 0; i + frame <= size; i += frame)
        for (int c = 0; c < wav.channels; ++c)
          wav.channel[static_cast<size_t>(c)].push_back(
              static_cast<int16_t>(Le(b, body + i + static_cast<size_t>(c) * 2, 2)));
    }
    // Chunks start at even offsets, so an odd size is followed by one padding byte: a body of 5
    // bytes advances by 6.
    at = body + size + (size & 1);
  }
  if (!haveFormat || !haveData) wav.error = "missing fmt or data chunk";
  return wav;
}

// Decibels relative to full scale: 32768 gives 0 and 16384 about -6. The floor keeps log10 away
// from zero, so pure silence comes out as -180.
double Db(double sample) { return 20.0 * std::log10(std::max(1e-9, std::fabs(sample) / 32768.0)); }

struct ClipCase {
  const char* file;
  bool music;
  double minSeconds, maxSeconds;
};

// GoogleTest finds this overload by the argument's type and shows the file name in its output
// instead of the struct's raw bytes.
void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.file; }

const ClipCase kMusic[] = {
    {"menu_day.wav", true, 20.0, 40.0},
    {"menu_night.wav", true, 20.0, 40.0},
    {"round_day.wav", true, 20.0, 40.0},
    {"round_night.wav", true, 20.0, 40.0},
};
const ClipCase kEffects[] = {
    {"click.wav", false, 0.03, 0.1},  {"eat.wav", false, 0.15, 0.25},  {"combo.wav", false, 0.6, 0.9},
    {"clear.wav", false, 0.5, 0.7},   {"seven.wav", false, 0.4, 0.6},  {"win.wav", false, 1.5, 2.5},
    {"fail.wav", false, 1.3, 1.7},
};

class SoundClip : public testing::TestWithParam<ClipCase> {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so the tests may use the first
  // channel and divide by the sample count without checking again.
  void SetUp() override {
    const fs::path file = kSounds / GetParam().file;
    ASSERT_TRUE(fs::exists(file)) << file << " was not generated";
    wav_ = Parse(ReadBytes(file));
    ASSERT_EQ(wav_.error, "") << file;
    ASSERT_GT(wav_.Frames(), 0u) << file;
  }
  Wav wav_;
};

TEST_P(SoundClip, IsPcm16At44100) {
  EXPECT_EQ(wav_.format, 1);
  EXPECT_EQ(wav_.bits, 16);
  EXPECT_EQ(wav_.rate, 44100);
  if (GetParam().music) {
    EXPECT_TRUE(wav_.channels == 1 || wav_.channels == 2) << wav_.channels;
  } else {
    EXPECT_EQ(wav_.channels, 1);
  }
}

TEST_P(SoundClip, LastsAsLongAsItsUse) {
  EXPECT_GE(wav_.Seconds(), GetParam().minSeconds);
  EXPECT_LE(wav_.Seconds(), GetParam().maxSeconds);
}

TEST_P(SoundClip, IsAudibleWithHeadroomAndNoDcOffset) {
  for (const auto& samples : wav_.channel) {
    int peak = 0;
    double sum = 0.0, squares = 0.0;
    for (int16_t s : samples) {
      peak = std::max(peak, std::abs(static_cast<int>(s)));
      sum += s;
      squares += static_cast<double>(s) * s;
    }
    // Each channel is judged alone, so a quiet one cannot hide behind a loud one. As sample
    // values, the peak must lie between about 11,600 and 29,200, the RMS must reach about 1,036,
    // and the mean must stay within 164 of zero.
    const double n = static_cast<double>(samples.size());
    EXPECT_LE(Db(peak), -1.0) << "too close to full scale";
    EXPECT_GE(Db(peak), -9.0) << "far too quiet";
    EXPECT_GE(Db(std::sqrt(squares / n)), -30.0) << "mostly silence";
    EXPECT_LT(std::fabs(sum / n), 0.005 * 32768.0) << "DC offset";
  }
}

class SoundEffect : public SoundClip {};
class MusicLoop : public SoundClip {};

// Sound within 5 ms, and the last sample has faded to silence.
TEST_P(SoundEffect, StartsAtOnceAndFadesOut) {
  const auto& s = wav_.channel[0];
  // -40 dB is about 328, so fainter samples still count as silence.
  const auto loud = std::find_if(s.begin(), s.end(), [](int16_t v) { return Db(v) > -40.0; });
  ASSERT_NE(loud, s.end());
  // The integer division gives 220 samples as the latest start.
  EXPECT_LE(std::distance(s.begin(), loud), 44100 * 5 / 1000) << "leading silence";
  EXPECT_LT(Db(s.back()), -60.0) << "ends on a step";
}

// Going from the last sample back to the first is no bigger a step than the piece's own steps
// (the 99.9th percentile of its sample-to-sample changes).
TEST_P(MusicLoop, LoopsWithoutAJump) {
  for (const auto& s : wav_.channel) {
    std::vector<int> steps;
    steps.reserve(s.size());
    for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
    // With 1,000,000 steps this is index 999,000. nth_element puts there the value a full sort
    // would, and leaves the rest only partly ordered.
    const auto at = steps.begin() + static_cast<long>(steps.size() * 999 / 1000);
    std::nth_element(steps.begin(), at, steps.end());
    EXPECT_LE(std::abs(s.front() - s.back()), *at)
        << "seam " << s.back() << " -> " << s.front() << ", typical step " << *at;
  }
}

// GoogleTest does not allow a dot in a test name, so the extension goes: menu_day.wav becomes
// menu_day.
std::string CaseName(const testing::TestParamInfo<ClipCase>& info) {
  const std::string file = info.param.file;
  return file.substr(0, file.find('.'));
}

// Two instantiations of the same suite need different prefixes; the subclasses are suites of their
// own and can both use All.
INSTANTIATE_TEST_SUITE_P(Music, SoundClip, testing::ValuesIn(kMusic), CaseName);
INSTANTIATE_TEST_SUITE_P(Effect, SoundClip, testing::ValuesIn(kEffects), CaseName);
INSTANTIATE_TEST_SUITE_P(All, MusicLoop, testing::ValuesIn(kMusic), CaseName);
INSTANTIATE_TEST_SUITE_P(All, SoundEffect, testing::ValuesIn(kEffects), CaseName);

TEST(Soundgen, WritesTheSameBytesEveryRun) {
  ASSERT_TRUE(fs::exists(kSoundgen)) << kSoundgen;
  const fs::path dir = fs::temp_directory_path() / ("candy-soundgen-" + std::to_string(getpid()));
  // Process ids get reused, so a leftover directory could otherwise supply stale files to the
  // comparison.
  fs::remove_all(dir);
  const std::string command = kSoundgen.string() + " " + dir.string() + " > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::vector<const ClipCase*> all;
  for (const ClipCase& c : kMusic) all.push_back(&c);
  for (const ClipCase& c : kEffects) all.push_back(&c);
  for (const ClipCase* c : all) {
    // Comparing inside EXPECT_TRUE keeps the sample bytes out of the failure message.
    EXPECT_TRUE(ReadBytes(dir / c->file) == ReadBytes(kSounds / c->file)) << c->file << " differs between runs";
  }
  fs::remove_all(dir);
}

}  // namespace
