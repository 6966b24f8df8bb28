// The game's preferences store: named 32-bit integers that survive restarts. A static face
// over the one store that start-up opens; until then the values live in memory only.
#pragma once

#include <cstdint>
#include <string>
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
  // False when what was meant for the file did not reach it (PreferencesStore::Save). While a
  // OneSave lives, only notes that a save is wanted (true unless the store cannot save).
  static bool Save();
  // Any time: why saves do not reach the disk (PreferencesStore::WhyNotSaving).
  static PreferencesStore::SavingTrouble WhyNotSaving() { return Store().WhyNotSaving(); }
  static PreferencesStore& Store();
  // Start-up and tests: a fresh store (opened on `file`, or in memory if `file` is empty);
  // `deferCreation` as in PreferencesStore::Open.
  static void Reopen(const std::filesystem::path& file, bool deferCreation = false);
  // Start-up: a fresh store that should keep a file but has no folder for it (`why`).
  static void ReopenWithoutFolder(const std::string& why);

  // Makes the saves asked for during its life one transaction, written when the last OneSave
  // alive ends: a round's result reaches the disk whole or not at all.
  class OneSave {
   public:
    OneSave();
    ~OneSave();
    OneSave(const OneSave&) = delete;
    OneSave& operator=(const OneSave&) = delete;
  };
};

}  // namespace platform
