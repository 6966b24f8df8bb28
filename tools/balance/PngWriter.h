// Writes an RGB picture as a PNG file with no library: a small deflate encoder (fixed codes,
// matches found through a hash of three bytes), CRC-32 for the chunks, Adler-32 for the stream.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class PngWriter {
 public:
  // `rgb` holds width x height pixels, three bytes each, rows from the top. False (with a
  // message in `error`) if the file cannot be written.
  static bool Write(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgb,
                    std::string& error);
  // The whole file's bytes, as Write would write them.
  static std::vector<uint8_t> Encode(int width, int height, const std::vector<uint8_t>& rgb);

  static uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);
  static uint32_t Adler32(const uint8_t* data, size_t size);
  // A zlib stream of `data`.
  static std::vector<uint8_t> Deflate(const std::vector<uint8_t>& data);
};
