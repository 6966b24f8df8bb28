// Random identifiers and player secrets, and the hash under which a secret is kept.
#pragma once

#include <cstdint>
#include <string>

namespace scoreboard {

class Secrets {
 public:
  // `bytes` random bytes from the kernel's generator, as lower-case hex.
  static std::string RandomHex(size_t bytes);
  static uint32_t RandomSeed();
  // Hex SHA-256: what the store keeps of a secret.
  static std::string Sha256Hex(const std::string& text);
};

}  // namespace scoreboard
