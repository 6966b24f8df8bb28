/*
 * Builds the complete file image in memory, then writes it to disk in one call. Bytes are only
 * ever appended, so the order of the Put calls is the file layout, and the sizes are worked out
 * first because they precede the samples.
 */
#include "Wav.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace soundgen {

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

// Low half first: 0x00010002 comes out as 02 00 01 00.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// The array size of 5 admits four-character literals only; their terminating zero is not written.
void PutTag(std::vector<uint8_t>& out, const char (&tag)[5]) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

std::vector<uint8_t> EncodeWav(const Buffer& samples, int channels, int sampleRate) {
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  const uint32_t blockAlign = static_cast<uint32_t>(channels * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  // The RIFF size leaves out its own tag and size field: 44 + dataBytes - 8.
  Put32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, static_cast<uint32_t>(channels));
  Put32(out, static_cast<uint32_t>(sampleRate));
  Put32(out, static_cast<uint32_t>(sampleRate) * blockAlign);
  Put16(out, blockAlign);
  Put16(out, 16);
  PutTag(out, "data");
  Put32(out, dataBytes);
  for (float s : samples) {
    // Scaling by 32767 keeps +1.0 inside int16_t; -1.0 becomes -32767, so -32768 is never
    // produced.
    const long q = std::lround(std::clamp(static_cast<double>(s), -1.0, 1.0) * 32767.0);
    Put16(out, static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(q))));
  }
  return out;
}

void WriteWav(const std::filesystem::path& file, const Buffer& samples, int channels, int sampleRate) {
  const std::vector<uint8_t> bytes = EncodeWav(samples, channels, sampleRate);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes buffered bytes, so a late write error, like a failed open, shows in the check
  // below.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace soundgen
