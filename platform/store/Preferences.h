// The game's preferences store: named 32-bit integers that survive restarts. A static face
// over the one store that start-up opens; until then the values live in memory only.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/store/PreferencesStore.h"

namespace platform {

class Preferences {
 public:
  static bool HasKey(std::string_view key) { return Store().HasKey(key); }
  // The value, or 0 if the key is absent.
  static int32_t GetInt(std::string_view key) { return Store().GetInt(key, 0); }
  // In memory; it reaches the disk with the next Save.
  static void SetInt(std::string_view key, int32_t value) { Store().SetInt(key, value); }
  // Writes what changed since the last save, in one transaction; no disk work if nothing did.
  // False when what was meant for the file did not reach it (PreferencesStore::Save).
  static bool Save() { return Store().Save(); }
  static PreferencesStore& Store();
  // Start-up and tests: a fresh store (opened on `file`, or in memory if `file` is empty);
  // `deferCreation` as in PreferencesStore::Open.
  static void Reopen(const std::filesystem::path& file, bool deferCreation = false);
};

}  // namespace platform
