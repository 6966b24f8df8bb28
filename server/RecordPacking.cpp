// zlib's one-call deflate and inflate; a record is bounded (256 KiB), so is its unpacking.
#include "server/RecordPacking.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>

namespace scoreboard {

namespace {
// Bounds the length a packed value claims before Unpack allocates for it: four damaged bytes could
// otherwise ask for nearly 4 GiB.
constexpr uint32_t kLargestRecord = 4u << 20;
}

std::string RecordPacking::Pack(const std::string& text) {
  // The worst case for this input, so compress2 has room even for text that does not shrink; it
  // then sets size to the bytes written, and the resize below trims to that.
  uLongf size = compressBound(static_cast<uLong>(text.size()));
  std::string packed(4 + size, '\0');
  auto length = static_cast<uint32_t>(text.size());
  std::memcpy(packed.data(), &length, 4);
  if (compress2(reinterpret_cast<Bytef*>(packed.data() + 4), &size, reinterpret_cast<const Bytef*>(text.data()),
                static_cast<uLong>(text.size()), 6) != Z_OK)
    return {};
  packed.resize(4 + size);
  return packed;
}

std::optional<std::string> RecordPacking::Unpack(const std::string& packed) {
  if (packed.size() < 4) return std::nullopt;
  uint32_t length = 0;
  std::memcpy(&length, packed.data(), 4);
  if (length > kLargestRecord) return std::nullopt;
  std::string text(length, '\0');
  uLongf size = length;
  // Text longer than the stated length fails inside uncompress; shorter text succeeds, so size is
  // compared too.
  if (uncompress(reinterpret_cast<Bytef*>(text.data()), &size, reinterpret_cast<const Bytef*>(packed.data() + 4),
                 static_cast<uLong>(packed.size() - 4)) != Z_OK ||
      size != length)
    return std::nullopt;
  return text;
}

}  // namespace scoreboard
