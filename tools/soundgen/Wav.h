// Writing clips as RIFF WAV files, 16-bit PCM.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "Dsp.h"

namespace soundgen {

// The whole file: header and samples (interleaved when channels > 1), little-endian. Samples
// are clamped to [-1, 1] and rounded to the nearest step.
std::vector<uint8_t> EncodeWav(const Buffer& samples, int channels, int sampleRate);

// Throws std::runtime_error naming the file if it cannot be written.
void WriteWav(const std::filesystem::path& file, const Buffer& samples, int channels, int sampleRate);

}  // namespace soundgen
