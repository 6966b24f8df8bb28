// The PNG container and the deflate encoder.
#include "tools/balance/PngWriter.h"

#include <array>
#include <fstream>

namespace {

// Bits go out least significant first, as deflate packs them.
class BitWriter {
 public:
  std::vector<uint8_t> bytes;
  void Bits(uint32_t value, int count) {
    for (int i = 0; i < count; ++i) {
      // A count of 0 means that the last byte is full or that none exists yet, so the next bit
      // opens a new one.
      if (used_ == 0) bytes.push_back(0);
      if ((value >> i) & 1u) bytes.back() |= static_cast<uint8_t>(1u << used_);
      used_ = (used_ + 1) & 7;
    }
  }
  // Huffman codes are sent most significant bit first.
  void Code(uint32_t code, int length) {
    // Feeds the bits singly from the top, because Bits on its own would send the lowest first.
    // Extra bits and header fields go through Bits directly.
    for (int i = length - 1; i >= 0; --i) Bits((code >> i) & 1u, 1);
  }

 private:
  // Bits already filled in the last byte, 0 to 7.
  int used_ = 0;
};

// The smallest match length of each length symbol, counted from symbol 257; the table after it
// says how many extra bits select a length within the range. 258 has an entry of its own with no
// extra bits.
constexpr std::array<int, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                             31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                              2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<int, 30> kDistanceBase = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                               33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                               1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> kDistanceExtra = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                                6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr int kWindow = 32768;
constexpr int kMaxMatch = 258;

// The fixed literal/length code of deflate.
void Symbol(BitWriter& out, int symbol) {
  // The four ranges have code lengths of 8, 9, 7 and 8 bits. The byte 65 goes out as 0x30 + 65 =
  // 0x71 in 8 bits.
  if (symbol < 144) out.Code(static_cast<uint32_t>(0x30 + symbol), 8);
  else if (symbol < 256) out.Code(static_cast<uint32_t>(0x190 + symbol - 144), 9);
  else if (symbol < 280) out.Code(static_cast<uint32_t>(symbol - 256), 7);
  else out.Code(static_cast<uint32_t>(0xC0 + symbol - 280), 8);
}

// Needs a length of 3 to 258 and a distance of 1 to 32768; below the smallest base the searches
// would run off the tables. Length 20 finds base 19, so it sends symbol 269 and the value 1 in 2
// extra bits. Distance 100 finds base 97, so it sends code 13 and the value 3 in 5 extra bits.
void Match(BitWriter& out, int length, int distance) {
  int l = 28;
  while (kLengthBase[static_cast<size_t>(l)] > length) --l;
  Symbol(out, 257 + l);
  out.Bits(static_cast<uint32_t>(length - kLengthBase[static_cast<size_t>(l)]), kLengthExtra[static_cast<size_t>(l)]);
  int d = 29;
  while (kDistanceBase[static_cast<size_t>(d)] > distance) --d;
  out.Code(static_cast<uint32_t>(d), 5);
  out.Bits(static_cast<uint32_t>(distance - kDistanceBase[static_cast<size_t>(d)]), kDistanceExtra[static_cast<size_t>(d)]);
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
  // Highest byte first, the order that PNG fields and the zlib checksum use.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void Chunk(std::vector<uint8_t>& file, const char* type, const std::vector<uint8_t>& data) {
  Put32(file, static_cast<uint32_t>(data.size()));
  // Taken after the length field, because a chunk's CRC covers its type and data but not its
  // length.
  size_t start = file.size();
  file.insert(file.end(), type, type + 4);
  file.insert(file.end(), data.begin(), data.end());
  Put32(file, PngWriter::Crc32(file.data() + start, file.size() - start));
}

}  // namespace

uint32_t PngWriter::Crc32(const uint8_t* data, size_t size, uint32_t crc) {
  // Built once, on the first call; the language makes that initialisation thread-safe.
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  // The inversion here undoes the one on return, so passing an earlier result as the start value
  // continues the checksum over the next stretch of data.
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
  return ~crc;
}

uint32_t PngWriter::Adler32(const uint8_t* data, size_t size) {
  uint32_t a = 1, b = 0;
  for (size_t i = 0; i < size; ++i) {
    // Reducing at each step keeps both sums below 65521, so they cannot overflow and each fits in
    // its 16-bit half of the result.
    a = (a + data[i]) % 65521u;
    b = (b + a) % 65521u;
  }
  return (b << 16) | a;
}

// Walks the data once and greedily takes the longer of two candidate matches, or sends a literal
// when neither reaches three bytes. There is no search for a better match one byte later, which
// trades some size for simplicity.
std::vector<uint8_t> PngWriter::Deflate(const std::vector<uint8_t>& data) {
  BitWriter out;
  out.bytes = {0x78, 0x01};  // deflate, 32 KiB window, no preset dictionary
  out.Bits(1, 1);            // the last block
  out.Bits(1, 2);            // with the fixed codes
  // Each hash bucket remembers the last position where its three bytes began.
  constexpr int kHashBits = 15;
  // -1 marks a bucket that has seen no position yet.
  std::vector<int> last(1u << kHashBits, -1);
  auto hashAt = [&data](size_t i) {
    uint32_t v = data[i] | (data[i + 1] << 8) | (data[i + 2] << 16);
    return (v * 2654435761u) >> (32 - kHashBits);
  };
  const size_t n = data.size();
  size_t i = 0;
  while (i < n) {
    int bestLength = 0, bestDistance = 0;
    if (i + 3 <= n) {
      uint32_t h = hashAt(i);
      int candidate = last[h];
      // The old entry has to be read before this, or the position would find itself as its own
      // match.
      last[h] = static_cast<int>(i);
      // The bucket's last position, and the byte just before: runs of one colour are the
      // commonest thing in a chart.
      for (int from : {candidate, static_cast<int>(i) - 1}) {
        if (from < 0 || static_cast<int>(i) - from > kWindow || from >= static_cast<int>(i)) continue;
        // Bytes are compared one by one, so two triples sharing a bucket cost only a missed match.
        // The source may run into the bytes being matched: in seven equal bytes, the second
        // position matches six at distance 1, which a decoder rebuilds by copying byte after byte.
        int length = 0;
        while (i + length < n && length < kMaxMatch && data[static_cast<size_t>(from) + length] == data[i + length]) ++length;
        if (length > bestLength) bestLength = length, bestDistance = static_cast<int>(i) - from;
      }
    }
    if (bestLength >= 3) {
      Match(out, bestLength, bestDistance);
      // Positions inside the match are recorded too, so later data can refer to them; the bound
      // keeps three bytes readable for the hash.
      for (size_t k = 1; k < static_cast<size_t>(bestLength) && i + k + 3 <= n; ++k) last[hashAt(i + k)] = static_cast<int>(i + k);
      i += static_cast<size_t>(bestLength);
    } else {
      Symbol(out, data[i]);
      ++i;
    }
  }
  Symbol(out, 256);  // end of block
  std::vector<uint8_t> stream = std::move(out.bytes);
  // The checksum is taken over the uncompressed data and starts on a byte boundary, since the
  // unused bits of the last byte are already zero.
  Put32(stream, Adler32(data.data(), data.size()));
  return stream;
}

std::vector<uint8_t> PngWriter::Encode(int width, int height, const std::vector<uint8_t>& rgb) {
  std::vector<uint8_t> raw;
  // Each row takes one filter byte plus three bytes a pixel: a 2 x 2 picture needs 2 x 7 = 14
  // bytes.
  raw.reserve(static_cast<size_t>(height) * (static_cast<size_t>(width) * 3 + 1));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // no filter
    // The pixel buffer must hold at least width x height x 3 bytes, as nothing here checks its
    // size.
    auto row = rgb.begin() + static_cast<std::ptrdiff_t>(y) * width * 3;
    raw.insert(raw.end(), row, row + width * 3);
  }
  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  Put32(header, static_cast<uint32_t>(width));
  Put32(header, static_cast<uint32_t>(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, adaptive filters, no interlace
  Chunk(file, "IHDR", header);
  Chunk(file, "IDAT", Deflate(raw));
  Chunk(file, "IEND", {});
  return file;
}

bool PngWriter::Write(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgb,
                      std::string& error) {
  std::vector<uint8_t> bytes = Encode(width, height, rgb);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (out) out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    error = "cannot write " + file.string();
    return false;
  }
  return true;
}
