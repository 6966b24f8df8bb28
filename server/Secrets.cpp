// Secrets come from getrandom(2); hashing is OpenSSL's SHA-256.
#include "server/Secrets.h"

#include <openssl/sha.h>
#include <sys/random.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

namespace scoreboard {

namespace {

// Draws random bytes from the kernel and turns bytes into lower-case hex, for identifiers, seeds
// and hashes. FillRandom loops because getrandom may return fewer bytes than asked or be
// interrupted; another error throws, so no caller gets a partly filled buffer.
void FillRandom(unsigned char* into, size_t bytes) {
  size_t filled = 0;
  while (filled < bytes) {
    ssize_t got = getrandom(into + filled, bytes - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("no random bytes from the kernel");
    }
    filled += static_cast<size_t>(got);
  }
}

std::string Hex(const unsigned char* bytes, size_t count) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  text.reserve(count * 2);
  for (size_t i = 0; i < count; ++i) {
    // The high half goes first: the byte 0x3f becomes "3f".
    text.push_back(digits[bytes[i] >> 4]);
    text.push_back(digits[bytes[i] & 15]);
  }
  return text;
}

}  // namespace

// The text is twice as long as the count: 16 bytes give 32 characters.
std::string Secrets::RandomHex(size_t bytes) {
  std::vector<unsigned char> random(bytes);
  FillRandom(random.data(), bytes);
  return Hex(random.data(), bytes);
}

uint32_t Secrets::RandomSeed() {
  uint32_t seed = 0;
  FillRandom(reinterpret_cast<unsigned char*>(&seed), sizeof seed);
  return seed;
}

std::string Secrets::Sha256Hex(const std::string& text) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
  return Hex(digest, sizeof digest);
}

}  // namespace scoreboard
