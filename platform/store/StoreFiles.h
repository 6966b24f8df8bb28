// The files that make up one progress store on disk (the database, its journals and its lock),
// and keeping a damaged set aside whole.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

class StoreFiles {
 public:
  // Any time: true when `candidate` names `storeFile`, one of its journals (-wal, -shm,
  // -journal) or its lock, by any path or link that leads to it; writing there would
  // overwrite the player's progress.
  static bool NamesOneOf(const std::filesystem::path& storeFile, const std::filesystem::path& candidate);

  // Called with the store closed and its lock held: keeps the damaged file and its journals
  // under "<name>.damaged-STAMP" (local time, "-2" and on for more in one second) and frees
  // the original names for a fresh store. A kill at any point leaves the whole set under one
  // of the two names: the journals get their new names before the file moves, and lose their
  // old ones only after. False with the reason when the set could not be moved.
  static bool SetAside(const std::filesystem::path& storeFile, std::string& asideName, std::string& reason);
};

}  // namespace platform
