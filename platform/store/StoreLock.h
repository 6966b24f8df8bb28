// The lock that makes one running game the writer of a progress file: an exclusive lock on a
// file beside it, held for the run and gone with the process however it ends.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

class StoreLock {
 public:
  enum class Result {
    kHeld,         // this object owns the progress file until Release
    kAnotherCopy,  // another process (or another store object) holds it
    kNoLocks,      // the file system takes no locks at all: nobody can hold one
    kUnusable,     // the lock file is there but is no lock (a link, a folder, another user's)
    kCannotMake,   // no lock file could be made (a read-only folder, a full disk)
  };
  struct Outcome {
    Result result = Result::kHeld;
    int error = 0;       // the errno behind anything but kHeld and kAnotherCopy
    std::string reason;  // in words, for the log
  };

  StoreLock() = default;
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;
  ~StoreLock() { Release(); }

  // Called when a store opens its file; does nothing if this object holds a lock already.
  Outcome Take(const std::filesystem::path& lockFile);
  // Called when the store closes; the lock file stays (removing it could let two copies lock
  // two different files).
  void Release();

 private:
  int fd_ = -1;
};

}  // namespace platform
